/*
 * Runs the korvel program as a child process with --check-site and compares its exit status, its
 * standard output and the first line of its standard error with a table. Before the rows are
 * built, initTestCase lays out a home folder holding a settings file, two projects, the fixture
 * site and a small page without problems. The expected lines and paths come from that layout, so
 * the table depends on it having been made.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "projects/site_check/fixture_site.h"
#include "support/file_bytes.h"

using namespace korvel;

class TstCheckSiteCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checksWithoutADisplay_data();
    void checksWithoutADisplay();

private:
    QTemporaryDir home_;
    test::FixtureSite site_;
};

void TstCheckSiteCommand::initTestCase() {
    // The fixture's list is the list of the project whose root it is.
    QVERIFY(test::makeFixtureSite(home_.path(), site_));
    // Project2 has the fixture's root with a slash added, so finding the project must not hang on
    // a trailing slash.
    QVERIFY(
        test::writeAll(home_.filePath(u"KORVEL.INI"_qs),
                       "[VovAzadadi]\nProjectCount=2\nCurrentProject=2\n[Project1]\nName=Other\n"
                       "Root=/srv/other\n[Project2]\nName=Club\nRoot=" +
                           site_.root.toUtf8() + "/\n"));
    QVERIFY(QFile::rename(site_.listPath, home_.filePath(u"P2.INI"_qs)));
    // The path has to follow the renamed file, as site_ is used again for the expected lines.
    site_.listPath = home_.filePath(u"P2.INI"_qs);
    QVERIFY(QDir(home_.path()).mkpath(u"clean"_qs));
    // The only link leads to an anchor in the same page, so the check finds nothing to report.
    QVERIFY(test::writeAll(home_.filePath(u"clean/index.htm"_qs),
                           "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                           "<p><a href=\"#x\" id=\"x\">here</a></p>\n</body></html>\n"));
}

void TstCheckSiteCommand::checksWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("summary");
    // Status 1 means that problems were found, 0 that there were none, and 2 that no check was
    // made. The relative folder is resolved against the working directory, which is home_.
    QTest::newRow("problems") << QStringList{u"--check-site"_qs, u"site"_qs} << 1
                              << test::fixtureLines(site_, CaseRule::Keep)
                              << u"korvel: checked 3 pages: 6 links to no file, 2 missing "
                                 "anchors, 1 link out of the root, 2 addresses on this computer, "
                                 "1 image without ALT, 1 wrong image size, 4 markup problems, "
                                 "1 listed file not on the disk, 1 file nothing links to, "
                                 "2 external links"_qs;
    QTest::newRow("none") << QStringList{u"--check-site="_qs + home_.filePath(u"clean"_qs)} << 0
                          << QStringList{} << u"korvel: checked 1 page: nothing found"_qs;
    QTest::newRow("no folder") << QStringList{u"--check-site"_qs, u"site/index.htm"_qs} << 2
                               << QStringList{}
                               << u"korvel: '"_qs + site_.root + u"/index.htm' is no folder"_qs;
    QTest::newRow("usage") << QStringList{u"--check-site"_qs} << 2 << QStringList{}
                           << u"korvel: --check-site takes one folder"_qs;
}

void TstCheckSiteCommand::checksWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, output);
    QFETCH(QString, summary);
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KORVEL_HOME"_qs, home_.path());
    // A window system asked for where there is none: a program that made a GUI would abort.
    environment.remove(u"DISPLAY"_qs);
    environment.remove(u"WAYLAND_DISPLAY"_qs);
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    check.setProcessEnvironment(environment);
    check.setWorkingDirectory(home_.path());
    check.start(QStringLiteral(KORVEL_PROGRAM), arguments);
    // This fails both when the program cannot be started and when it runs longer than a minute.
    QVERIFY(check.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    const QString err = QString::fromUtf8(check.readAllStandardError());
    // Skipping empty parts drops the piece after the last line end, and turns no output into an
    // empty list.
    QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), output);
    QCOMPARE(err.section(u'\n', 0, 0), summary);
    QCOMPARE(check.exitCode(), status);
}

QTEST_GUILESS_MAIN(TstCheckSiteCommand)
#include "tst_check_site_command.moc"
