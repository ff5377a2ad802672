/*
 * Starts the program: it parses the command line, finishes the actions that need no window, and
 * otherwise brings up the editor. Unless a new window is asked for, it first claims the settings
 * folder; if another editor holds it, the files are handed over and this process ends. Otherwise
 * the main window is built, the named files are opened, requests from later starts are accepted,
 * and the event loop runs.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QTextStream>

#include <cstdio>

#include "common/ask/dialog_asker.h"
#include "platform/editor_instance.h"
#include "platform/program_layout.h"
#include "platform/temporary_folder.h"
#include "platform/termination_requests.h"
#include "shell/command_line.h"
#include "shell/frame_form.h"
#include "shell/hand_over.h"
#include "shell/open_named_files.h"
#include "shell/site_check_command.h"

namespace {

// How long a second start waits for the running editor to take its files.
constexpr int handOverMs = 10000;

void say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    if (!text.endsWith(u'\n'))
        std::fputc('\n', stream);
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Parsing needs no application object, so help, version and refusals are answered before one
    // exists.
    const korvel::CommandLine line =
        korvel::parseCommandLine(arguments, QDir::currentPath(),
                                 [](const QString& path) { return QFileInfo::exists(path); });
    switch (line.action) {
    case korvel::CommandLine::Action::Help:
        say(stdout, korvel::usageText());
        return 0;
    case korvel::CommandLine::Action::Version:
        say(stdout, korvel::versionText());
        return 0;
    case korvel::CommandLine::Action::Refuse:
        say(stderr, line.message);
        return 2;
    case korvel::CommandLine::Action::CheckSite: {
        // A check from a script or a build job: no display, no window.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return korvel::checkSiteCommand(line.siteRoot,
                                        korvel::ProgramLayout::current().editorDirectory,
                                        korvel::PathPolicy(), out, err);
    }
    case korvel::CommandLine::Action::Run:
        break;
    }

    // The site check made its own QCoreApplication and returned from its case, so this is still
    // the only application object in the process.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel"));
    QApplication::setDesktopFileName(QStringLiteral("example.korvel.Korvel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvel")));
    // Ended by the system (at logout, or by kill), the editor closes as E&xit does: once the
    // main window is there, or as soon as it is.
    korvel::TerminationRequests termination;
    // Null until the window is ready, and null again once it is destroyed. A request to end that
    // arrives before then is only remembered in endRequested.
    QPointer<QWidget> mainWindow;
    bool endRequested = false;
    QObject::connect(&termination, &korvel::TerminationRequests::requested, [&] {
        endRequested = true;
        if (mainWindow)
            mainWindow->close();
    });
    const korvel::ProgramLayout layout = korvel::ProgramLayout::current();
    // A failure here is reported but does not stop the start.
    if (!korvel::makeEditorDirectory(layout.editorDirectory))
        say(stderr, QStringLiteral("korvel: cannot make the folder %1 for the settings")
                        .arg(layout.editorDirectory));

    korvel::EditorInstance instance(layout.editorDirectory);
    // With newWindow set no claim is made, so a running editor is neither looked for nor handed
    // the files.
    if (!line.newWindow) {
        switch (instance.claim()) {
        case korvel::EditorInstance::Claim::Other:
            // The exit code is 0 only if the running editor took the files; without an answer the
            // start fails with 1 rather than opening a second editor on the same folder.
            if (instance.handOver(korvel::handOverRequest(line.files), handOverMs))
                return 0;
            say(stderr, QStringLiteral("korvel: an editor already runs on %1 and does not "
                                       "answer; start with --new-window to open another")
                            .arg(layout.editorDirectory));
            return 1;
        case korvel::EditorInstance::Claim::None:
            say(stderr, QStringLiteral("korvel: no private runtime folder: another start will "
                                       "not find this editor"));
            break;
        case korvel::EditorInstance::Claim::First:
            break;
        }
    }

    // Outlives the main window, whose commands write there.
    korvel::TemporaryFolder temporaries;
    korvel::DialogAsker asker;
    korvel::TFrameForm frame({layout.editorDirectory, temporaries, asker, korvel::PathPolicy(),
                              korvel::BrowserEnvironment::current(), korvel::addBrowserServices,
                              layout.dataDirectory});
    // The frame's constructor needs the asker, so the asker can be given its parent only
    // afterwards.
    asker.setParent(&frame);
    frame.show();
    korvel::openNamedFiles(frame, line.files);
    // Comes after openNamedFiles, so that this start's own files are opened before those that
    // another start has handed over meanwhile.
    korvel::acceptHandOvers(instance, frame);
    mainWindow = &frame;
    // Catches a request that came while mainWindow was still null and so closed nothing.
    if (endRequested)
        frame.close();
    return QApplication::exec();
}
