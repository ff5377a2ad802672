// Writes the site the site check's benchmark checks, with the findings planted in it:
//   write_check_site FOLDER
// makes FOLDER/site (10,000 pages in 99 folders and the root, 1,000 pictures, a style sheet),
// FOLDER/home (KORVEL.INI naming the site's project, and its list P1.INI) and
// FOLDER/expected.txt, the lines korvel --check-site must print: ten of each kind of problem
// and the two external addresses, nothing else.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "projects/site_check/site_problem.h"

using namespace korvel;

namespace {

constexpr int folders = 99;
constexpr int pagesPerFolder = 101;
// Changing this total moves every planted problem, since plantOf spreads them modulo folderPages.
// It must stay free of the factor 997, or two plants could fall on one page.
constexpr int folderPages = folders * pagesPerFolder; // and index.htm: 10,000
constexpr int pictures = 1000;
constexpr int unlinkedPictures = 10; // the last ones
constexpr int planted = 10;          // of each kind

// The pieces join into one string without a line break, so the doctype counts as a single line in
// the reported line numbers.
const QString doctype = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 "
                                       "Transitional//EN\" \"http://www.w3.org/TR/html4/"
                                       "loose.dtd\">");

// Kinds of problem a folder page can hold, at most one per page. Unlinked pictures, gone list
// entries and external links are not here, because main and rootPage add those themselves.
enum class Plant {
    None,
    MissingFile,
    MissingAnchor,
    OutsideRoot,
    LocalAddress,
    LetterCase,
    MissingAlt,
    ImageSize,
    Markup
};
// Must equal the number of enumerators after None: plantOf casts 1 to plantKinds back to Plant, so
// a new kind is never planted until this grows.
constexpr int plantKinds = 8;

QString folderName(int folder) {
    return QStringLiteral("s%1").arg(folder, 2, 10, QLatin1Char('0'));
}

QString pageName(int page) {
    return QStringLiteral("p%1.htm").arg(page, 3, 10, QLatin1Char('0'));
}

QString pictureName(int picture) {
    const char* type = picture < 900 ? "gif" : picture < 950 ? "png" : "jpg";
    return QStringLiteral("i%1.%2").arg(picture, 3, 10, QLatin1Char('0')).arg(QLatin1String(type));
}

// Gives the true size that both writePicture and the IMG tags use, so they agree unless a page
// plants a difference. Picture 26 is 42 x 38. Sides stay within 16 to 65 and 12 to 41.
QSize pictureSize(int picture) {
    return {16 + picture % 50, 12 + picture % 30};
}

/// Which problem page k (0 to folderPages - 1) holds: ten pages for each kind, spread over the
/// site.
Plant plantOf(int k) {
    // Numbers the 80 plants 0 to 79 and asks whether one lands on k. Plant 0 gives page 13, a
    // MissingFile; plant 10 gives 9970 + 13 = 9983, a MissingAnchor in folder 98, page 85. As 997
    // and 9999 share no factor, no two plants meet.
    for (int kind = 0; kind < plantKinds; ++kind)
        for (int i = 0; i < planted; ++i)
            if (k == (997 * (kind * planted + i) + 13) % folderPages)
                return Plant(kind + 1);
    return Plant::None;
}

// The closing space matters: folderPage appends a second piece of the same text straight after it.
const QString words = QStringLiteral(
    "We walk every Saturday morning along the river and over the hills, whatever the weather, "
    "and we always end the day with tea and cake in the village hall. New members are welcome: "
    "bring good shoes, a rain coat and something to drink. ");

// Replaces what the file held and returns false when it cannot be opened or takes fewer bytes than
// given. It makes no folders, so callers create them first.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// GIFs are put together by hand because Qt's own image plugins read that format but do not write
// it; PNG and JPEG go through QImage.
bool writePicture(const QString& path, int picture) {
    const QSize size = pictureSize(picture);
    if (picture < 900) {
        QByteArray gif("GIF89a");
        // Width, then height, each as two bytes with the low one first.
        for (const int number : {size.width(), size.height()}) {
            gif += char(number & 0xFF);
            gif += char(number >> 8);
        }
        // The explicit length 9 is needed because the literal contains zero bytes, at the first of
        // which a plain C string would end.
        return write(path,
                     gif + QByteArray("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9) + QByteArray(";"));
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(picture % 256, 120, 80));
    return image.save(path, picture < 950 ? "PNG" : "JPG");
}

// A page under construction together with the findings expected in it. Collecting whole lines lets
// add work out each finding's position from the text itself, so positions follow when the page's
// wording changes.
struct Page {
    QStringList lines;
    QList<SiteProblem> found;
    // Set this before the first add that has a mark, as each finding copies it.
    QString file;

    /// Adds line; a finding at the first place of mark in it, when mark is given.
    void add(const QString& line, const QString& mark = {}, ProblemKind kind = {},
             const QString& text = {}) {
        // The line goes in first, so the new size is its line number counted from 1. It must hold
        // no line break itself, or all later numbers would be too small. The column also counts
        // from 1, hence the + 1 on indexOf.
        lines << line;
        if (!mark.isEmpty())
            found.append({file, int(lines.size()), int(line.indexOf(mark)) + 1, kind, text, true});
    }
};

// Builds one folder page, with its plant if plantOf gives it one. A page has 21 lines, or 22 when
// the plant needs a line of its own; everything else must be free of problems, since only marked
// lines reach the expected findings.
Page folderPage(int folder, int page) {
    const int k = folder * pagesPerFolder + page;
    const Plant plant = plantOf(k);
    Page p;
    p.file = folderName(folder) + u'/' + pageName(page);
    p.add(doctype);
    p.add(QStringLiteral("<html>"));
    p.add(QStringLiteral("<head>"));
    p.add(QStringLiteral("<title>Section %1, page %2</title>").arg(folder).arg(page));
    p.add(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"../style.css\">"));
    p.add(QStringLiteral("</head>"));
    p.add(QStringLiteral("<body>"));
    p.add(QStringLiteral("<h1><a name=\"top\">Section %1, page %2</a></h1>").arg(folder).arg(page));

    // Two neighbouring pictures per page, wrapping at 990: page 13 shows 26 and 27, page 495 shows
    // 0 and 1 again. The first 495 pages thus use every picture below 990, and the last ten stay
    // unlinked.
    const int first = (2 * k) % (pictures - unlinkedPictures);
    const int second = (2 * k + 1) % (pictures - unlinkedPictures);
    const QSize a = pictureSize(first);
    const QSize b = pictureSize(second);
    // One pixel too wide is the whole of the ImageSize plant; the finding's text gives both this
    // width and the true one.
    const int shownWidth = plant == Plant::ImageSize ? a.width() + 1 : a.width();
    const QString firstSrc = u"../images/"_qs + pictureName(first);
    const QString secondSrc = u"../images/"_qs + pictureName(second);
    const QString firstImg =
        QStringLiteral("<img src=\"%1\" alt=\"Walk %2\" width=\"%3\" height=\"%4\">")
            .arg(firstSrc)
            .arg(first)
            .arg(shownWidth)
            .arg(a.height());
    // Only the second picture loses its ALT, so the two image plants never touch the same tag.
    const QString secondImg =
        QStringLiteral("<img src=\"%1\"%2 width=\"%3\" height=\"%4\">")
            .arg(secondSrc, plant == Plant::MissingAlt
                                ? QString()
                                : QStringLiteral(" alt=\"Walk %1\"").arg(second))
            .arg(b.width())
            .arg(b.height());
    const QString pictureLine = u"<p>"_qs + firstImg + u' ' + secondImg + u"</p>"_qs;
    // These two plants change the picture line instead of adding one. The mark is the whole IMG
    // tag, which puts the column at its opening bracket: 4 for the first picture, after the three
    // characters of the P tag.
    if (plant == Plant::ImageSize)
        p.add(
            pictureLine, firstImg, ProblemKind::ImageSize,
            QStringLiteral("IMG SRC \"%1\" has WIDTH=\"%2\" HEIGHT=\"%3\"; the picture is %4 x %5")
                .arg(firstSrc)
                .arg(shownWidth)
                .arg(a.height())
                .arg(a.width())
                .arg(a.height()));
    else if (plant == Plant::MissingAlt)
        p.add(pictureLine, secondImg, ProblemKind::MissingAlt,
              QStringLiteral("IMG SRC \"%1\" has no ALT").arg(secondSrc));
    else
        p.add(pictureLine);

    // Each round drops seven more characters from the front and adds up to twenty more at the end,
    // so the seven paragraphs differ in text and length.
    for (int paragraph = 0; paragraph < 7; ++paragraph)
        p.add(u"<p>"_qs + words.mid(paragraph * 7) + words.left(paragraph * 20).trimmed() +
              u"</p>"_qs);
    p.add(QStringLiteral("<h2><a name=\"more\">More walks</a></h2>"));
    // Every link here must resolve: the first page has no previous link, the last no next one, and
    // the anchors top and more are on each folder page.
    QStringList links;
    if (page + 1 < pagesPerFolder)
        links << QStringLiteral("<a href=\"%1\">next page</a>").arg(pageName(page + 1));
    if (page > 0)
        links << QStringLiteral("<a href=\"%1#top\">previous page</a>").arg(pageName(page - 1));
    links << QStringLiteral("<a href=\"%1#more\">first page</a>").arg(pageName(0));
    // The remainders keep the target among existing pages: folder 95, page 40 links to folder 102
    // % 99 = 3, page 120 % 101 = 19.
    links << QStringLiteral("<a href=\"../%1/%2\">elsewhere</a>")
                 .arg(folderName((folder + 7) % folders), pageName((page * 3) % pagesPerFolder));
    // Stands on every folder page, yet only main records it, as one finding that counts the other
    // places.
    links << QStringLiteral("<a href=\"http://example.com/\">our hosts</a>");
    p.add(u"<p>"_qs + links.join(u", "_qs) + u".</p>"_qs);

    switch (plant) {
    case Plant::MissingFile: {
        // k makes the address different on each of the ten pages.
        const QString value = QStringLiteral("missing-%1.htm").arg(k);
        p.add(QStringLiteral("<p><a href=\"%1\">gone</a></p>").arg(value), value,
              ProblemKind::MissingFile,
              QStringLiteral("HREF \"%1\" names no file under the root").arg(value));
        break;
    }
    // Holds as long as rootPage defines no anchor of this name; it defines none at all.
    case Plant::MissingAnchor:
        p.add(u"<p><a href=\"../index.htm#nosuch\">home</a></p>"_qs, u"../index.htm#"_qs,
              ProblemKind::MissingAnchor,
              u"HREF \"../index.htm#nosuch\": index.htm defines no anchor \"nosuch\""_qs);
        break;
    case Plant::OutsideRoot:
        p.add(u"<p><a href=\"../../outside.htm\">out</a></p>"_qs, u"../../"_qs,
              ProblemKind::OutsideRoot, u"HREF \"../../outside.htm\" climbs out of the root"_qs);
        break;
    case Plant::LocalAddress: {
        const QString value = QStringLiteral("file:///C:/web/page%1.htm").arg(k);
        p.add(QStringLiteral("<p><a href=\"%1\">here</a></p>").arg(value), value,
              ProblemKind::LocalAddress,
              QStringLiteral("HREF \"%1\" is an address on this computer: it works only here")
                  .arg(value));
        break;
    }
    // Reported under MissingFile, so the expected findings hold twenty of that kind, ten of them
    // with this longer text.
    case Plant::LetterCase:
        // On a disk that keeps case, as Linux's: a link to no file, with the file meant.
        p.add(u"<p><a href=\"../Index.htm\">home</a></p>"_qs, u"../Index"_qs,
              ProblemKind::MissingFile,
              u"HREF \"../Index.htm\" names no file under the root: the disk has index.htm, in "
              "other letter case"_qs);
        break;
    case Plant::Markup:
        p.add(u"<p>Stray end tag</p></div>"_qs, u"</div>"_qs, ProblemKind::Markup,
              u"Warning: discarding unexpected </div>"_qs);
        break;
    case Plant::None:
    case Plant::MissingAlt:
    case Plant::ImageSize:
        break;
    }
    p.add(QStringLiteral("<p><a href=\"../index.htm\">Home</a></p>"));
    p.add(QStringLiteral("</body>"));
    p.add(QStringLiteral("</html>"));
    return p;
}

// The start page links to page 0 of each folder, from which the next page links lead through the
// rest. It carries one of the two external addresses and no other finding.
Page rootPage() {
    Page p;
    p.file = u"index.htm"_qs;
    p.add(doctype);
    p.add(QStringLiteral("<html>"));
    p.add(QStringLiteral("<head>"));
    p.add(QStringLiteral("<title>Walking club</title>"));
    p.add(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"));
    p.add(QStringLiteral("</head>"));
    p.add(QStringLiteral("<body>"));
    p.add(QStringLiteral("<h1>Walking club</h1>"));
    for (int folder = 0; folder < folders; ++folder)
        p.add(QStringLiteral("<p><a href=\"%1/%2\">Section %3</a></p>")
                  .arg(folderName(folder), pageName(0))
                  .arg(folder));
    p.add(u"<p><a href=\"https://example.org/about\">About the paths</a></p>"_qs, u"https:"_qs,
          ProblemKind::External, u"external link, not checked: https://example.org/about"_qs);
    p.add(QStringLiteral("</body>"));
    p.add(QStringLiteral("</html>"));
    return p;
}

} // namespace

// Writes pages, pictures and list while gathering the expected findings, then sorts and prints
// these to expected.txt. After a failure ok stays false, and the loops and later writes are
// skipped.
int main(int argc, char* argv[]) {
    // Pictures are written with Qt's image writers, which need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because Qt takes the options it knows out of
    // argc and argv.
    if (argc != 2) {
        std::fputs("usage: write_check_site FOLDER\n", stderr);
        return 2;
    }
    const QDir top(QString::fromLocal8Bit(argv[1]));
    const QString site = top.filePath(u"site"_qs);
    const QString home = top.filePath(u"home"_qs);
    if (!QDir().mkpath(site + u"/images"_qs) || !QDir().mkpath(home))
        return 1;

    QList<SiteProblem> expected;
    QByteArray list = "[AllHTML]\nindex.htm=\n";
    // Records the page's findings and writes it under site, ending every line, the last included,
    // with a line feed.
    const auto writePage = [&](const Page& page) {
        expected.append(page.found);
        return write(QDir(site).filePath(page.file), (page.lines.join(u'\n') + u'\n').toUtf8());
    };
    bool ok = writePage(rootPage());
    for (int folder = 0; folder < folders && ok; ++folder) {
        // Must come before the folder's pages, since write does not create folders.
        ok = QDir(site).mkpath(folderName(folder));
        for (int page = 0; page < pagesPerFolder && ok; ++page) {
            const Page written = folderPage(folder, page);
            ok = writePage(written);
            // The list stores backslashes, as in s00\p000.htm. The copy is needed because replace
            // changes the string in place and written is const.
            list += QString(written.file).replace(u'/', u'\\').toUtf8() + "=\n";
            if (page == 0 && folder == 0) {
                // The first place of the address every page links to.
                const QString& line = written.lines[written.lines.size() - 4];
                expected.append({written.file, int(written.lines.size()) - 3,
                                 int(line.indexOf(u"http:"_qs)) + 1, ProblemKind::External,
                                 QStringLiteral("external link, not checked: http://example.com/ "
                                                "(and %1 more places)")
                                     .arg(folderPages - 1),
                                 true});
            }
        }
    }
    for (int picture = 0; picture < pictures && ok; ++picture) {
        ok = writePicture(site + u"/images/"_qs + pictureName(picture), picture);
        if (picture >= pictures - unlinkedPictures)
            expected.append({u"images/"_qs + pictureName(picture), 1, 1, ProblemKind::Unlinked,
                             u"no page links to this file, and the project list does not hold "
                             "it"_qs,
                             false});
    }
    ok = ok && write(site + u"/style.css"_qs, "body { background: url(images/i000.gif) }\n");

    const QString listPath = QDir(home).filePath(u"P1.INI"_qs);
    const int firstGone = 2 + 1 + folderPages;
    for (int i = 0; i < planted; ++i) {
        const QString entry = QStringLiteral("gone\\page%1.htm").arg(i);
        list += entry.toUtf8() + "=\n";
        expected.append({listPath, firstGone + i, 1, ProblemKind::GoneEntry,
                         QStringLiteral("[AllHTML] lists %1, which is not on the disk").arg(entry),
                         false});
    }
    // The list is written only now, when the gone entries are in it. Root is the path as built
    // from the argument, so a relative FOLDER stays relative there.
    ok = ok && write(listPath, list) &&
         write(QDir(home).filePath(u"KORVEL.INI"_qs),
               "[VovAzadadi]\nProjectCount=1\nCurrentProject=1\n[Project1]\nName=Walking club\n"
               "Root=" +
                   site.toUtf8() + "\n");

    // Findings were gathered in writing order; sorting has to wait until all 102 are in: 80
    // planted in pages, 10 unlinked, 10 gone and 2 external.
    sortProblems(expected);
    QStringList lines;
    for (const SiteProblem& problem : expected)
        lines << problemLine(problem);
    ok = ok && write(top.filePath(u"expected.txt"_qs), (lines.join(u'\n') + u'\n').toUtf8());
    if (!ok) {
        std::fputs("write_check_site: could not write the site\n", stderr);
        return 1;
    }
    return 0;
}
