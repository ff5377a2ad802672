/*
 * Builds a small web site on disk for the site check to run over, and gives the report expected of
 * it. Pages are copied from the source tree with their root marker filled in, while pictures,
 * backup, hidden folder and project list are written from code. The first function fills the
 * FixtureSite's paths and the second puts them into the expected lines, so a change to the site
 * needs the matching change there.
 */
#include "projects/site_check/fixture_site.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>

#include "support/file_bytes.h"

namespace korvel::test {

namespace {

/// The header of a GIF of that size: what the Image command reads of one.
QByteArray gif(quint16 width, quint16 height) {
    QByteArray bytes("GIF89a");
    for (const quint16 number : {width, height}) {
        // Low byte first: a width of 32 becomes the bytes 20 00 in hex.
        bytes += char(number & 0xFF);
        bytes += char(number >> 8);
    }
    // The size is given because the last two bytes are zero, and a C string would end at the first
    // of them.
    return bytes + QByteArray("\xF0\x00\x00", 3);
}

} // namespace

bool makeFixtureSite(const QString& folder, FixtureSite& site) {
    site = {folder + u"/site"_qs, folder + u"/P1.INI"_qs};
    const QString source =
        qEnvironmentVariable("KORVEL_SOURCE_DIR") + u"/tests/projects/site_check/site"_qs;
    QDirIterator pages(source, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString from = pages.next();
        // What is left of the path keeps its leading slash, so pages/news.htm under source lands
        // at pages/news.htm under the root.
        const QString to = site.root + from.mid(source.size());
        QByteArray bytes = readAll(from);
        bytes.replace("@ROOT@", site.root.toUtf8());
        if (!QDir().mkpath(QFileInfo(to).path()) || !writeAll(to, bytes))
            return false;
    }
    const QDir root(site.root);
    // The report depends on this size: the page gives the picture as 40 by 10, and the expected
    // line answers 20 x 10.
    QImage photo(20, 10, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    return root.mkpath(u"images"_qs) && root.mkpath(u".git"_qs) &&
           writeAll(root.filePath(u"images/logo.gif"_qs), gif(32, 16)) &&
           writeAll(root.filePath(u"images/bg.gif"_qs), gif(8, 8)) &&
           writeAll(root.filePath(u"images/unused.gif"_qs), gif(8, 8)) &&
           photo.save(root.filePath(u"images/photo.png"_qs), "PNG") &&
           // Neither a backup nor a hidden file is a file of the site.
           writeAll(root.filePath(u"index.BAK"_qs), "<p>before</p>") &&
           writeAll(root.filePath(u".git/config"_qs), "[core]\n") &&
           writeAll(site.listPath, "[AllHTML]\nindex.htm=\npages\\news.htm=\npages\\about.htm=\n"
                                   "pages\\gone.htm=\n[NewHTML]\npages\\news.htm=\n");
}

QStringList fixtureLines(const FixtureSite& site, CaseRule rule) {
    // Only this message hangs on the case rule; its place, 11:27, is the same under both.
    const QString letterCase =
        rule == CaseRule::Keep
            ? u"HREF \"About.htm\" names no file under the root: the disk has pages/about.htm, "
              "in other letter case"_qs
            : u"HREF \"About.htm\" differs in letter case from pages/about.htm: it works on a "
              "disk that ignores case and breaks on a server that keeps it"_qs;
    // The project list's line leads, then files follow by path, and places within a file by line
    // and column as numbers. The root's length does not shift 12:72, since the root is the start
    // of that value.
    return {
        site.listPath + u":5:1: [AllHTML] lists pages\\gone.htm, which is not on the disk"_qs,
        u"images/unused.gif:1:1: no page links to this file, and the project list does not "
        "hold it"_qs,
        u"index.htm:10:22: external link, not checked: http://example.com/maps/ (and 1 more "
        "place)"_qs,
        u"pages/news.htm:6:24: url(../images/paper.gif) names no file under the root"_qs,
        u"pages/news.htm:10:18: HREF \"old-news.htm\" names no file under the root"_qs,
        u"pages/news.htm:10:68: HREF \"about.htm#board\": pages/about.htm defines no anchor "
        "\"board\""_qs,
        u"pages/news.htm:11:27: "_qs + letterCase,
        u"pages/news.htm:11:62: HREF \"../../elsewhere.htm\" climbs out of the root"_qs,
        u"pages/news.htm:12:21: HREF \"file:///home/ann/site/draft.htm\" is an address on this "
        "computer: it works only here"_qs,
        u"pages/news.htm:12:72: HREF \""_qs + site.root +
            u"/pages/plan.htm\" is a path on this computer: it works only here"_qs,
        u"pages/news.htm:13:11: HREF \"../pages/\" names the folder pages/, which has no start "
        "page (index.html, index.htm, default.htm, default.html)"_qs,
        u"pages/news.htm:13:40: HREF \"#nowhere\": the page defines no anchor \"nowhere\""_qs,
        u"pages/news.htm:14:4: IMG SRC \"../images/photo.png\" has WIDTH=\"40\" HEIGHT=\"10\"; "
        "the picture is 20 x 10"_qs,
        u"pages/news.htm:14:72: IMG SRC \"../images/logo.gif\" has no ALT"_qs,
        u"pages/news.htm:15:28: url(../images/none.gif) names no file under the root"_qs,
        u"pages/news.htm:15:65: external link, not checked: https://example.org/"_qs,
        u"pages/news.htm:17:21: Warning: discarding unexpected </div>"_qs,
        u"pages/news.htm:18:6: Error: <spane> is not recognized!"_qs,
        u"pages/news.htm:18:6: Warning: discarding unexpected <spane>"_qs,
        u"pages/news.htm:18:17: Warning: discarding unexpected </spane>"_qs,
        u"style.css:3:23: url(pictures/h2.gif) names no file under the root"_qs,
    };
}

} // namespace korvel::test
