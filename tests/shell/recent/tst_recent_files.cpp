/*
 * Exercises the list of recent files both in memory, where addRecentFile changes a plain
 * QStringList, and on disk, where writeRecentFiles and readRecentFiles pass the list through an
 * IniFile. Adding and reading also take a PathPolicy, whose CaseRule has a say in whether two
 * names count as one file. A data-driven test gets its rows from the slot of the same name ending
 * in _data, which Qt Test runs first. Tests that need the disk work in a QTemporaryDir of their
 * own, so none sees what another left.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "shell/recent/recent_files.h"

using namespace korvel;

namespace {

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TstRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void newestFirstAndTenAtMost();
    void namesOfOneFileAreOneEntry_data();
    void namesOfOneFileAreOneEntry();
    void pathsSurviveTheSettingsFile_data();
    void pathsSurviveTheSettingsFile();
    void pathsTheFileCannotHoldAreLeftOut();
    void readingSkipsEmptyKeysAndRepeats();
};

void TstRecentFiles::newestFirstAndTenAtMost() {
    const PathPolicy paths(CaseRule::Keep);
    QStringList recent;
    // Twelve additions push out the two oldest names: the list then runs from 12.htm down to
    // 3.htm.
    for (int k = 1; k <= 12; ++k)
        addRecentFile(recent, u"/none/%1.htm"_qs.arg(k), paths);
    QCOMPARE(recent.size(), 10);
    QCOMPARE(recent.first(), u"/none/12.htm"_qs);
    QCOMPARE(recent.last(), u"/none/3.htm"_qs);
    // A name already listed moves to the front. 5.htm leaves its old place, so the size stays ten
    // and 3.htm is still last; a plain insertion would have pushed it out.
    addRecentFile(recent, u"/none/5.htm"_qs, paths);
    QCOMPARE(recent.size(), 10);
    QCOMPARE(recent.first(), u"/none/5.htm"_qs);
    QCOMPARE(recent.count(u"/none/5.htm"_qs), 1);
    QCOMPARE(recent.last(), u"/none/3.htm"_qs);
}

void TstRecentFiles::namesOfOneFileAreOneEntry_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("one");
    QTest::newRow("symbolic link") << u"link.htm"_qs << int(CaseRule::Keep) << true;
    QTest::newRow("hard link") << u"hard.htm"_qs << int(CaseRule::Keep) << true;
    QTest::newRow("folder reached through a link")
        << u"through/a.htm"_qs << int(CaseRule::Keep) << true;
    QTest::newRow("another file") << u"b.htm"_qs << int(CaseRule::Keep) << false;
    // With no file on the disk only the spelling can be compared, so here the case rule alone
    // decides.
    QTest::newRow("gone, case kept") << u"A.HTM"_qs << int(CaseRule::Keep) << false;
    QTest::newRow("gone, case ignored") << u"A.HTM"_qs << int(CaseRule::Ignore) << true;
}

void TstRecentFiles::namesOfOneFileAreOneEntry() {
    QFETCH(QString, second);
    QFETCH(int, rule);
    QFETCH(bool, one);
    QTemporaryDir dir;
    const bool gone = second == u"A.HTM";
    if (!gone) {
        touch(dir.filePath(u"a.htm"_qs));
        touch(dir.filePath(u"b.htm"_qs));
        QVERIFY(QFile::link(dir.filePath(u"a.htm"_qs), dir.filePath(u"link.htm"_qs)));
        // QFile::link makes symbolic links, so the hard link needs the POSIX call, with names in
        // the byte form that encodeName gives.
        QVERIFY(::link(QFile::encodeName(dir.filePath(u"a.htm"_qs)).constData(),
                       QFile::encodeName(dir.filePath(u"hard.htm"_qs)).constData()) == 0);
        // This link points at the folder that holds it, so through/a.htm arrives at the same
        // a.htm.
        QVERIFY(QFile::link(dir.path(), dir.filePath(u"through"_qs)));
    }
    QStringList recent;
    const PathPolicy paths{CaseRule(rule)};
    addRecentFile(recent, dir.filePath(u"a.htm"_qs), paths);
    addRecentFile(recent, dir.filePath(second), paths);
    // The name last used is the one kept.
    QCOMPARE(recent.first(), dir.filePath(second));
    QCOMPARE(recent.size(), one ? 1 : 2);
}

void TstRecentFiles::pathsSurviveTheSettingsFile_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << u"/home/ann/site/index.htm"_qs;
    QTest::newRow("equals sign") << u"/home/ann/a=b.htm"_qs;
    QTest::newRow("semicolon and brackets") << u"/home/ann/;[x].htm"_qs;
    QTest::newRow("blank at the end") << u"/home/ann/a.htm "_qs;
    QTest::newRow("in quotes") << u"\"/home/ann/a.htm\""_qs;
    QTest::newRow("not ASCII") << u"/home/ann/caf\u00e9 \u20ac.htm"_qs;
}

void TstRecentFiles::pathsSurviveTheSettingsFile() {
    QFETCH(QString, path);
    QTemporaryDir dir;
    IniFile file(dir.filePath(u"KORVEL.INI"_qs));
    writeRecentFiles(file, {path, u"/home/ann/other.htm"_qs});
    QCOMPARE(readRecentFiles(file, PathPolicy(CaseRule::Keep)),
             (QStringList{path, u"/home/ann/other.htm"_qs}));
}

void TstRecentFiles::pathsTheFileCannotHoldAreLeftOut() {
    QTemporaryDir dir;
    IniFile file(dir.filePath(u"KORVEL.INI"_qs));
    // The slash and 1022 letters make 1023 characters, which are still kept; the same path with
    // one more x has 1024 and is left out.
    const QString longest = u'/' + QString(1022, u'x');
    writeRecentFiles(file, {u"/a\nb.htm"_qs, longest + u'x', u"/c.htm"_qs, longest});
    QCOMPARE(readRecentFiles(file, PathPolicy(CaseRule::Keep)),
             (QStringList{u"/c.htm"_qs, longest}));
    // Every key is written, so that a shorter list leaves no file of a longer one behind.
    QCOMPARE(file.readSection(u"Korvel"_qs).size(), 10);
    // An empty key differs from a missing one, for which the default "absent" would come back.
    QCOMPARE(file.readString(u"Korvel"_qs, u"Recent10"_qs, u"absent"_qs), QString());
}

void TstRecentFiles::readingSkipsEmptyKeysAndRepeats() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KORVEL.INI"_qs);
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Recent2 is empty, Recent4 repeats Recent1, and Recent11 lies beyond the ten keys, which
    // leaves two names.
    ini.write("[Korvel]\nRecent1=/a.htm\nRecent2=\nRecent3=/b.htm\nRecent4=/a.htm\n"
              "Recent11=/eleven.htm\n");
    ini.close();
    QCOMPARE(readRecentFiles(IniFile(path), PathPolicy(CaseRule::Keep)),
             (QStringList{u"/a.htm"_qs, u"/b.htm"_qs}));
}

QTEST_GUILESS_MAIN(TstRecentFiles)
#include "tst_recent_files.moc"
