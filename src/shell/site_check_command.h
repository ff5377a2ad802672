/// @file korvel --check-site: the site check from the command line, with no display.
#pragma once

#include <QString>

class QTextStream;

namespace korvel {

class PathPolicy;

/// Checks the site whose root is root with the list of the project of that root among the
/// projects of the editor directory, if any. Writes each finding's line to out, and how many of
/// each kind there were to err. The exit status: 0 when there is no problem (external links
/// are none), 1 when there are problems, 2 when root is no folder.
int checkSiteCommand(const QString& root, const QString& editorDirectory, const PathPolicy& paths,
                     QTextStream& out, QTextStream& err);

} // namespace korvel
