/*
 * Turns findings into the text that people read: a count by kind, or one line at a place.
 * countTexts tallies a list and lets countText word each total, so the wording is kept in one
 * switch. Sorting is separate, and neither countTexts nor problemLine depends on the order of the
 * list.
 */
#include "projects/site_check/site_problem.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace korvel {

bool isProblem(ProblemKind kind) {
    return kind != ProblemKind::External;
}

QString countText(ProblemKind kind, qsizetype count) {
    // Zero takes the plural too; countTexts never asks for it.
    const bool one = count == 1;
    const char* what = "";
    switch (kind) {
    case ProblemKind::MissingFile:
        what = one ? "link to no file" : "links to no file";
        break;
    case ProblemKind::MissingAnchor:
        what = one ? "missing anchor" : "missing anchors";
        break;
    case ProblemKind::OutsideRoot:
        what = one ? "link out of the root" : "links out of the root";
        break;
    case ProblemKind::LocalAddress:
        what = one ? "address on this computer" : "addresses on this computer";
        break;
    case ProblemKind::LetterCase:
        what = one ? "link in the wrong letter case" : "links in the wrong letter case";
        break;
    case ProblemKind::MissingAlt:
        what = one ? "image without ALT" : "images without ALT";
        break;
    case ProblemKind::ImageSize:
        what = one ? "wrong image size" : "wrong image sizes";
        break;
    case ProblemKind::Markup:
        what = one ? "markup problem" : "markup problems";
        break;
    case ProblemKind::GoneEntry:
        what = one ? "listed file not on the disk" : "listed files not on the disk";
        break;
    case ProblemKind::Unlinked:
        what = one ? "file nothing links to" : "files nothing links to";
        break;
    case ProblemKind::External:
        what = one ? "external link" : "external links";
        break;
    }
    return QString::number(count) + u' ' + QString::fromLatin1(what);
}

QStringList countTexts(const QList<SiteProblem>& problems) {
    // The kind's number is the index, so External must stay the last enumerator: problemKinds is
    // derived from it, and a kind after it would be counted past the end of the array.
    std::array<qsizetype, problemKinds> counts{};
    for (const SiteProblem& problem : problems)
        ++counts[int(problem.kind)];
    QStringList texts;
    for (int kind = 0; kind < problemKinds; ++kind)
        if (counts[kind] > 0)
            texts << countText(ProblemKind(kind), counts[kind]);
    return texts;
}

QString problemLine(const SiteProblem& problem) {
    // Joined, not filled in: a name may hold "%1".
    return problem.file + u':' + QString::number(problem.line) + u':' +
           QString::number(problem.column) + QStringLiteral(": ") + problem.text;
}

void sortProblems(QList<SiteProblem>& problems) {
    // Stable, so that findings at the same place keep the order they had. Lines compare as
    // numbers, 9 before 10, and names by character code, "Z.htm" before "a.htm".
    std::stable_sort(
        problems.begin(), problems.end(), [](const SiteProblem& a, const SiteProblem& b) {
            return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
        });
}

} // namespace korvel
