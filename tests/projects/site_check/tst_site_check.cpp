/*
 * Runs checkSite over small web sites written to temporary folders and compares the whole report,
 * line by line, with the lines expected. A shared fixture site is built anew before each test
 * function and data row; two of the tests write sites of their own, where a single link or list
 * entry decides the result. Where several threads check at once, the progress callback guards what
 * it shares, and cancelling is judged by bounds rather than by an exact page count.
 */
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

#include "assistants/image_size.h"
#include "projects/site_check/fixture_site.h"
#include "projects/site_check/site_check.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::FixtureSite;

namespace {

const QByteArray cleanPage = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                             "<html><head><title>t</title></head><body>\n%1\n</body></html>\n";

/// A page that Tidy finds nothing in, with body in its body.
QByteArray page(const QByteArray& body) {
    return QByteArray(cleanPage).replace("%1", body);
}

QStringList lines(const SiteReport& report) {
    QStringList written;
    for (const SiteProblem& problem : report.problems)
        written << problemLine(problem);
    return written;
}

} // namespace

class TstSiteCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fixtureCheckedExactly_data();
    void fixtureCheckedExactly();
    void listedFilesArePagesButPictures();
    void progressAndCancel();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    FixtureSite site_;
};

void TstSiteCheck::init() {
    // Qt Test calls init before each data row too. Assigning the new folder destroys the previous
    // one with its files, so no row sees what an earlier one left.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(test::makeFixtureSite(dir_->path(), site_));
}

void TstSiteCheck::fixtureCheckedExactly_data() {
    QTest::addColumn<CaseRule>("rule");
    QTest::newRow("disk that keeps case") << CaseRule::Keep;
    QTest::newRow("disk that ignores case") << CaseRule::Ignore;
}

void TstSiteCheck::fixtureCheckedExactly() {
    QFETCH(CaseRule, rule);
    const SiteReport report =
        checkSite({site_.root, PathPolicy(rule), site_.listPath, &pictureSize});
    QCOMPARE(lines(report), test::fixtureLines(site_, rule));
    QCOMPARE(report.pages, 3);
    // The two external links are reported but not counted as problems: 21 lines on a disk that
    // keeps case give a count of 19.
    QCOMPARE(report.problemCount(), report.problems.size() - 2); // but the external links
    QVERIFY(!report.cancelled);
    // One thread finds the same, in the same order.
    QCOMPARE(
        lines(checkSite({site_.root, PathPolicy(rule), site_.listPath, &pictureSize}, nullptr, 1)),
        test::fixtureLines(site_, rule));
}

void TstSiteCheck::listedFilesArePagesButPictures() {
    QTemporaryDir dir;
    const QDir root(dir.path() + u"/site"_qs);
    QVERIFY(root.mkpath(u"sub"_qs) && root.mkpath(u".drafts"_qs));
    QVERIFY(
        test::writeAll(root.filePath(u"index.htm"_qs), page("<p><a href=\"sub/\">sub</a></p>")));
    QVERIFY(test::writeAll(root.filePath(u"sub/index.html"_qs), page("<p>sub</p>")));
    QVERIFY(
        test::writeAll(root.filePath(u"notes.shtml"_qs), page("<p><a href=\"x.htm\">x</a></p>")));
    QVERIFY(test::writeAll(root.filePath(u"pic.gif"_qs), "GIF89a"));
    QVERIFY(test::writeAll(root.filePath(u"other.gif"_qs), "GIF89a"));
    QVERIFY(test::writeAll(root.filePath(u".drafts/a.htm"_qs), page("<a href=\"no.htm\">no</a>")));
    const QString list = dir.filePath(u"P2.INI"_qs);
    // The list names a page, a picture, a page in a hidden folder and a path outside the root.
    // Only the first adds to the pages checked, and the last two yield no finding.
    QVERIFY(test::writeAll(list, "[AllHTML]\nnotes.shtml=\npic.gif=\n.drafts\\a.htm=\n"
                                 "..\\outside.htm=\n"));

    const SiteReport listed = checkSite({root.path(), PathPolicy(CaseRule::Keep), list, {}});
    QCOMPARE(lines(listed),
             (QStringList{u"notes.shtml:3:13: HREF \"x.htm\" names no file under the root"_qs,
                          u"other.gif:1:1: no page links to this file, and the project list "
                          "does not hold it"_qs}));
    // These are index.htm, sub/index.html and notes.shtml. The link to sub/ counts for
    // sub/index.html, and the index.htm in the root is not reported although nothing links to it.
    QCOMPARE(listed.pages, 3);

    // With no list, notes.shtml is not read as a page, so its broken link goes unreported and it
    // becomes one more file nothing links to, as does pic.gif.
    const SiteReport unlisted = checkSite({root.path(), PathPolicy(CaseRule::Keep), {}, {}});
    QCOMPARE(lines(unlisted), (QStringList{u"notes.shtml:1:1: no page links to this file"_qs,
                                           u"other.gif:1:1: no page links to this file"_qs,
                                           u"pic.gif:1:1: no page links to this file"_qs}));
    QCOMPARE(unlisted.pages, 2);
}

void TstSiteCheck::progressAndCancel() {
    QTemporaryDir dir;
    const int count = 300;
    for (int i = 0; i < count; ++i)
        QVERIFY(test::writeAll(dir.filePath(u"p%1.htm"_qs.arg(i)),
                               page(QByteArray("<p><a href=\"p") + QByteArray::number(i + 1) +
                                    ".htm\">next</a></p>")));
    SiteCheckControl control;
    QList<qsizetype> done;
    std::mutex guard;
    control.progress = [&](qsizetype pages, qsizetype total) {
        const std::lock_guard lock(guard);
        QCOMPARE(total, count);
        done << pages;
    };
    const SiteReport whole = checkSite({dir.path(), PathPolicy(), {}, {}}, &control, 4);
    QVERIFY(!whole.cancelled);
    QCOMPARE(whole.pages, count);
    // 300 pages give 100 calls, one for every three pages. The order in which they arrive is not
    // relied on, so the full count may stand anywhere in the list.
    QCOMPARE(done.size(), 100);
    QVERIFY(done.contains(count));
    // The last page links to one that is not there, and nothing links to the first.
    QCOMPARE(lines(whole), (QStringList{u"p0.htm:1:1: no page links to this file"_qs,
                                        u"p299.htm:3:13: HREF \"p300.htm\" names no file under "
                                        "the root"_qs}));

    // Cancelled at the first sign of progress, the threads stop once their pages are done.
    SiteCheckControl stop;
    stop.progress = [&stop](qsizetype, qsizetype) { stop.cancel = true; };
    const SiteReport cancelled = checkSite({dir.path(), PathPolicy(), {}, {}}, &stop, 4);
    QVERIFY(cancelled.cancelled);
    // The first call comes at 3 pages. Each of the 4 threads may by then be inside one more, which
    // it finishes, so 3 to 7 pages count.
    QVERIFY2(cancelled.pages >= 3 && cancelled.pages <= 3 + 4,
             qPrintable(QString::number(cancelled.pages)));
    // What needs every page, the files nothing links to among it, is not judged.
    QVERIFY(lines(cancelled).filter(u"no page links"_qs).isEmpty());
}

QTEST_GUILESS_MAIN(TstSiteCheck)
#include "tst_site_check.moc"
