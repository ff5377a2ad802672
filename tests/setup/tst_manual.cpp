/*
 * Checks the built HTML manual, first as files in the build directory and then as setup installs
 * it. The first two tests pull links and anchors out of the pages with regular expressions, to
 * prove that links resolve and that the pages hang together. The last two install into an
 * EditorHome, start the editor and trigger its Index1 action; one reads the recorded conversation,
 * the other asks a real Chromium and is skipped without one. Both need installInto to finish
 * before the editor starts.
 */
#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "browser/browser_conversation.h"
#include "browser/devtools_back_end.h"
#include "browser/headless_chromium.h"
#include "platform/conversation.h"
#include "platform/ini_file.h"
#include "setup/finish_setup.h"
#include "setup/install_files.h"
#include "setup/setup_choices.h"
#include "support/editor_home.h"
#include "support/file_bytes.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const QString built = QStringLiteral(KORVEL_BINARY_DIR);

QStringList manualPages() {
    return installedFiles().filter(QRegularExpression(QStringLiteral("\\.htm$")));
}

/// The targets of the links and the names of the anchors of one page.
struct PageLinks {
    QStringList targets;
    QStringList anchors;
};

// Scans the text instead of parsing it, so attributes count only when written with double quotes.
// Duplicates stay, and targets keep their "#" part.
PageLinks linksOf(const QString& page) {
    const QString html = QString::fromUtf8(readAll(page));
    PageLinks links;
    // Other attributes may precede href, but the match cannot leave the tag: <A class="x"
    // HREF="a.htm#b"> yields "a.htm#b".
    static const QRegularExpression href(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    // Any element's name or id counts as an anchor. The leading space keeps data-id="x" from
    // matching.
    static const QRegularExpression name(QStringLiteral("\\s(?:name|id)=\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const auto& m : href.globalMatch(html))
        links.targets << m.captured(1);
    for (const auto& m : name.globalMatch(html))
        links.anchors << m.captured(1);
    return links;
}

/// Finish with the presets into home, as a new user's first run of setup
/// does, leaving the menu alone.
void installInto(const EditorHome& home) {
    SetupChoices choices = SetupChoices::presets(built, home.path(QString()));
    choices.addToGroup = false;
    ConversationServices none;
    DdeClientConv conversation(none);
    // No error becomes an empty string, so success compares equal. QFAIL leaves only the lambda
    // and QCOMPARE only this helper, which is why callers must look at currentTestFailed before
    // going on.
    QCOMPARE(finishSetup(choices, PathPolicy(), conversation,
                         [](const QString& warning) { QFAIL(qPrintable(warning)); })
                 .value_or(QString()),
             QString());
    for (const QString& name : installedFiles())
        QCOMPARE(readAll(home.path(name)), readAll(QDir(built).filePath(name)));
}

} // namespace

class TstManual : public QObject {
    Q_OBJECT
private slots:
    void everyInternalLinkResolves();
    void everyPageIsReachedFromTheIndex();
    void helpIndexOpensTheManualSetupInstalled();
    void theManualOpensInChromium();
};

void TstManual::everyInternalLinkResolves() {
    int internal = 0;
    for (const QString& page : manualPages()) {
        const PageLinks links = linksOf(QDir(built).filePath(page));
        QVERIFY2(!links.targets.isEmpty(), qPrintable(page));
        for (const QString& target : links.targets) {
            if (target.startsWith(u"http://") || target.startsWith(u"https://") ||
                target.startsWith(u"mailto:"))
                continue;
            ++internal;
            // "a.htm#b" splits into "a.htm" and "b"; "#b" has an empty file part and is looked up
            // in the page that holds it.
            const QString file = target.section(u'#', 0, 0);
            const QString anchor = target.section(u'#', 1);
            const QString shown = file.isEmpty() ? page : file;
            QVERIFY2(manualPages().contains(shown),
                     qPrintable(page + u" links to "_qs + target + u", no page of the manual"_qs));
            if (!anchor.isEmpty())
                QVERIFY2(linksOf(QDir(built).filePath(shown)).anchors.contains(anchor),
                         qPrintable(page + u" links to "_qs + target + u", no anchor there"_qs));
        }
    }
    // Guards against an empty pass: if the patterns stopped matching internal links, the loop
    // above would have nothing to fail on.
    QVERIFY(internal > 50);
}

void TstManual::everyPageIsReachedFromTheIndex() {
    QStringList reached{u"manual.htm"_qs};
    // The list is both the queue and the record of visited pages. It grows during the walk, so it
    // is read by index, and the contains check ends the walk when pages link in circles.
    for (qsizetype k = 0; k < reached.size(); ++k)
        for (const QString& target : linksOf(QDir(built).filePath(reached[k])).targets) {
            const QString file = target.section(u'#', 0, 0);
            if (file.endsWith(u".htm") && !reached.contains(file))
                reached << file;
        }
    reached.sort();
    QStringList all = manualPages();
    all.sort();
    QCOMPARE(reached, all);
}

// A new user's first start: setup installs into an empty editor directory,
// the editor finds a browser on its own, and Help > Index shows the manual
// that setup copied there.
void TstManual::helpIndexOpensTheManualSetupInstalled() {
    EditorHome home;
    installInto(home);
    if (QTest::currentTestFailed())
        return;

    QDir().mkpath(home.path(u"bin"_qs));
    writeAll(home.path(u"bin/chromium"_qs), "#!/bin/sh\n");
    QFile::setPermissions(home.path(u"bin/chromium"_qs), QFile::ReadOwner | QFile::ExeOwner);
    // Only this directory is searched, so browsers installed on the machine cannot change the
    // result.
    home.browsers.searchPath = QStringList{home.path(u"bin"_qs)};
    home.conversations.answer(u"Mosaic"_qs, u"WWW_OpenURL"_qs);
    auto frame = home.start();
    QCOMPARE(frame->windowTitle(), u"Korvel [My First Homepage]"_qs);
    frame->findChild<QAction*>(u"Index1"_qs)->trigger();
    const QString address = u"file://"_qs + home.path(u"manual.htm"_qs);
    // Comparing with a list of one also fails if the editor sends a second request.
    QCOMPARE(
        home.conversations.log().filter(u"request"_qs),
        QStringList{u"request Mosaic|WWW_OpenURL \""_qs + address + u"\",,0xFFFFFFFF,0x4,,,"_qs});
}

// The manual shows in a real browser: Help > Index reaches a running Chromium
// through its DevTools endpoint, which then shows the contents page by title.
void TstManual::theManualOpensInChromium() {
    if (HeadlessChromium::program().isEmpty())
        QSKIP("chromium is not installed (Debian package chromium): the test with a real "
              "browser did not run");
    HeadlessChromium chromium;
    QVERIFY2(chromium.port() != 0, qPrintable(chromium.output()));
    EditorHome home;
    installInto(home);
    if (QTest::currentTestFailed())
        return;
    home.services = addBrowserServices;
    IniFile settings(home.settingsPath());
    settings.writeBool(u"Browsers"_qs, u"RunNetscape"_qs, true);
    // No program exists at this path, so the page has to reach the Chromium already listening on
    // the port written below.
    settings.writeString(u"Browsers"_qs, u"Netscape"_qs, home.path(u"no such browser"_qs));
    settings.writeInteger(u"Browsers"_qs, u"NetscapePort"_qs, chromium.port());
    auto frame = home.start();
    frame->findChild<QAction*>(u"Index1"_qs)->trigger();

    const auto windowInfo = [&] { return activeWindowInfo(frame->conversations()); };
    const QString address =
        QUrl::fromLocalFile(home.path(u"manual.htm"_qs)).toString(QUrl::FullyEncoded);
    // The page loads asynchronously, so windowInfo is asked again until the title matches or 20
    // seconds pass.
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), windowInfoReply(address, u"Korvel manual"_qs), 20000);
}

QTEST_MAIN(TstManual)
#include "tst_manual.moc"
