/*
 * Lists the files below the root, matches the project list against them, and reads the pages on
 * several threads, each writing only the results of the pages it took. What depends on more than
 * one page waits until those threads have ended: anchors are looked up, style sheets are followed
 * through their imports, and files that no link reached are reported. A cancelled run skips these
 * three steps, as pages left unread would make them report falsely. External links are gathered
 * from all results and shown once per address, and a last sort orders the report.
 */
#include "projects/site_check/site_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "platform/text_file.h"
#include "projects/project_files.h"
#include "projects/root_paths.h"
#include "projects/site_check/link_address.h"
#include "projects/site_check/markup_check.h"
#include "projects/site_check/page_scan.h"
#include "projects/site_check/site_files.h"

namespace korvel {

namespace {

// The dot counts only after the last slash, so "a.b/readme" gives an empty string and not
// "b/readme". With neither in the path both searches give -1, and -1 > -1 is false.
QString extensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? path.mid(dot + 1).toLower() : QString();
}

bool hasHtmlExtension(const QString& path) {
    const QString extension = extensionOf(path);
    return extension == u"htm" || extension == u"html";
}

/// Listed files that are no pages for all that.
bool isPictureStyleOrScript(const QString& path) {
    static const QStringList others{QStringLiteral("gif"),  QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("css"),  QStringLiteral("js")};
    // extensionOf has already lowered the letters, so this exact comparison finds "A.GIF" too.
    return others.contains(extensionOf(path));
}

/// The folder of a path below the root, as names from the root down.
QStringList folderOf(const QString& path) {
    // The last name is the file's own: "docs/img/a.htm" gives docs and img, and "index.htm" gives
    // an empty list, the root. split keeps empty parts and so returns at least one name for
    // removeLast to take.
    QStringList names = path.split(u'/');
    names.removeLast();
    return names;
}

/// How a message names a reference: HREF "a.htm", url(a.gif).
QString quoted(const PageReference& reference) {
    if (reference.attribute == u"url")
        return QStringLiteral("url(") + reference.value + u')';
    return reference.attribute + QStringLiteral(" \"") + reference.value + u'"';
}

/// A number as WIDTH and HEIGHT give pixels; nothing for any other value ("50%").
std::optional<int> pixels(const QString& value) {
    bool ok = false;
    // toInt fails on an empty string and on "50%", but it reads "+5" and "-5"; the two other
    // conditions turn those away.
    const int number = value.toInt(&ok);
    return ok && number >= 0 && !value.startsWith(u'+') ? std::optional(number) : std::nullopt;
}

/// A link to a place in a page, checked once every page has been read.
struct AnchorLink {
    // A file number of SiteFiles, not a position among the pages; checkSite translates it through
    // pageOf.
    qsizetype target = -1; ///< the file
    QString fragment;
    int line = 0;
    int column = 0;
    // The reference as quoted() words it, kept because the scan it came from is gone when the
    // anchors are checked.
    QString what;
    // Changes only the wording of the message: "the page" in place of the file's path.
    bool samePage = false;
};

// Holds no file, since its FileResult belongs to a single file; take in checkSite adds the file
// when it merges the results.
struct ExternalLink {
    QString address;
    int line = 0;
    int column = 0;
};

/// What one page or style sheet showed.
struct FileResult {
    QList<SiteProblem> problems;
    QStringList anchors;
    QList<AnchorLink> anchorLinks;
    // Files that references led to, one entry for each reference. Repeats do no harm, as checkSite
    // only sets a flag for each.
    QList<qsizetype> linked;
    // The linked files that were named as style sheets; checkSite removes the repeats.
    QList<qsizetype> sheets;
    QList<ExternalLink> externals;
};

/// The check of one site, shared by the threads that read its pages: everything here is read
/// only while they run, but for the picture sizes, each read once under its own flag.
class Check {
public:
    // Keeps references to both arguments, so they must outlive the Check. A once_flag can be
    // neither copied nor moved, so the vectors get one slot for each file here and cannot grow
    // later.
    Check(const SiteCheckInput& input, const SiteFiles& files)
        : input_(input)
        , files_(files)
        , pictureSizes_(files.size())
        , pictureRead_(files.size()) {}

    FileResult readPage(qsizetype file) const;
    FileResult readSheet(qsizetype file) const;

private:
    /// The text of a file below the root; nothing, with the problem noted, when it cannot be
    /// read.
    std::optional<QString> text(qsizetype file, FileResult& result) const;
    void checkReference(const PageReference& reference, qsizetype from, const TextPlaces& places,
                        FileResult& result) const;
    void checkImage(const PageImage& image, qsizetype from, const TextPlaces& places,
                    FileResult& result) const;
    std::optional<QSize> pictureSize(qsizetype file) const;
    SiteProblem problem(qsizetype file, std::pair<int, int> place, ProblemKind kind,
                        const QString& text) const {
        return {files_.file(file), place.first, place.second, kind, text, true};
    }

    const SiteCheckInput& input_;
    const SiteFiles& files_;
    // Mutable because the const pictureSize fills the slots. Threads may write different slots at
    // the same time; call_once guards each single one.
    mutable std::vector<std::optional<QSize>> pictureSizes_;
    mutable std::vector<std::once_flag> pictureRead_;
};

// A failure is both noted in result and told by the empty return, so callers can return result as
// it stands.
std::optional<QString> Check::text(qsizetype file, FileResult& result) const {
    QFile page(nativeBelowRoot(input_.root, files_.file(file)));
    if (!page.open(QIODevice::ReadOnly)) {
        result.problems.append(
            problem(file, {1, 1}, ProblemKind::Markup,
                    QStringLiteral("Error: cannot be read: ") + page.errorString()));
        return std::nullopt;
    }
    return decodeText(page.readAll()).text;
}

FileResult Check::readPage(qsizetype file) const {
    FileResult result;
    const std::optional<QString> page = text(file, result);
    if (!page)
        return result;
    const PageScan scan = scanPage(*page);
    // Built once for the page: references and images both give offsets into this same text.
    const TextPlaces places(*page);
    for (const PageReference& reference : scan.references)
        checkReference(reference, file, places, result);
    for (const PageImage& image : scan.images)
        checkImage(image, file, places, result);
    // A line or column below 1 is raised to 1, since places count from 1.
    for (const MarkupMessage& message : markupMessages(*page))
        result.problems.append(problem(file, {qMax(message.line, 1), qMax(message.column, 1)},
                                       ProblemKind::Markup, message.text));
    result.anchors = scan.anchors;
    return result;
}

// Puts a sheet's addresses through the same checks as a page's, with the sheet itself as from, so
// they are resolved from the sheet's folder and not from that of the page using it. checkSite
// calls this after the page threads have ended.
FileResult Check::readSheet(qsizetype file) const {
    FileResult result;
    const std::optional<QString> sheet = text(file, result);
    if (!sheet)
        return result;
    QList<PageReference> references;
    // The base is 0 because the style text is the whole file, so the offsets fit places below.
    scanStyle(*sheet, 0, references);
    const TextPlaces places(*sheet);
    for (const PageReference& reference : references)
        checkReference(reference, file, places, result);
    // A place in a picture ("icons.svg#home") is no anchor of a page.
    result.anchorLinks.clear();
    return result;
}

// Sorts a reference by the form of its address. External ones are kept for checkSite and local
// ones reported at once; a site address is resolved from the folder of from and matched against
// the files. A match is noted in linked and, where it applies, in sheets and anchorLinks, which
// checkSite works through once all pages are read.
void Check::checkReference(const PageReference& reference, qsizetype from, const TextPlaces& places,
                           FileResult& result) const {
    const LinkAddress address = readLinkAddress(reference.value);
    const std::pair<int, int> place = places.place(reference.at);
    const auto report = [&](ProblemKind kind, const QString& text) {
        result.problems.append(problem(from, place, kind, quoted(reference) + text));
    };
    switch (address.form) {
    case LinkAddress::Form::None:
        return;
    case LinkAddress::Form::External:
        // Trimmed, so that the same address with spaces around it falls under one key in
        // checkSite.
        result.externals.append({reference.value.trimmed(), place.first, place.second});
        return;
    case LinkAddress::Form::Local:
        report(ProblemKind::LocalAddress,
               QStringLiteral(" is an address on this computer: it works only here"));
        return;
    case LinkAddress::Form::Site:
        break;
    }
    // An address without a path, such as "#news", points into the page itself. It returns before
    // linked is filled, so such a link does not count as one that leads to the page.
    if (address.path.isEmpty()) {
        if (address.fragment)
            result.anchorLinks.append(
                {from, *address.fragment, place.first, place.second, quoted(reference), true});
        return;
    }
    const SitePath path = resolveSitePath(folderOf(files_.file(from)), address.path);
    if (path.outside) {
        report(ProblemKind::OutsideRoot, QStringLiteral(" climbs out of the root"));
        return;
    }
    const QString below = path.names.join(u'/');
    const FileMatch match = files_.match(below, path.folder, input_.paths);
    // The tests below run from the most telling cause to the plainest, and only the first that
    // fits is reported.
    if (match.file < 0) {
        // The address is compared in "/" form, so the native root is turned into it first. With
        // the root "/home/site", the address "/home/site/a.htm" is taken for a disk path. This is
        // asked only after the match has failed, so an address that a site file answers to is not
        // reported this way.
        const QString root = QDir::fromNativeSeparators(input_.root);
        if (address.path.startsWith(u'/') &&
            (address.path.startsWith(root + u'/') || QFileInfo::exists(address.path)))
            report(ProblemKind::LocalAddress,
                   QStringLiteral(" is a path on this computer: it works only here"));
        else if (match.folderWithoutStart)
            report(ProblemKind::MissingFile,
                   QStringLiteral(" names the folder %1, which has no start page (%2)")
                       .arg(below.isEmpty() ? QStringLiteral("/") : below + u'/',
                            startPageNames.join(QStringLiteral(", "))));
        else if (!match.otherCase.isEmpty())
            report(ProblemKind::MissingFile,
                   QStringLiteral(" names no file under the root: the disk has %1, in other "
                                  "letter case")
                       .arg(match.otherCase));
        else
            report(ProblemKind::MissingFile, QStringLiteral(" names no file under the root"));
        return;
    }
    // Noted even when the letter case differs, so that the file is not reported as unlinked as
    // well.
    result.linked.append(match.file);
    // otherCase can be set with or without a match. Here the file was found in spite of its case;
    // in the branch above the same field explains why none was found.
    if (!match.otherCase.isEmpty())
        report(ProblemKind::LetterCase,
               QStringLiteral(" differs in letter case from %1: it works on a disk that "
                              "ignores case and breaks on a server that keeps it")
                   .arg(match.otherCase));
    if (reference.styleSheet)
        result.sheets.append(match.file);
    // An empty fragment, as in "a.htm#", asks for no anchor. The target may be a picture or a
    // sheet here; checkSite drops links whose target is no page.
    if (address.fragment && !address.fragment->isEmpty())
        result.anchorLinks.append({match.file, *address.fragment, place.first, place.second,
                                   quoted(reference), match.file == from});
}

// Reports a missing ALT, and a WIDTH or HEIGHT that differs from the picture's real size. A SRC
// that leads nowhere ends the check silently, because the same SRC is among the page's references
// and checkReference reports it.
void Check::checkImage(const PageImage& image, qsizetype from, const TextPlaces& places,
                       FileResult& result) const {
    const std::pair<int, int> place = places.place(image.at);
    const QString what = QStringLiteral("IMG SRC \"") + image.src + u'"';
    if (!image.hasAlt)
        result.problems.append(
            problem(from, place, ProblemKind::MissingAlt, what + QStringLiteral(" has no ALT")));
    const std::optional<int> width = pixels(image.width);
    const std::optional<int> height = pixels(image.height);
    // Without a number to compare there is no need to open the picture, so this comes before any
    // lookup.
    if (!width && !height)
        return;
    const LinkAddress address = readLinkAddress(image.src);
    if (address.form != LinkAddress::Form::Site || address.path.isEmpty())
        return;
    const SitePath path = resolveSitePath(folderOf(files_.file(from)), address.path);
    // An address outside the root or naming a folder gets a default FileMatch, which the next test
    // has to see as no match.
    const FileMatch match = path.outside || path.folder
                                ? FileMatch()
                                : files_.match(path.names.join(u'/'), false, input_.paths);
    if (match.file < 0)
        return;
    const std::optional<QSize> size = pictureSize(match.file);
    // A missing number takes the picture's own value and so cannot differ. For a picture of 100 x
    // 80, WIDTH="100" alone compares 100 with 100 and 80 with 80 and is silent, while WIDTH="50"
    // alone is reported.
    if (!size || (width.value_or(size->width()) == size->width() &&
                  height.value_or(size->height()) == size->height()))
        return;
    QStringList given;
    if (width)
        given << QStringLiteral("WIDTH=\"%1\"").arg(image.width);
    if (height)
        given << QStringLiteral("HEIGHT=\"%1\"").arg(image.height);
    // arg works on the literal before what is put in front of it, so a "%20" in the SRC is not
    // taken for a place marker.
    result.problems.append(problem(from, place, ProblemKind::ImageSize,
                                   what + QStringLiteral(" has %1; the picture is %2 x %3")
                                              .arg(given.join(u' '))
                                              .arg(size->width())
                                              .arg(size->height())));
}

// Several threads may ask for the same picture: one reads it while the others wait, and from then
// on the slot is only read. Without a pictureSize function the slot stays empty, and checkImage
// then has nothing to compare.
std::optional<QSize> Check::pictureSize(qsizetype file) const {
    std::call_once(pictureRead_[file], [&] {
        if (input_.pictureSize)
            pictureSizes_[file] =
                input_.pictureSize(nativeBelowRoot(input_.root, files_.file(file)));
    });
    return pictureSizes_[file];
}

/// The files that the root's own start page and the server's well-known files stand for:
/// reached from outside the site, they need no link.
bool reachedFromOutside(const QString& path) {
    // The whole path is compared, so only files directly in the root pass: "docs/robots.txt" still
    // needs a link.
    return startPageNames.contains(path) || path == u"robots.txt" || path == u"favicon.ico";
}

/// A project list's entries with their lines.
struct ListedEntry {
    QString entry;
    qsizetype line = 0;
};

// A site without a list and a list that cannot be read both give no entries, and the check goes on
// with the HTML files alone.
QList<ListedEntry> listedEntries(const QString& listPath) {
    QList<ListedEntry> listed;
    if (listPath.isEmpty())
        return listed;
    const std::optional<IniText> list = readIniText(listPath);
    if (!list)
        return listed;
    // The two lists run side by side: lines[i] is the line of keys[i].
    const QStringList keys = list->keys(listing::all);
    const QList<qsizetype> lines = list->keyLines(listing::all);
    // The backslash put in front lets one search find a dotted name at the start as well as
    // further down: ".git\x" becomes "\.git\x", "a\.b" holds the pair already, and "a.b\c" has
    // none.
    for (qsizetype i = 0; i < keys.size(); ++i)
        // An entry outside the root names no file of the site; a name beginning with "." is
        // one the check leaves out.
        if (entryStaysInRoot(keys[i]) && !QString(u'\\' + keys[i]).contains(u"\\."))
            listed.append({keys[i], lines[i]});
    return listed;
}

/// Runs work(i) for i from 0 to count - 1 on threads, each i once, until control cancels;
/// how many ran.
qsizetype onThreads(qsizetype count, int threads, SiteCheckControl* control,
                    const std::function<void(qsizetype)>& work) {
    // Hands out the numbers: next++ is one indivisible step, so no two threads get the same i. It
    // may run past count, which only ends the loops.
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> done = 0;
    const auto run = [&] {
        for (;;) {
            // Asked before a number is taken, so each number taken is also worked on, and a page
            // already begun is finished.
            if (control && control->cancel)
                return;
            const qsizetype i = next++;
            if (i >= count)
                return;
            work(i);
            // Each value of finished goes to one thread, so a step in the percentage is told once.
            // With a count of 200, finished 3 compares 1 with 1 and is silent, while 4 compares 2
            // with 1 and calls. Calls from different threads may arrive out of order.
            const qsizetype finished = ++done;
            if (control && control->progress &&
                (finished * 100 / count != (finished - 1) * 100 / count))
                control->progress(finished, count);
        }
    };
    std::vector<std::jthread> helpers;
    // The calling thread works too, so the loop starts at 1: four threads mean three helpers, and
    // a count of 0 or 1 starts none.
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    for (int k = 1; k < wanted && k < count; ++k)
        helpers.emplace_back(run);
    run();
    // Destroying a jthread joins it. This has to come before done is read and before this
    // function's locals, which the helpers use by reference, go away.
    helpers.clear();
    return done;
}

// The places include the one shown: 1 adds nothing, 2 adds "(and 1 more place)" and 3 adds "(and 2
// more places)".
QString externalText(const QString& address, qsizetype places) {
    QString text = QStringLiteral("external link, not checked: ") + address;
    if (places > 1)
        text += QStringLiteral(" (and %1 more %2)")
                    .arg(places - 1)
                    .arg(places == 2 ? QStringLiteral("place") : QStringLiteral("places"));
    return text;
}

} // namespace

QString summaryText(const SiteReport& report) {
    const QStringList counts = countTexts(report.problems);
    // All four values are filled in one pass, so text put in for one marker is not searched for
    // others.
    return QStringLiteral("%1 %2 %3: %4")
        .arg(report.cancelled ? QStringLiteral("cancelled after") : QStringLiteral("checked"),
             QString::number(report.pages),
             report.pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"),
             counts.isEmpty() ? QStringLiteral("nothing found")
                              : counts.join(QStringLiteral(", ")));
}

// Can be smaller than the size of problems, since some findings are only worth knowing.
qsizetype SiteReport::problemCount() const {
    return std::count_if(problems.begin(), problems.end(),
                         [](const SiteProblem& problem) { return isProblem(problem.kind); });
}

SiteReport checkSite(const SiteCheckInput& input, SiteCheckControl* control, int threads) {
    // Made once for the whole check: a file's number here is what held, pageOf, linked and the
    // results refer to.
    const SiteFiles files(input.root);
    const PathPolicy& paths = input.paths;
    SiteReport report;

    // The list's files: held by the project, pages when they are not pictures and the like.
    const QList<ListedEntry> listed = listedEntries(input.listPath);
    QSet<qsizetype> held;
    for (const ListedEntry& entry : listed) {
        const QString path = QString(entry.entry).replace(u'\\', u'/');
        // The false says that an entry names a file, never a folder standing for its start page.
        const FileMatch match = files.match(path, false, paths);
        if (match.file >= 0) {
            held.insert(match.file);
            continue;
        }
        QString text = QStringLiteral("[AllHTML] lists ") + entry.entry +
                       QStringLiteral(", which is not on the disk");
        if (!match.otherCase.isEmpty())
            text += QStringLiteral(": the disk has %1, in other letter case").arg(match.otherCase);
        report.problems.append(
            {input.listPath, int(entry.line), 1, ProblemKind::GoneEntry, text, false});
    }
    // pages leads from a position to a file number and pageOf back again. If files 3 and 7 are the
    // pages, pages holds 3, 7 and pageOf maps 3 to 0 and 7 to 1.
    QList<qsizetype> pages;
    QHash<qsizetype, qsizetype> pageOf;
    for (qsizetype file = 0; file < files.size(); ++file)
        if (hasHtmlExtension(files.file(file)) ||
            (held.contains(file) && !isPictureStyleOrScript(files.file(file)))) {
            pageOf.insert(file, pages.size());
            pages.append(file);
        }

    const Check check(input, files);
    // Sized before the threads start, so each writes to an element of its own and the vector never
    // moves beneath them.
    std::vector<FileResult> results(pages.size());
    report.pages = onThreads(pages.size(), threads, control,
                             [&](qsizetype i) { results[i] = check.readPage(pages[i]); });
    // Read after the threads have ended, so a cancel that arrives during the last page still
    // counts, and the steps across pages are skipped.
    report.cancelled = control && control->cancel;

    QHash<QString, QList<std::pair<QString, ExternalLink>>> externals;
    // A QHash keeps no order of its own, so the addresses are listed here as they are first met.
    QStringList externalOrder;
    const auto take = [&](qsizetype file, const FileResult& result) {
        report.problems.append(result.problems);
        for (const ExternalLink& link : result.externals) {
            // The lookup creates an empty list for a new address, which is how the next test knows
            // it is the first.
            auto& places = externals[link.address];
            if (places.isEmpty())
                externalOrder.append(link.address);
            places.append({files.file(file), link});
        }
    };
    // Goes by position and not by which thread finished first, so the order does not change from
    // run to run. Pages a cancelled run never read have empty results and add nothing.
    for (qsizetype i = 0; i < pages.size(); ++i)
        take(pages[i], results[i]);

    if (!report.cancelled) {
        // Anchors, once every page has told its own.
        std::vector<QSet<QString>> anchors(pages.size());
        // Anchors are compared letter for letter, so "News" does not answer "#news"; only "top"
        // passes in any case.
        for (qsizetype i = 0; i < pages.size(); ++i)
            anchors[i] = QSet<QString>(results[i].anchors.begin(), results[i].anchors.end());
        for (qsizetype i = 0; i < pages.size(); ++i)
            for (const AnchorLink& link : results[i].anchorLinks) {
                // Gives -1 for a picture, a sheet or any other file that was not read as a page,
                // and the link is then passed over.
                const qsizetype target = pageOf.value(link.target, -1);
                // "#top" is the top of any page.
                if (target < 0 || anchors[target].contains(link.fragment) ||
                    link.fragment.compare(u"top", Qt::CaseInsensitive) == 0)
                    continue;
                const QString owner =
                    link.samePage ? QStringLiteral("the page") : files.file(link.target);
                // Both values go in at once, so a "%2" in a file's path stays as it is.
                report.problems.append(
                    {files.file(pages[i]), link.line, link.column, ProblemKind::MissingAnchor,
                     link.what +
                         QStringLiteral(": %1 defines no anchor \"%2\"").arg(owner, link.fragment),
                     true});
            }

        // Style sheets the pages use, and the sheets those import.
        std::vector<bool> linked(files.size(), false);
        // A queue that grows while it is worked through; sheetsSeen keeps a sheet from entering
        // twice, so two sheets that import each other come to an end.
        QList<qsizetype> sheets;
        QSet<qsizetype> sheetsSeen;
        const auto follow = [&](const FileResult& result) {
            for (const qsizetype file : result.linked)
                linked[file] = true;
            // A file that was already read as a page is not read again as a sheet, which would
            // repeat its findings.
            for (const qsizetype sheet : result.sheets)
                if (!sheetsSeen.contains(sheet) && !pageOf.contains(sheet)) {
                    sheetsSeen.insert(sheet);
                    sheets.append(sheet);
                }
        };
        for (const FileResult& result : results)
            follow(result);
        // Counts by index because follow appends to sheets inside the loop, which could invalidate
        // iterators. The size is asked anew each time, so imported sheets get their turn.
        for (qsizetype s = 0; s < sheets.size(); ++s) {
            const FileResult result = check.readSheet(sheets[s]);
            take(sheets[s], result);
            follow(result);
        }

        for (qsizetype file = 0; file < files.size(); ++file) {
            const QString& path = files.file(file);
            // A link from any page or followed sheet is enough, even from a page that nothing
            // links to: two pages that link only to each other are not reported.
            if (linked[file] || held.contains(file) || reachedFromOutside(path) ||
                extensionOf(path) == u"bak")
                continue;
            report.problems.append(
                {path, 1, 1, ProblemKind::Unlinked,
                 input.listPath.isEmpty()
                     ? QStringLiteral("no page links to this file")
                     : QStringLiteral("no page links to this file, and the project list does "
                                      "not hold it"),
                 pageOf.contains(file) || sheetsSeen.contains(file)});
        }
    }

    // Each external address once, at its first place.
    for (const QString& address : externalOrder) {
        auto places = externals.value(address);
        // take added all pages before the sheets, so the places are not yet in file order; after
        // this sort the first is the one to show.
        std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.line, a.second.column) <
                   std::tie(b.first, b.second.line, b.second.column);
        });
        const auto& [file, link] = places.first();
        report.problems.append({file, link.line, link.column, ProblemKind::External,
                                externalText(address, places.size()), true});
    }
    sortProblems(report.problems);
    return report;
}

} // namespace korvel
