/*
 * Starts the program: builds the asker and the main window, shows the window, opens the files
 * given as arguments and runs the event loop.
 */
#include <QApplication>
#include <QFileInfo>

#include "common/ask/dialog_asker.h"
#include "editor/edit_form.h"
#include "shell/frame_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel"));

    korvel::DialogAsker asker;
    korvel::TFrameForm frame({korvel::editorDirectory(), asker, korvel::PathPolicy(),
                              korvel::BrowserEnvironment::current()});
    // The frame takes the asker in its constructor, so the asker can be given the frame only
    // afterwards.
    asker.setParent(&frame);
    frame.show();

    // Files named on the command line open as plain documents.
    const QStringList files = QApplication::arguments().mid(1);
    // Relative names are resolved against the working directory of the start.
    for (const QString& file : files)
        frame.openPlainFile(QFileInfo(file).absoluteFilePath());
    return QApplication::exec();
}
