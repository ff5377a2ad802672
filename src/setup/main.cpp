/*
 * Starts setup in one of two ways: with --defaults as the sole argument it finishes from the
 * presets without a window, otherwise it shows the wizard. Both ways register the Progman service,
 * stop with status 1 if the editor's program is not beside setup, and only then make the editor
 * directory. Both end in finishSetup, here directly or in the wizard on Finish.
 */
#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "common/ask/dialog_asker.h"
#include "platform/paths.h"
#include "platform/progman_back_end.h"
#include "platform/program_layout.h"
#include "setup/finish_setup.h"
#include "setup/install_files.h"
#include "setup/install_form.h"
#include "setup/setup_choices.h"

namespace {

void complain(const QString& text) {
    std::fprintf(stderr, "setup: %s\n", qPrintable(text));
}

/// The files of an installed editor, which stay where the install put them.
std::optional<korvel::InstalledEditor> installedEditor(const korvel::ProgramLayout& layout) {
    // Without an installed editor there is nothing to leave in place, and the empty value tells
    // finishSetup so.
    if (!layout.installed)
        return std::nullopt;
    return korvel::InstalledEditor{
        korvel::pathInFolder(layout.programDirectory, korvel::editorProgram),
        korvel::pathInFolder(layout.dataDirectory, korvel::readMeFile)};
}

/// The editor directory of the editor beside setup, made when it is missing.
korvel::ProgramLayout editorLayout() {
    const korvel::ProgramLayout layout = korvel::ProgramLayout::current();
    // A failure is reported on the error stream, even when the wizard is used, and does not stop
    // the caller.
    if (!korvel::makeEditorDirectory(layout.editorDirectory))
        complain(QStringLiteral("cannot make the folder %1").arg(layout.editorDirectory));
    return layout;
}

// Finish with every preset, without asking anything: for a machine without a display.
int finishWithPresets(const korvel::ConversationServices& services) {
    const QString setupDir = QCoreApplication::applicationDirPath();
    if (const std::optional<QString> missing = korvel::missingEditor(setupDir)) {
        complain(*missing);
        return 1;
    }
    const korvel::ProgramLayout layout = editorLayout();
    korvel::SetupChoices choices = korvel::SetupChoices::presets(setupDir, layout.editorDirectory);
    choices.installed = installedEditor(layout);
    korvel::DdeClientConv conversation(services);
    // Texts that finishSetup reports on its way go to complain; only a returned failure ends the
    // run with status 1.
    if (const std::optional<QString> failure =
            korvel::finishSetup(choices, korvel::PathPolicy(), conversation, complain)) {
        complain(*failure);
        return 1;
    }
    // No separator is printed between directory and file name, so the directory has to end with
    // one.
    std::printf("Korvel's settings are in %sKORVEL.INI\n", qPrintable(choices.editorDirectory));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Declared before the conversation's users, which hold references to it, so that it is
    // destroyed after them.
    korvel::ConversationServices services;
    services.add(QStringLiteral("Progman"),
                 std::make_unique<korvel::ProgmanBackEnd>(korvel::MenuPlaces::current()));
    if (argc == 2 && std::strcmp(argv[1], "--defaults") == 0) {
        // A QCoreApplication needs no display, and applicationDirPath needs an application object
        // to exist.
        QCoreApplication app(argc, argv);
        return finishWithPresets(services);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel setup"));
    korvel::DialogAsker asker;
    const QString setupDir = QCoreApplication::applicationDirPath();
    if (const std::optional<QString> missing = korvel::missingEditor(setupDir)) {
        asker.error(*missing);
        return 1;
    }
    const korvel::ProgramLayout layout = editorLayout();
    korvel::TInstallForm wizard({setupDir, layout.editorDirectory, asker, services,
                                 korvel::PathPolicy(), korvel::BrowserEnvironment::current(),
                                 installedEditor(layout)});
    // The wizard needs the asker to be constructed, so the asker can learn its parent only
    // afterwards.
    asker.setParent(&wizard);
    wizard.show();
    return QApplication::exec();
}
