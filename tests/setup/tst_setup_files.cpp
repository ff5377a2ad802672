#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/conversation.h"
#include "platform/paths.h"
#include "platform/progman_back_end.h"
#include "setup/finish_setup.h"
#include "setup/import_entries.h"
#include "setup/install_files.h"
#include "setup/setup_choices.h"
#include "setup/wizard_rules.h"
#include "support/file_bytes.h"
#include "support/recording_conversations.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The temporary directory differs from run to run, so fixtures hold @SITE@ in its place and the
// path is filled in before comparing.
QByteArray fixture(const char* name, const QString& site) {
    QByteArray bytes = readAll(qEnvironmentVariable("KORVEL_SOURCE_DIR") +
                               u"/tests/setup/fixtures/"_qs + QString::fromLatin1(name));
    return bytes.replace("@SITE@", site.toUtf8());
}

/// A setup folder holding the editor and whichever of the other files a test
/// names, an editor folder to install into, and the program-group service.
struct SetupHome {
    // Only the editor program is written here. A test that wants no warnings about missing files
    // must add the others itself, or install into the setup folder.
    SetupHome() {
        QDir().mkpath(setupDir());
        QDir().mkpath(editorDir());
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, the E of ELF would become part of the number.
        writeAll(setupDir() + editorProgram, "\x7f"
                                             "ELF program");
        QFile::setPermissions(setupDir() + editorProgram,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        recorder.serve(services, u"Progman"_qs);
        recorder.answer(u"Progman"_qs, u"Progman"_qs);
    }
    // The closing slash matters here and in editorDir, since callers append file names directly.
    QString setupDir() const { return dir.filePath(u"unpacked/"_qs); }
    QString editorDir() const { return dir.filePath(u"korvel/"_qs); }
    SetupChoices choices() const { return SetupChoices::presets(setupDir(), editorDir()); }

    /// Finish with choices; the warnings it gave and the error that stopped it.
    std::pair<QStringList, QString> finish(const SetupChoices& choices) {
        QStringList warnings;
        DdeClientConv conversation(services);
        const std::optional<QString> error =
            finishSetup(choices, PathPolicy(CaseRule::Keep), conversation,
                        [&warnings](const QString& text) { warnings << text; });
        return {warnings, error.value_or(QString())};
    }

    QTemporaryDir dir;
    ConversationServices services;
    ConversationRecorder recorder;
};

} // namespace

class TstSetupFiles : public QObject {
    Q_OBJECT
private slots:
    void finishWritesTheExpectedFiles();
    void secondRunLeavesTheSettingsAlone();
    void missingFilesAreWarnedAboutAndTheRestCopied();
    void sameDirectoryCopiesNothingAndRootsThere();
    void refusedCopyStopsFinish();
    void installedEditorCopiesNothing();
    void noStopItSendsNoGroup();
    void programGroupCommands();
    void menuThatCannotBeWrittenIsReported();
    void ftpGuess_data();
    void ftpGuess();
    void pages_data();
    void pages();
    void importDrops_data();
    void importDrops();
};

void TstSetupFiles::finishWritesTheExpectedFiles() {
    SetupHome home;
    // The first installed name is the editor program, which SetupHome has already written, so it
    // is skipped. Each other file holds its own name, so contents copied to the wrong name would
    // show up.
    for (const QString& name : installedFiles().mid(1))
        writeAll(home.setupDir() + name, name.toUtf8());
    SetupChoices c = home.choices();
    c.projectName = u"Walking club"_qs;
    c.firstPage = false;
    c.importDirectory = home.dir.filePath(u"Site/"_qs);
    c.email = u"ann@example.net"_qs;
    c.domain = u"example.net"_qs;
    c.login = u"ann"_qs;
    c.upload = u"www"_qs;
    c.browser = Browser::Mosaic;
    c.browserPaths[static_cast<int>(Browser::Mosaic)] = home.dir.filePath(u"bin/chromium"_qs);
    // The second entry lies in a subfolder and uses a backslash, the separator of the project
    // list. With the presets alone no P1.INI appears; these choices make Finish write one.
    c.imported = QStringList{u"index.htm"_qs, u"News\\May.htm"_qs};

    const auto [warnings, error] = home.finish(c);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(error, QString());
    QCOMPARE(readAll(home.editorDir() + u"KORVEL.INI"_qs), fixture("KORVEL.INI", home.dir.path()));
    QCOMPARE(readAll(home.editorDir() + u"P1.INI"_qs), fixture("P1.INI", home.dir.path()));
    for (const QString& name : installedFiles())
        QCOMPARE(readAll(home.editorDir() + name), readAll(home.setupDir() + name));
    // Equal contents would not show a lost execute permission, without which the installed editor
    // could not be started.
    QVERIFY(QFileInfo(home.editorDir() + editorProgram).isExecutable());
    // The two extra files are KORVEL.INI and P1.INI; any other visible file left behind breaks the
    // count.
    QCOMPARE(QDir(home.editorDir()).entryList(QDir::Files).size(), installedFiles().size() + 2);
}

// The second run finds both files: neither changes, and the copies are made again.
void TstSetupFiles::secondRunLeavesTheSettingsAlone() {
    SetupHome home;
    const QByteArray settings = "[VovAzadadi]\r\nCurrentProject=3\r\n";
    const QByteArray list = "[AllHTML]\r\nold.htm=\r\n";
    writeAll(home.editorDir() + u"KORVEL.INI"_qs, settings);
    writeAll(home.editorDir() + u"P1.INI"_qs, list);
    writeAll(home.editorDir() + editorProgram, "old program");
    SetupChoices c = home.choices();
    c.firstPage = false;
    // A new entry is offered on purpose: an unchanged P1.INI then shows that the existing list was
    // kept, not that there was nothing to write.
    c.imported = QStringList{u"new.htm"_qs};
    const auto [warnings, error] = home.finish(c);
    QCOMPARE(error, QString());
    // The setup folder holds only the program, so each of the other installed names gives one
    // warning, and none of them stops Finish.
    QCOMPARE(warnings.size(), installedFiles().size() - 1);
    QCOMPARE(readAll(home.editorDir() + u"KORVEL.INI"_qs), settings);
    QCOMPARE(readAll(home.editorDir() + u"P1.INI"_qs), list);
    QCOMPARE(readAll(home.editorDir() + editorProgram), QByteArray("\x7f"
                                                                   "ELF program"));
}

void TstSetupFiles::missingFilesAreWarnedAboutAndTheRestCopied() {
    SetupHome home;
    writeAll(home.setupDir() + u"manual.htm"_qs, "<HTML>");
    const auto [warnings, error] = home.finish(home.choices());
    QCOMPARE(error, QString());
    QStringList expected;
    // The first two installed names are the program and manual.htm, which exist here. Warnings are
    // expected for the rest, in the order of installedFiles.
    for (const QString& name : installedFiles().mid(2))
        expected << home.setupDir() + name + u" does not exist."_qs;
    QCOMPARE(warnings, expected);
    // QDir sorts by name without regard to case unless told otherwise, hence "korvel" before
    // "KORVEL.INI" before "manual.htm". P1.INI is absent because the presets import nothing.
    QCOMPARE(QDir(home.editorDir()).entryList(QDir::Files),
             (QStringList{u"korvel"_qs, u"KORVEL.INI"_qs, u"manual.htm"_qs}));
}

// Source and target are one folder, so no copy is tried and the missing files draw no warning.
// Finish still writes the settings there.
void TstSetupFiles::sameDirectoryCopiesNothingAndRootsThere() {
    SetupHome home;
    SetupChoices c = SetupChoices::presets(home.setupDir(), home.setupDir());
    const auto [warnings, error] = home.finish(c);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(error, QString());
    QCOMPARE(QDir(home.setupDir()).entryList(QDir::Files),
             (QStringList{u"korvel"_qs, u"KORVEL.INI"_qs}));
    // The line breaks on both sides pin the whole line: the folder was given as "unpacked/", but
    // Root must end without the slash.
    QVERIFY(readAll(home.setupDir() + u"KORVEL.INI"_qs)
                .contains("\nRoot=" + home.dir.filePath(u"unpacked"_qs).toUtf8() + "\n"));
    QVERIFY(QDir(home.editorDir()).isEmpty());
}

// The target folder does not exist and Finish must not create it. The program is the first file
// copied, so its failure ends the run before any warning about the missing files and before the
// program group is contacted.
void TstSetupFiles::refusedCopyStopsFinish() {
    SetupHome home;
    SetupChoices c = home.choices();
    c.editorDirectory = home.dir.filePath(u"none/"_qs);
    const auto [warnings, error] = home.finish(c);
    QCOMPARE(error, u"Cannot create file "_qs + c.editorDirectory + editorProgram);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(home.recorder.log(), QStringList());
    QVERIFY(!QFileInfo::exists(c.editorDirectory));
}

// An installed editor keeps its files in its prefix: only the user's settings are written, and
// the group names the installed program and read-me.
void TstSetupFiles::installedEditorCopiesNothing() {
    SetupHome home;
    writeAll(home.setupDir() + u"manual.htm"_qs, "<HTML>");
    SetupChoices c = home.choices();
    c.installed = InstalledEditor{u"/usr/bin/korvel"_qs, u"/usr/share/korvel/README.TXT"_qs};
    const auto [warnings, error] = home.finish(c);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(error, QString());
    QCOMPARE(QDir(home.editorDir()).entryList(QDir::Files), QStringList{u"KORVEL.INI"_qs});
    QCOMPARE(home.recorder.log().value(1),
             u"execute Progman|Progman [CreateGroup(Korvel's rebuilding the web!)]\r\n"
             "[AddItem(/usr/bin/korvel)]\r\n"
             "[AddItem(/usr/share/korvel/README.TXT, Read Me!)]\r\n"_qs);
}

void TstSetupFiles::noStopItSendsNoGroup() {
    SetupHome home;
    SetupChoices c = home.choices();
    c.addToGroup = false;
    home.finish(c);
    // An empty log means that not even a conversation was opened.
    QCOMPARE(home.recorder.log(), QStringList());
}

void TstSetupFiles::programGroupCommands() {
    SetupHome home;
    SetupChoices c = home.choices();
    // A path with spaces and parentheses is put in quotes, while the temporary path in the second
    // half is expected bare. That half therefore relies on a temporary directory whose name needs
    // no quoting.
    c.editorDirectory = u"/opt/My (old) Korvel/"_qs;
    QCOMPARE(groupCommands(c), u"[CreateGroup(Korvel's rebuilding the web!)]\r\n"
                               "[AddItem(\"/opt/My (old) Korvel/korvel\")]\r\n"
                               "[AddItem(\"/opt/My (old) Korvel/README.TXT\", Read Me!)]\r\n"_qs);
    c = home.choices();
    home.finish(c);
    // Both commands travel in a single execute between one open and one close. README.TXT is
    // missing from the setup folder here, yet its item is still sent.
    QCOMPARE(home.recorder.log(),
             (QStringList{u"open Progman|Progman"_qs,
                          u"execute Progman|Progman "_qs +
                              u"[CreateGroup(Korvel's rebuilding the web!)]\r\n[AddItem("_qs +
                              home.editorDir() + u"korvel)]\r\n[AddItem("_qs + home.editorDir() +
                              u"README.TXT, Read Me!)]\r\n"_qs,
                          u"close Progman|Progman"_qs}));
}

// The menu service is there but cannot write its files: the user hears of it,
// and Finish still ends.
void TstSetupFiles::menuThatCannotBeWrittenIsReported() {
    SetupHome home;
    // A regular file cannot contain folders, so creating the menu below it fails whatever the
    // permissions are.
    const QString blocked = home.dir.filePath(u"blocked"_qs);
    writeAll(blocked, "a file where the menu folders should be");
    // Separate services are needed because those of SetupHome already have the recorder answering
    // as Progman.
    ConversationServices services;
    services.add(u"Progman"_qs, std::make_unique<ProgmanBackEnd>(MenuPlaces{blocked, blocked}));
    DdeClientConv conversation(services);
    QStringList warnings;
    const std::optional<QString> error =
        finishSetup(home.choices(), PathPolicy(CaseRule::Keep), conversation,
                    [&warnings](const QString& text) { warnings << text; });
    QVERIFY(!error);
    // Warnings about missing files come first, as the copies precede the program group; only the
    // last one concerns the menu.
    QCOMPARE(
        warnings.last(),
        u"Korvel could not be added to the program group \"Korvel's rebuilding the web!\"."_qs);
}

void TstSetupFiles::ftpGuess_data() {
    QTest::addColumn<QString>("email");
    // Both lists hold the domain first and the login second.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after"); // empty: no guess
    QTest::newRow("both empty") << u"ann@example.net"_qs << QStringList{{}, {}}
                                << QStringList{u"example.net"_qs, u"ann"_qs};
    // Filled fields win over the address, but a guess is still returned, carrying the old values.
    // Only an address without "@" gives none.
    QTest::newRow("both filled") << u"ann@example.net"_qs << QStringList{u"ftp.host"_qs, u"anna"_qs}
                                 << QStringList{u"ftp.host"_qs, u"anna"_qs};
    QTest::newRow("domain filled") << u"ann@example.net"_qs << QStringList{u"ftp.host"_qs, {}}
                                   << QStringList{u"ftp.host"_qs, u"ann"_qs};
    QTest::newRow("first @ splits")
        << u"a@b@c"_qs << QStringList{{}, {}} << QStringList{u"b@c"_qs, u"a"_qs};
    QTest::newRow("no @") << u"ann.example.net"_qs << QStringList{{}, {}} << QStringList{};
}

void TstSetupFiles::ftpGuess() {
    QFETCH(QString, email);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const std::optional<FtpGuess> guess = guessFtpData(email, {before[0], before[1]});
    // Checked before the guess is read, so a row without one ends here with both sides false.
    QCOMPARE(guess.has_value(), !after.isEmpty());
    if (guess)
        QCOMPARE((QStringList{guess->domain, guess->login}), after);
}

// Page n is found at index n - 1. Page 4 belongs to importing: without it, page 3 leads to 5 and
// page 5 leads back to 3. With existing settings, page 1 jumps straight to 7 and page 7 returns to
// 1; the values for the pages between are fixed all the same.
void TstSetupFiles::pages_data() {
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<bool>("importing");
    QTest::addColumn<QList<int>>("after");  // page 1 to 7
    QTest::addColumn<QList<int>>("before"); // page 1 to 7; 0 for none
    QTest::newRow("new, first page")
        << false << false << QList<int>{2, 3, 5, 5, 6, 7, 0} << QList<int>{0, 1, 2, 3, 3, 5, 6};
    QTest::newRow("new, has pages")
        << false << true << QList<int>{2, 3, 4, 5, 6, 7, 0} << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("settings exist")
        << true << false << QList<int>{7, 3, 5, 5, 6, 7, 0} << QList<int>{0, 1, 2, 3, 3, 5, 1};
}

void TstSetupFiles::pages() {
    QFETCH(bool, settingsExist);
    QFETCH(bool, importing);
    QFETCH(QList<int>, after);
    QFETCH(QList<int>, before);
    for (int page = 1; page <= 7; ++page) {
        const WizardPlace place{page, settingsExist, importing};
        QCOMPARE(pageAfter(place).value_or(0), after[page - 1]);
        QCOMPARE(pageBefore(place).value_or(0), before[page - 1]);
    }
}

// The listed names are already in the project; the entries are those the drop adds. A refusal is
// text for the user, while a file outside the import directory ends the drop without any.
void TstSetupFiles::importDrops_data() {
    QTest::addColumn<QString>("importDir");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("refusal");
    const QStringList none;
    QTest::newRow("root and below")
        << u"/s/Site/"_qs << none
        << QStringList{u"/s/Site/Index.htm"_qs, u"/s/Site/News/May.htm"_qs}
        << QStringList{u"Index.htm"_qs, u"News\\May.htm"_qs} << QString();
    QTest::newRow("label without separator")
        << u"/s/Site"_qs << none << QStringList{u"/s/Site/a.htm"_qs} << QStringList{u"a.htm"_qs}
        << QString();
    // The file inside the directory is not taken either, because reading stops at the first one
    // outside.
    QTest::newRow("outside first stops all")
        << u"/s/Site"_qs << none << QStringList{u"/s/Other/a.htm"_qs, u"/s/Site/b.htm"_qs} << none
        << QString();
    // "/s/Sitemap" begins with the same letters as "/s/Site" but is another directory, so a bare
    // prefix test would be wrong. The entry before it stays and c.htm is never reached.
    QTest::newRow("outside later keeps the first")
        << u"/s/Site"_qs << none
        << QStringList{u"/s/Site/b.htm"_qs, u"/s/Sitemap/a.htm"_qs, u"/s/Site/c.htm"_qs}
        << QStringList{u"b.htm"_qs} << QString();
    // An exact repeat is accepted again; only a name differing in case, as in the "case twin" row,
    // is refused.
    QTest::newRow("twice is twice")
        << u"/s/Site"_qs << QStringList{u"a.htm"_qs} << QStringList{u"/s/Site/a.htm"_qs}
        << QStringList{u"a.htm"_qs} << QString();
    QTest::newRow("the directory itself")
        << u"/s/Site"_qs << none << QStringList{u"/s/Site"_qs} << none << QString();
    QTest::newRow("no local file")
        << u"/s/Site"_qs << none << QStringList{QString()} << none << QString();
    QTest::newRow("case twin") << u"/s/Site"_qs << QStringList{u"a.htm"_qs}
                               << QStringList{u"/s/Site/b.htm"_qs, u"/s/Site/A.htm"_qs}
                               << QStringList{u"b.htm"_qs}
                               << u"Cannot import /s/Site/A.htm: the list already holds a.htm, a "
                                  "name that differs only in letter case."_qs;
    // List entries are keys of an INI section, written like "old.htm=", so a "=" inside the name
    // would end the key early.
    QTest::newRow("name a key cannot hold")
        << u"/s/Site"_qs << none << QStringList{u"/s/Site/a=b.htm"_qs} << none
        << u"Cannot import /s/Site/a=b.htm: a project list cannot hold a name with \"=\"."_qs;
}

void TstSetupFiles::importDrops() {
    QFETCH(QString, importDir);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, entries);
    QFETCH(QString, refusal);
    const ImportDrop drop = importDrop(dropped, importDir, listed, PathPolicy(CaseRule::Keep));
    QCOMPARE(drop.entries, entries);
    QCOMPARE(drop.refusal, refusal);
    // Where the file system ignores case, entries are lower case.
    if (QByteArray(QTest::currentDataTag()) == "root and below")
        QCOMPARE(importDrop(dropped, importDir, listed, PathPolicy(CaseRule::Ignore)).entries,
                 (QStringList{u"index.htm"_qs, u"news\\may.htm"_qs}));
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(TstSetupFiles)
#include "tst_setup_files.moc"
