/*
 * Carries out the wizard's choices in a fixed order: editor files, settings, project list, program
 * group. A failure in the file steps ends the run and comes back as text, while trouble with the
 * group never does. What earlier steps wrote is left in place.
 */
#include "setup/finish_setup.h"

#include <QDir>

#include "platform/conversation.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/progman_commands.h"
#include "projects/project_files.h"
#include "setup/first_settings.h"
#include "setup/install_files.h"
#include "setup/setup_choices.h"

namespace korvel {

namespace {

const QString progman = QStringLiteral("Progman");

// A refused target ends the loop at once, and files copied before it stay; nothing returned also
// covers the case where no copying was needed.
std::optional<QString> copyEditorFiles(const SetupChoices& c, const PathPolicy& paths,
                                       const SetupWarning& warn) {
    if (c.installed || sameDirectory(c.setupDirectory, c.editorDirectory, paths))
        return std::nullopt;
    for (const QString& name : installedFiles()) {
        // Names are joined without a separator, so both directories must already end in one.
        const QString source = c.setupDirectory + name;
        const QString target = c.editorDirectory + name;
        switch (fileAppend(source, target)) {
        case CopyOutcome::Copied:
            break;
        case CopyOutcome::SourceMissing:
            warn(source + QStringLiteral(" does not exist."));
            break;
        case CopyOutcome::TargetRefused:
            return QStringLiteral("Cannot create file ") + target;
        }
    }
    return std::nullopt;
}

} // namespace

// CreateGroup has to come first, because Program Manager puts each added item into the active
// group.
QString groupCommands(const SetupChoices& c) {
    const QString end = QStringLiteral("\r\n");
    const QString program = c.installed ? c.installed->program : c.editorDirectory + editorProgram;
    const QString readMe = c.installed ? c.installed->readMe : c.editorDirectory + readMeFile;
    return progmanCommand(QStringLiteral("CreateGroup"), {c.group}) + end +
           progmanCommand(QStringLiteral("AddItem"), {program}) + end +
           progmanCommand(QStringLiteral("AddItem"), {readMe, QStringLiteral("Read Me!")}) + end;
}

std::optional<QString> finishSetup(const SetupChoices& c, const PathPolicy& paths,
                                   DdeClientConv& conversation, const SetupWarning& warn) {
    if (std::optional<QString> failure = copyEditorFiles(c, paths, warn))
        return failure;
    // Both writers return false when they keep an existing file; that is ignored here, and only
    // IniWriteError counts as failure.
    try {
        writeFirstSettings(c.editorDirectory + QStringLiteral("KORVEL.INI"), c, paths);
        if (!c.firstPage)
            writeFirstProjectList(projectListPath(QDir::cleanPath(c.editorDirectory), 1),
                                  c.imported);
    } catch (const IniWriteError& e) {
        return QString::fromUtf8(e.what());
    }
    // The files are complete from here on, so no outcome below returns an error.
    if (!c.addToGroup)
        return std::nullopt;
    conversation.setLink(progman, progman);
    if (conversation.openLink()) {
        const bool made = conversation.executeMacro(groupCommands(c));
        // The link is closed before the warning, so it isn't held open while the user is told.
        conversation.closeLink();
        if (!made)
            warn(QStringLiteral("Korvel could not be added to the program group \"%1\".")
                     .arg(c.group));
    }
    return std::nullopt;
}

} // namespace korvel
