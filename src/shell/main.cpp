#include <QApplication>
#include <QFileInfo>

#include "common/ask/dialog_asker.h"
#include "editor/edit_form.h"
#include "platform/program_layout.h"
#include "platform/temporary_folder.h"
#include "shell/frame_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel"));

    const korvel::ProgramLayout layout = korvel::ProgramLayout::current();
    korvel::makeEditorDirectory(layout.editorDirectory);
    // Outlives the main window, whose commands write there.
    korvel::TemporaryFolder temporaries;
    korvel::DialogAsker asker;
    korvel::TFrameForm frame({layout.editorDirectory, temporaries, asker, korvel::PathPolicy(),
                              korvel::BrowserEnvironment::current(), korvel::addBrowserServices,
                              layout.dataDirectory});
    asker.setParent(&frame);
    frame.show();

    // Files named on the command line open as plain documents.
    const QStringList files = QApplication::arguments().mid(1);
    for (const QString& file : files)
        frame.openPlainFile(QFileInfo(file).absoluteFilePath());
    return QApplication::exec();
}
