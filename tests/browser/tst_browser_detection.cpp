/*
 * Checks which browsers BrowserSectionInitiate() finds and which of them it switches on. Each row
 * says which files exist; the test builds them in a temporary folder, points a BrowserEnvironment
 * at it and compares the filled BrowserSettings with the row. Nothing is read from the machine's
 * own Windows directory or search path.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "browser/browser_detection.h"

using namespace korvel;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // QVERIFY here leaves only this helper: the test is marked as failed, but its caller carries
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

} // namespace

class TstBrowserDetection : public QObject {
    Q_OBJECT
private slots:
    void detects_data();
    void detects();
};

void TstBrowserDetection::detects_data() {
    QTest::addColumn<bool>("netscapeIni");
    QTest::addColumn<bool>("netscapeProgram");
    QTest::addColumn<bool>("mosaicIni");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<QString>("netscape"); // relative to the temporary folder, or None
    QTest::addColumn<bool>("runNetscape");
    QTest::addColumn<QString>("mosaic");
    QTest::addColumn<bool>("runMosaic");
    QTest::newRow("nothing anywhere")
        << false << false << false << false << "None" << false << "None" << false;
    QTest::newRow("Netscape through WIN.INI")
        << true << true << false << false << "ns/netscape.exe" << true << "None" << false;
    // The WIN.INI entry alone is not enough; the program has to exist beside the ini file it
    // names.
    QTest::newRow("WIN.INI but no netscape.exe")
        << true << false << false << false << "None" << false << "None" << false;
    QTest::newRow("Mosaic alone is switched on")
        << false << false << true << false << "None" << false << "mosaic/MOSAIC.EXE" << true;
    QTest::newRow("both found: only Netscape switched on")
        << true << true << true << false << "ns/netscape.exe" << true << "mosaic/MOSAIC.EXE"
        << false;
    // firefox fills the Netscape place and chromium the Mosaic one, and again only the first is
    // switched on.
    QTest::newRow("browsers on the search path")
        << false << false << false << true << "bin/firefox" << true << "bin/chromium" << false;
    // Mosaic found through its ini file stops the search, so Netscape stays None although firefox
    // is on the path.
    QTest::newRow("the Windows directory wins over the search path")
        << false << false << true << true << "None" << false << "mosaic/MOSAIC.EXE" << true;
}

void TstBrowserDetection::detects() {
    QFETCH(bool, netscapeIni);
    QFETCH(bool, netscapeProgram);
    QFETCH(bool, mosaicIni);
    QFETCH(bool, onPath);
    QTemporaryDir dir;
    const QString base = dir.path();
    // The search path starts with a folder that is never created, so browsers installed on the
    // machine cannot turn up.
    BrowserEnvironment env{base + u"/windows"_qs, {base + u"/empty"_qs}};
    QDir().mkpath(env.windowsDirectory);
    // The entry mixes slashes and backslashes. Detection has to take its folder, ns, and return
    // the program there with forward slashes, as the expected path has them.
    if (netscapeIni)
        writeFile(base + u"/windows/win.ini"_qs,
                  "[Netscape]\nini=" + base.toUtf8() + "\\ns\\netscape.ini\n");
    if (netscapeProgram)
        writeFile(base + u"/ns/netscape.exe"_qs, "");
    // The history file's folder is what leads to MOSAIC.EXE; history.txt itself is not created.
    if (mosaicIni) {
        writeFile(base + u"/windows/MOSAIC.INI"_qs,
                  "[Main]\nGlobal History File=" + base.toUtf8() + "\\mosaic\\history.txt\n");
        writeFile(base + u"/mosaic/MOSAIC.EXE"_qs, "");
    }
    // The files need the executable bit to count as programs on the search path.
    if (onPath) {
        writeFile(base + u"/bin/firefox"_qs, "#!/bin/sh\n", true);
        writeFile(base + u"/bin/chromium"_qs, "#!/bin/sh\n", true);
        env.searchPath << base + u"/bin"_qs;
    }

    BrowserSettings browsers;
    BrowserSectionInitiate(browsers, env);
    // "None" is compared as it stands; other names are relative and get the temporary folder put
    // in front.
    const auto expected = [&](const QString& relative) {
        return relative == u"None" ? relative : base + u'/' + relative;
    };
    QFETCH(QString, netscape);
    QFETCH(QString, mosaic);
    QCOMPARE(browsers.netscape, expected(netscape));
    QTEST(browsers.runNetscape, "runNetscape");
    QCOMPARE(browsers.mosaic, expected(mosaic));
    QTEST(browsers.runMosaic, "runMosaic");
    QVERIFY(!browsers.runExplorer);
}

QTEST_GUILESS_MAIN(TstBrowserDetection)
#include "tst_browser_detection.moc"
