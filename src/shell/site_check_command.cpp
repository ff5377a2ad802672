/*
 * Looks up the project that owns a site folder, runs the site check with that project's list file
 * and turns the report into output and an exit status. Finding lines go to out and the korvel
 * messages to err, so the findings can be piped on their own. The folder test comes first because
 * the later steps take root as an existing directory.
 */
#include "shell/site_check_command.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "assistants/image_size.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "projects/project_registry.h"
#include "projects/root_paths.h"
#include "projects/site_check/site_check.h"

namespace korvel {

namespace {

/// The list file of the project whose root is root; empty when no project has that root.
QString listOfProjectAt(const QString& root, const QString& editorDirectory,
                        const PathPolicy& paths) {
    const IniFile settings(editorDirectory + QStringLiteral("/KORVEL.INI"));
    const qsizetype projects = readProjectNames(settings).size();
    // Project records are numbered from 1, so the count itself is the last valid number. The first
    // record with a matching root wins.
    for (int number = 1; number <= projects; ++number) {
        const QString held = heldRoot(readProjectRecord(settings, number).root, paths);
        // An empty held root is skipped before cleaning and never compared with root.
        if (!held.isEmpty() && paths.same(QDir::cleanPath(held), root))
            return projectListPath(editorDirectory, number);
    }
    return {};
}

} // namespace

int checkSiteCommand(const QString& root, const QString& editorDirectory, const PathPolicy& paths,
                     QTextStream& out, QTextStream& err) {
    if (!QFileInfo(root).isDir()) {
        err << QStringLiteral("korvel: '%1' is no folder\n").arg(root);
        return 2;
    }
    const SiteReport report =
        checkSite({root, paths, listOfProjectAt(root, editorDirectory, paths), &pictureSize});
    for (const SiteProblem& problem : report.problems)
        out << problemLine(problem) << u'\n';
    out.flush();
    err << QStringLiteral("korvel: ") << summaryText(report) << u'\n';
    err.flush();
    return report.problemCount() == 0 ? 0 : 1;
}

} // namespace korvel
