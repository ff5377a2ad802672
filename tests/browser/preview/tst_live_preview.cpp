/*
 * Tests the live preview, its command line and its choice of program without a real browser. Site
 * gives the preview a starter function that records the arguments of each start and returns a
 * ScriptedBrowser, or nothing when refuse is set. A test shows or writes pages through the
 * preview, or acts as the user through the browser, and then looks at the preview's state and the
 * messages the browser received. The browser answers from the event loop, so such results are
 * awaited with the QTRY macros.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include "browser/browser_detection.h"
#include "browser/preview/live_preview.h"
#include "platform/temporary_folder.h"
#include "scripted_browser.h"

using namespace korvel;
using korvel::test::ScriptedBrowser;

namespace {

QString address(const QString& path) {
    // "a page#1.htm" ends up as "a%20page%231.htm"; left as it is, the # would begin a fragment.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

/// A site folder with two pages, the program's temporary folder, and a preview whose browsers
/// are scripted ones, each kept for the test to look at.
struct Site {
    // The order of the members matters: temporaries lies inside dir, and the starter given to
    // preview uses browsers, arguments and refuse. Members are destroyed in reverse order, so
    // preview goes while all of these still exist.
    QTemporaryDir dir;
    TemporaryFolder temporaries{dir.filePath(u"tmp"_qs)};
    // The preview owns the browsers. A QPointer turns null when its browser is destroyed, which
    // lets a test see that it is gone; browser() may be called only while the last one lives.
    QList<QPointer<ScriptedBrowser>> browsers;
    QList<QStringList> arguments;
    bool refuse = false;
    LivePreview preview{temporaries, PathPolicy(CaseRule::Keep),
                        [this](const QString& program, const QStringList& args) {
                            // Recorded before the refusal, so a refused start is counted too.
                            arguments << (QStringList{program} + args);
                            if (refuse)
                                return std::unique_ptr<BytePipe>();
                            auto browser = std::make_unique<ScriptedBrowser>(args.last());
                            // Noted before the move, which leaves browser null.
                            browsers << browser.get();
                            return std::unique_ptr<BytePipe>(std::move(browser));
                        }};

    Site() {
        for (const char* name : {"a page#1.htm", "b.htm"}) {
            QFile file(path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<P>page</P>");
        }
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    ScriptedBrowser& browser() const { return *browsers.last(); }
    QString profile() const {
        // "--user-data-dir=" is 16 characters long, so mid(16) leaves just the folder.
        for (const QString& a : arguments.last())
            if (a.startsWith(u"--user-data-dir="))
                return a.mid(16);
        return {};
    }
    /// Shows name, and waits until the browser's tab is attached.
    void show(const QString& name) {
        QCOMPARE(preview.show(path(name), u"/usr/bin/chromium"_qs), LivePreview::Outcome::Shown);
        // Attaching takes answers from the event loop, and Page.enable is taken as the sign that
        // it is done. A new browser counts from 0, so this wait is meant for the first page of a
        // start.
        QTRY_VERIFY(browser().count(u"Page.enable"_qs) == 1);
    }
};

} // namespace

class TstLivePreview : public QObject {
    Q_OBJECT
private slots:
    void argumentsKeepTheBrowserToItself_data();
    void argumentsKeepTheBrowserToItself();
    void programIsConfiguredOrOnTheSearchPath();
    void withoutBrowserNothingStarts();
    void startsInAProfileOfItsOwnThatGoesWithIt();
    void reloadsOnlyWhenTheShownFileIsWritten();
    void showingTheShownPageOnlyRaisesIt();
};

void TstLivePreview::argumentsKeepTheBrowserToItself_data() {
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QStringList>("sandbox");
    QTest::newRow("a user") << false << QStringList();
    QTest::newRow("the superuser") << true << QStringList{u"--no-sandbox"_qs};
}

void TstLivePreview::argumentsKeepTheBrowserToItself() {
    QFETCH(bool, asRoot);
    QFETCH(QStringList, sandbox);
    const QStringList expected = QStringList{u"--remote-debugging-pipe"_qs,
                                             u"--user-data-dir=/tmp/korvel-x/preview-1"_qs,
                                             u"--no-first-run"_qs,
                                             u"--no-default-browser-check"_qs,
                                             u"--disable-background-networking"_qs,
                                             u"--disable-component-update"_qs,
                                             u"--disable-sync"_qs} +
                                 sandbox + QStringList{u"file:///a%20b.htm"_qs};
    QCOMPARE(previewArguments(u"/tmp/korvel-x/preview-1"_qs, u"file:///a%20b.htm"_qs, asRoot),
             expected);
}

void TstLivePreview::programIsConfiguredOrOnTheSearchPath() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"bin"_qs);
    const auto program = [&](const QString& name, bool executable) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    };
    program(u"bin/google-chrome"_qs, true);
    // On the search path but not executable, so it has to be passed over in favour of
    // google-chrome.
    program(u"bin/chromium"_qs, false);
    program(u"mine"_qs, true);
    program(u"plain"_qs, false);
    const BrowserEnvironment path{QString(), {dir.filePath(u"bin"_qs)}};
    QCOMPARE(previewProgram(dir.filePath(u"mine"_qs), path), dir.filePath(u"mine"_qs));
    QCOMPARE(previewProgram(u"None"_qs, path), dir.filePath(u"bin/google-chrome"_qs));
    // A configured program that cannot be executed is treated like "None": the search path
    // decides.
    QCOMPARE(previewProgram(dir.filePath(u"plain"_qs), path),
             dir.filePath(u"bin/google-chrome"_qs));
    QCOMPARE(previewProgram(u"None"_qs, BrowserEnvironment{}), QString());
}

void TstLivePreview::withoutBrowserNothingStarts() {
    Site site;
    QCOMPARE(site.preview.show(site.path(u"b.htm"_qs), QString()), LivePreview::Outcome::NoBrowser);
    site.refuse = true;
    QCOMPARE(site.preview.show(site.path(u"b.htm"_qs), u"/bin/false"_qs),
             LivePreview::Outcome::NotStarted);
    // Only the second call reached the starter; the first had no program and ended before it.
    QCOMPARE(site.arguments.size(), 1);
    QVERIFY(!site.preview.running());
    site.preview.pageWritten(site.path(u"b.htm"_qs));
    // Nothing of the refused start is left in the temporary folder.
    QCOMPARE(QDir(site.temporaries.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// Each start has a fresh profile in the program's own folder, open to this user only; the
// page goes last, as one argument, percent-encoded. When the user closes the browser the
// profile goes, and the next Preview starts a browser anew.
void TstLivePreview::startsInAProfileOfItsOwnThatGoesWithIt() {
    Site site;
    site.show(u"a page#1.htm"_qs);
    // Refers into site.arguments, to which the second show() below appends, possibly moving its
    // entries; args is therefore used only before that. profile is a copy, as it is compared at
    // the very end.
    const QStringList& args = site.arguments.last();
    QCOMPARE(args.first(), u"/usr/bin/chromium"_qs);
    QCOMPARE(args.last(), address(site.path(u"a page#1.htm"_qs)));
    QVERIFY(args.last().endsWith(u"a%20page%231.htm"));
    QVERIFY(args.contains(u"--remote-debugging-pipe"_qs));
    QVERIFY(!args.contains(u"--remote-debugging-port"_qs));
    const QString profile = site.profile();
    QCOMPARE(QFileInfo(profile).absolutePath(), site.temporaries.path());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(profile).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0700 gives access to the owner
    // alone.
    QCOMPARE(st.st_mode & 0777, 0700u);
    QCOMPARE(site.preview.shownFile(), site.path(u"a page#1.htm"_qs));

    QSignalSpy ended(&site.preview, &LivePreview::ended);
    site.browser().quit();
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!site.preview.running());
    QVERIFY(site.browsers.last().isNull());
    QVERIFY(!QFileInfo::exists(profile));
    QCOMPARE(site.preview.shownFile(), QString());

    site.show(u"b.htm"_qs);
    QCOMPARE(site.arguments.size(), 2);
    QVERIFY(site.profile() != profile);
}

// The page shown is reloaded when it is written under its own name or another that leads to
// it; after the user followed a link, the page they went to is the one that reloads.
void TstLivePreview::reloadsOnlyWhenTheShownFileIsWritten() {
    Site site;
    QVERIFY(QFile::link(site.path(u"b.htm"_qs), site.path(u"link to b.htm"_qs)));
    site.show(u"b.htm"_qs);
    QSignalSpy reloaded(&site.preview, &LivePreview::reloaded);
    // This page is not the one shown, so its writing must add no reload. QTRY_COMPARE stops at the
    // first match, so a surplus reload might show only in the counts that follow.
    site.preview.pageWritten(site.path(u"a page#1.htm"_qs));
    site.preview.pageWritten(site.path(u"b.htm"_qs));
    QTRY_COMPARE(reloaded.size(), 1);
    site.preview.pageWritten(site.path(u"link to b.htm"_qs));
    QTRY_COMPARE(reloaded.size(), 2);

    // The fragment is not part of the file's name, so shownFile() has to give the path without it.
    site.browser().navigate(address(site.path(u"a page#1.htm"_qs)) + u"#part"_qs);
    QTRY_COMPARE(site.preview.shownFile(), site.path(u"a page#1.htm"_qs));
    site.preview.pageWritten(site.path(u"b.htm"_qs));
    site.preview.pageWritten(site.path(u"a page#1.htm"_qs));
    QTRY_COMPARE(reloaded.size(), 3);
    // A web address has no local file: shownFile() becomes empty and the write that follows
    // reloads nothing.
    site.browser().navigate(u"https://example.org/"_qs);
    QTRY_COMPARE(site.preview.shownFile(), QString());
    site.preview.pageWritten(site.path(u"a page#1.htm"_qs));
    QCoreApplication::processEvents();
    // Of the six writes above, three were of the page shown at the time: b.htm, the link to it,
    // and the page navigated to.
    QCOMPARE(site.browser().count(u"Page.reload"_qs), 3);
    QCOMPARE(reloaded.size(), 3);
}

// Preview right after the save that reloaded the page brings it to the front, rather than
// loading it once more; another page is shown in the same tab.
void TstLivePreview::showingTheShownPageOnlyRaisesIt() {
    Site site;
    site.show(u"b.htm"_qs);
    // The replace turns the link's path into that of b.htm. No program is needed here because a
    // browser is already running; with none running, an empty program gives NoBrowser.
    QCOMPARE(site.preview.show(site.path(u"link to b.htm"_qs).replace(u"link to "_qs, QString()),
                               QString()),
             LivePreview::Outcome::Shown);
    QTRY_COMPARE(site.browser().count(u"Page.bringToFront"_qs), 1);
    // The first page came with the arguments of the start, so no navigation has been sent so far.
    QCOMPARE(site.browser().count(u"Page.navigate"_qs), 0);
    QCOMPARE(site.preview.show(site.path(u"a page#1.htm"_qs), QString()),
             LivePreview::Outcome::Shown);
    QTRY_COMPARE(site.preview.shownFile(), site.path(u"a page#1.htm"_qs));
    QCOMPARE(site.browser().count(u"Page.navigate"_qs), 1);
    QCOMPARE(site.arguments.size(), 1);
}

// The QCoreApplication made here has the event loop that delivers the scripted browser's queued
// answers.
QTEST_GUILESS_MAIN(TstLivePreview)
#include "tst_live_preview.moc"
