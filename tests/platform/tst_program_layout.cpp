/*
 * Checks where the program finds its files and where it keeps the user's settings. The rule for
 * the editor directory is tested on a LayoutFacts filled by hand, while ProgramLayout::of() runs
 * on real folders and environment variables. Those variables belong to the whole process, so both
 * tests that call of() clear KORVEL_HOME first.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/program_layout.h"

using namespace korvel;

class TstProgramLayout : public QObject {
    Q_OBJECT
private slots:
    void editorDirectoryRule_data();
    void editorDirectoryRule();
    void installedProgramFindsItsPrefix();
    void portableProgramKeepsEverythingBesideIt();
    void editorDirectoryIsMadePrivate();
};

void TstProgramLayout::editorDirectoryRule_data() {
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("holdsSettings");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("chosen");
    const QString program = u"/opt/korvel"_qs, config = u"/home/ann/.config/korvel"_qs;
    // KORVEL_HOME wins although the program's folder is writable and holds settings, and it loses
    // the slash at its end.
    QTest::newRow("KORVEL_HOME wins") << u"/srv/k/"_qs << true << true << false << u"/srv/k"_qs;
    QTest::newRow("portable: own writable folder") << u""_qs << false << true << false << program;
    // Settings beside the program decide even when its folder is read-only and part of an install.
    QTest::newRow("portable: settings already beside the program")
        << u""_qs << true << false << true << program;
    QTest::newRow("read-only program folder") << u""_qs << false << false << false << config;
    // The super-user can write to an installed program's folder too, so being writable must not
    // count there.
    QTest::newRow("installed, writable (root)") << u""_qs << false << true << true << config;
}

void TstProgramLayout::editorDirectoryRule() {
    QFETCH(QString, home);
    QFETCH(bool, holdsSettings);
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, chosen);
    LayoutFacts facts;
    facts.korvelHome = home;
    facts.programDirectory = u"/opt/korvel"_qs;
    facts.configHome = u"/home/ann/.config"_qs;
    facts.programHoldsSettings = holdsSettings;
    facts.programWritable = writable;
    facts.programInstalled = installed;
    QCOMPARE(chooseEditorDirectory(facts), chosen);
}

void TstProgramLayout::installedProgramFindsItsPrefix() {
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(u"usr/bin"_qs));
    QVERIFY(QDir(prefix.path()).mkpath(u"usr/share/korvel"_qs));
    // An empty manual is enough, because only the path that programFile returns is compared.
    QFile manual(prefix.filePath(u"usr/share/korvel/manual.htm"_qs));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.close();
    // KORVEL_HOME would override everything checked below, and XDG_CONFIG_HOME keeps the user's
    // real configuration out of the test.
    qunsetenv("KORVEL_HOME");
    qputenv("XDG_CONFIG_HOME", prefix.filePath(u"config"_qs).toUtf8());

    const ProgramLayout layout = ProgramLayout::of(prefix.filePath(u"usr/bin"_qs));
    QVERIFY(layout.installed);
    QCOMPARE(layout.dataDirectory, prefix.filePath(u"usr/share/korvel"_qs));
    // Only the start and end are fixed, so "lib", "lib64" or a further folder between them would
    // pass.
    QVERIFY(layout.libraryDirectory.startsWith(prefix.filePath(u"usr/lib"_qs)));
    QVERIFY(layout.libraryDirectory.endsWith(u"/korvel"_qs));
    // Writable here (the test may run as root), but part of an install.
    QCOMPARE(layout.editorDirectory, prefix.filePath(u"config/korvel"_qs));
    // The editor directory has no manual yet, so the one in the data directory is found.
    QCOMPARE(programFile(layout.editorDirectory, layout.dataDirectory, u"manual.htm"_qs),
             manual.fileName());

    // A manual of the user's own, as setup copies it, comes first.
    QVERIFY(makeEditorDirectory(layout.editorDirectory));
    QFile own(layout.editorDirectory + u"/manual.htm"_qs);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QCOMPARE(programFile(layout.editorDirectory, layout.dataDirectory, u"manual.htm"_qs),
             own.fileName());

    // The same program folder now gives another result, so of() has to read the environment at
    // each call.
    qputenv("KORVEL_HOME", prefix.filePath(u"elsewhere"_qs).toUtf8());
    QCOMPARE(ProgramLayout::of(prefix.filePath(u"usr/bin"_qs)).editorDirectory,
             prefix.filePath(u"elsewhere"_qs));
    qunsetenv("KORVEL_HOME");
}

void TstProgramLayout::portableProgramKeepsEverythingBesideIt() {
    QTemporaryDir unpacked;
    qunsetenv("KORVEL_HOME");
    const ProgramLayout layout = ProgramLayout::of(unpacked.path());
    QVERIFY(!layout.installed);
    QCOMPARE(layout.editorDirectory, unpacked.path());
    QCOMPARE(layout.dataDirectory, unpacked.path());
    QCOMPARE(layout.libraryDirectory, unpacked.path());
    // The manual exists in neither place, and the path is still returned.
    QCOMPARE(programFile(layout.editorDirectory, layout.dataDirectory, u"manual.htm"_qs),
             unpacked.filePath(u"manual.htm"_qs));
}

void TstProgramLayout::editorDirectoryIsMadePrivate() {
    QTemporaryDir dir;
    // Its parent "config" does not exist either and has to be made as well.
    const QString made = dir.filePath(u"config/korvel"_qs);
    QVERIFY(makeEditorDirectory(made));
    // Qt reports the current user's rights beside the owner's, so the User bits are masked out.
    // What is left must be the owner's three rights and nothing for group or others.
    QCOMPARE(QFile::permissions(made) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A directory that is already there counts as success.
    QVERIFY(makeEditorDirectory(made));
    // No folder can be made in /proc, not even by the super-user.
    QVERIFY(!makeEditorDirectory(u"/proc/korvel"_qs));
}

QTEST_GUILESS_MAIN(TstProgramLayout)
#include "tst_program_layout.moc"
