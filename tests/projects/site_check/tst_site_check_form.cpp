/*
 * Drives the check window as a user would and reads the result back from its widgets, which are
 * found by object name. A check runs apart from the window's thread and ends in the reportShown
 * signal, so each test starts it and then waits on a signal spy, which lets events run. The first
 * test follows the findings into the tree, the clipboard and the callback that opens a file; the
 * second holds the check inside a page, so that the moment of cancelling is certain.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <semaphore>

#include "assistants/image_size.h"
#include "projects/site_check/fixture_site.h"
#include "projects/site_check/site_check_form.h"
#include "support/file_bytes.h"

using namespace korvel;

namespace {

struct Opened {
    QString path;
    int line = 0;
    int column = 0;
    bool operator==(const Opened&) const = default;
};

// Stops the whole test program when no child of that type has the name, so callers use the pointer
// without checking it.
template <typename T> T* control(QWidget& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Walks the file groups, then the findings under them, and returns the first whose text begins
// with start, or nullptr. The headings of the groups are not compared.
QTreeWidgetItem* findingAt(QTreeWidget* results, const QString& start) {
    for (int group = 0; group < results->topLevelItemCount(); ++group)
        for (int row = 0; row < results->topLevelItem(group)->childCount(); ++row)
            if (results->topLevelItem(group)->child(row)->text(0).startsWith(start))
                return results->topLevelItem(group)->child(row);
    return nullptr;
}

} // namespace

class TstSiteCheckForm : public QObject {
    Q_OBJECT
private slots:
    void findingsByFileOpenAtTheirPlace();
    void cancelStopsTheCheck();
};

void TstSiteCheckForm::findingsByFileOpenAtTheirPlace() {
    QTemporaryDir dir;
    test::FixtureSite site;
    QVERIFY(test::makeFixtureSite(dir.path(), site));
    QList<Opened> opened;
    TSiteCheckForm form([&](const QString& path, int line, int column) {
        opened.append({path, line, column});
    });
    QSignalSpy shown(&form, &TSiteCheckForm::reportShown);
    form.show();
    form.check({site.root, PathPolicy(CaseRule::Keep), site.listPath, &pictureSize});
    QVERIFY(control<QPushButton>(form, "CancelButton")->isEnabled());
    QVERIFY(!control<QPushButton>(form, "CopyButton")->isEnabled());
    // wait succeeds only on a signal that arrives while it waits, so this also shows that check
    // returned before the report was ready.
    QVERIFY(shown.wait(20000));
    QVERIFY(!control<QPushButton>(form, "CancelButton")->isEnabled());
    QVERIFY(!control<QProgressBar>(form, "Progress")->isVisible());

    // One group per file, in the order of the lines, each line as the command line prints it.
    auto* results = control<QTreeWidget>(form, "Results");
    QStringList groups;
    QStringList lines;
    for (int group = 0; group < results->topLevelItemCount(); ++group) {
        groups << results->topLevelItem(group)->text(0);
        for (int row = 0; row < results->topLevelItem(group)->childCount(); ++row)
            lines << results->topLevelItem(group)->child(row)->text(0);
    }
    // The numbers in brackets add up to 21, the same total as the counts in the summary below,
    // where the 2 external links are included.
    QCOMPARE(groups,
             (QStringList{site.listPath + u" (1)"_qs, u"images/unused.gif (1)"_qs,
                          u"index.htm (1)"_qs, u"pages/news.htm (17)"_qs, u"style.css (1)"_qs}));
    const QStringList expected = test::fixtureLines(site, CaseRule::Keep);
    QCOMPARE(lines, expected);
    QCOMPARE(control<QLabel>(form, "Summary")->text(),
             u"Checked 3 pages: 6 links to no file, 2 missing anchors, 1 link out of the root, "
             "2 addresses on this computer, 1 image without ALT, 1 wrong image size, 4 markup "
             "problems, 1 listed file not on the disk, 1 file nothing links to, 2 external "
             "links."_qs);

    control<QPushButton>(form, "CopyButton")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.join(u'\n') + u'\n');

    // A finding in a page opens it there; the project list and a picture are no pages.
    emit results->itemActivated(findingAt(results, u"pages/news.htm:10:18:"_qs), 0);
    emit results->itemActivated(findingAt(results, u"style.css:3:23:"_qs), 0);
    emit results->itemActivated(findingAt(results, site.listPath), 0);
    emit results->itemActivated(findingAt(results, u"images/unused.gif"_qs), 0);
    // Item 3 is the heading pages/news.htm (17); activating a heading opens nothing.
    emit results->itemActivated(results->topLevelItem(3), 0);
    QCOMPARE(opened, (QList<Opened>{{site.root + u"/pages/news.htm"_qs, 10, 18},
                                    {site.root + u"/style.css"_qs, 3, 23}}));

    // Check Again reads the site afresh.
    QFile::remove(site.root + u"/images/unused.gif"_qs);
    control<QPushButton>(form, "CheckAgainButton")->click();
    QVERIFY(shown.wait(20000));
    QCOMPARE(findingAt(results, u"images/unused.gif"_qs), nullptr);
}

void TstSiteCheckForm::cancelStopsTheCheck() {
    QTemporaryDir dir;
    for (int i = 0; i < 50; ++i)
        QVERIFY(test::writeAll(dir.filePath(u"p%1.htm"_qs.arg(i)),
                               "<img src=\"a.gif\" alt=\"\" width=\"1\">"));
    QVERIFY(test::writeAll(dir.filePath(u"a.gif"_qs), "GIF89a\1\0\1\0\0\0\0"));
    // The check waits inside its first page until Cancel has been pressed.
    std::binary_semaphore inPage(0);
    // Declared ahead of the form, both semaphores outlive it. The 64 permits released at once
    // exceed the 50 images in the pages, so no page stays held once Cancel has been pressed.
    std::counting_semaphore<64> goOn(0);
    TSiteCheckForm form({});
    QSignalSpy shown(&form, &TSiteCheckForm::reportShown);
    form.show();
    form.check({dir.path(), PathPolicy(), {}, [&](const QString& path) {
                    inPage.release();
                    goOn.acquire();
                    return pictureSize(path);
                }});
    // This blocks without running events, so it can succeed only if the page is read on another
    // thread than the window's.
    QVERIFY(inPage.try_acquire_for(std::chrono::seconds(20)));
    control<QPushButton>(form, "CancelButton")->click();
    goOn.release(64);
    QVERIFY(shown.wait(20000));
    QVERIFY(form.report().cancelled);
    // A page held at its image still gets finished, while pages not yet begun are skipped, which
    // keeps the count under 50.
    QVERIFY(form.report().pages < 50);
    QVERIFY(control<QLabel>(form, "Summary")->text().startsWith(u"Cancelled after "_qs));
}

// Widgets and the clipboard need a GUI application object, which QTEST_MAIN creates and the
// guiless form does not.
QTEST_MAIN(TstSiteCheckForm)
#include "tst_site_check_form.moc"
