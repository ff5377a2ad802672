/// @file What a site check finds: one problem at a place in a file, and how it is written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

/// The kinds of findings, in the order their counts are shown.
enum class ProblemKind {
    MissingFile,   ///< a local link or source names no file under the root
    MissingAnchor, ///< "#name" that the target page does not define
    OutsideRoot,   ///< a link that climbs out of the root
    LocalAddress,  ///< a file: address or an absolute path of this computer
    LetterCase,    ///< found only where the disk ignores case
    MissingAlt,    ///< IMG without ALT
    ImageSize,     ///< WIDTH or HEIGHT that is not the picture's
    Markup,        ///< a warning or error of HTML Tidy
    GoneEntry,     ///< the project list holds a file that is not on the disk
    Unlinked,      ///< a file no page links to and the list does not hold
    External,      ///< an http: or https: link, listed and never fetched
};
inline constexpr int problemKinds = int(ProblemKind::External) + 1;

/// Whether a finding of kind is a problem: external links are only listed, and a site whose
/// findings are all external links has no problem.
bool isProblem(ProblemKind kind);

/// How a count of findings of kind reads: "3 missing files", "1 external link".
QString countText(ProblemKind kind, qsizetype count);

/// One finding. file is the path below the root with slashes ("pages/news.htm"), or the full
/// path of a file outside it (the project list); line and column count from 1, and a finding
/// about a whole file stands at its beginning.
struct SiteProblem {
    QString file;
    int line = 1;
    int column = 1;
    ProblemKind kind = ProblemKind::Markup;
    QString text;
    /// file is one of the pages the check read, which can be opened at the place.
    bool inPage = true;

    bool operator==(const SiteProblem&) const = default;
};

/// The number of findings of each kind, as countText writes them, in the order of the kinds;
/// kinds without any are left out.
QStringList countTexts(const QList<SiteProblem>& problems);

/// "file:line:column: text", as the results window shows a finding and the command line prints it.
QString problemLine(const SiteProblem& problem);

/// Findings by file (in the order of their names), then by line and column.
void sortProblems(QList<SiteProblem>& problems);

} // namespace korvel
