/*
 * Checks how program settings are read from KORVEL.INI and written back at shutdown. Each test
 * puts an INI text, or no file at all, into its own temporary directory, reads it with
 * readProgramSettings, often changes the result and passes it to writeShutdownSettings. It then
 * checks either the raw bytes or a second read, so reader and writer are held to the same format.
 * The tests share no state, and none of them needs a window.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "shell/program_settings.h"

using namespace korvel;

namespace {

// Writes the bytes exactly as given, without text mode, so the line ends in a test's literal are
// the ones the reader meets. The file lives only as long as dir does.
QString writeIni(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("KORVEL.INI"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

// A missing file and an empty one both give an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutFile();
    void readsProject_data();
    void readsProject();
    void firstShutdownWritesOwnKeysInOrder();
    void retainedFilesFollowTheOption();
    void optionValuesAreNormalised();
    void htmlColorsPersist();
    void editingOptionsPersist();
    void spellingOptionsPersist();
    void retainedFileThatCannotBeAKeyIsReported();
    void unclosedHeaderNamesTheProgramSection();
    void lineWithoutEqualsIsNoRetainedFile();
};

// Nothing is written to the directory first, so each value checked here is a fallback. Project
// number 0 stands for no project.
void TstProgramSettings::defaultsWithoutFile() {
    QTemporaryDir dir;
    const ProgramSettings s =
        readProgramSettings(IniFile(dir.filePath(QStringLiteral("KORVEL.INI"))), PathPolicy());
    QCOMPARE(s.options.fontSize, 24);
    QCOMPARE(s.options.fontName, u"None"_qs);
    QVERIFY(s.options.wordWrap);
    QVERIFY(s.options.retainOpenFiles);
    QVERIFY(!s.options.urlDialog);
    QVERIFY(s.options.htmToHtml);
    QVERIFY(!s.options.wordWeb);
    QCOMPARE(s.project.number, 0);
    QCOMPARE(s.placement.height, 200);
    QCOMPARE(s.placement.width, 400);
    QCOMPARE(s.userTags, defaultUserTags());
    QCOMPARE(s.browsers.netscape, u"None"_qs);
}

// Qt Test pairs this with readsProject by name and runs that test once per row. The case rule
// travels as an int and is cast back in the test.
void TstProgramSettings::readsProject_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("html");
    const int keep = int(CaseRule::Keep), ignore = int(CaseRule::Ignore);
    // The number is parsed with its 0x prefix, so 0x2 selects [Project2]. "Project_Root:" is cut
    // from the HTML value and the backslash after it stays, which leaves "\pages".
    QTest::newRow("hexadecimal project number")
        << QByteArray("[VovAzadadi]\nCurrentProject=0x2\n[Project2]\nName=Site\nRoot=/Sites/Mine\n"
                      "HTML=Project_Root:\\pages\n")
        << keep << 2 << "Site"
        << "/Sites/Mine"
        << "\\pages";
    // Only the root is folded to lower case; the name keeps its capital. A missing HTML key reads
    // as an empty string.
    QTest::newRow("root lower-cased where case is ignored")
        << QByteArray("[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\nRoot=/Sites/Mine\n")
        << ignore << 1 << "Site"
        << "/sites/mine"
        << "";
    // "abc" gives number 0, so [Project1] is not consulted and the name stays empty, although the
    // section has one.
    QTest::newRow("not a number means no project")
        << QByteArray("[VovAzadadi]\nCurrentProject=abc\n[Project1]\nName=Site\n") << keep << 0
        << ""
        << ""
        << "";
    // "None" is treated differently by key: a missing Name yields the word itself, while Root=None
    // yields an empty string. An HTML value that is nothing but the prefix keeps its single
    // backslash.
    QTest::newRow("missing name, None root, bare prefix")
        << QByteArray("[VovAzadadi]\nCurrentProject=1\n[Project1]\nRoot=None\n"
                      "HTML=Project_Root:\\\n")
        << keep << 1 << "None"
        << ""
        << "\\";
    QTest::newRow("HTML None") << QByteArray(
                                      "[VovAzadadi]\nCurrentProject=1\n[Project1]\nHTML=None\n")
                               << keep << 1 << "None"
                               << ""
                               << "";
}

// QFETCH needs the exact column type, hence the int for the rule. QTEST compares with the named
// column of the current row.
void TstProgramSettings::readsProject() {
    QFETCH(QByteArray, ini);
    QFETCH(int, rule);
    QTemporaryDir dir;
    const ProgramSettings s =
        readProgramSettings(IniFile(writeIni(dir, ini)), PathPolicy(CaseRule(rule)));
    QTEST(s.project.number, "number");
    QTEST(s.project.name, "name");
    QTEST(s.project.root, "root");
    QTEST(s.project.htmlDir, "html");
}

void TstProgramSettings::firstShutdownWritesOwnKeysInOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KORVEL.INI"));
    IniFile file(path);
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    // The empty entry must not become a line of its own: the bytes below list only a.htm and
    // b.htm.
    s.retainedFiles = {u"/site/a.htm"_qs, QString(), u"/site/b.htm"_qs};
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    // Compares the whole file, so the order of sections and keys is fixed as well as the values.
    // CurrentProject, HTMtoHTML and WordWeb are absent because shutdown does not create them.
    // Adding an option to the written set means extending this text at the right place.
    QCOMPARE(readAll(path),
             QByteArray("[VovAzadadi]\nVersion=Beta 3c\nOFFSETY=1\nOFFSETX=1\nHeight=200\n"
                        "Width=400\nFontName=None\nFontSize=24\nWordWrap=1\nRetainOpenFiles=1\n"
                        "URLDialog=0\n[UserDefined]\n"
                        "Hint1=Preformatted, click right to customize\nOpenTag1=<PRE>\n"
                        "CloseTag1=</PRE>\n"
                        "Hint2=Definition list, click right to customize\nOpenTag2=<DL><DT>\n"
                        "CloseTag2=<DD></DL>\n"
                        "Hint3=Bad taste, click right to customize\nOpenTag3=<BLINK>\n"
                        "CloseTag3=</BLINK>\n"
                        "Hint4=Link attribute: mouse-over event, click right to customize\n"
                        "OpenTag4=onMouseOver=\"window.status='Korvel says hello!'; return "
                        "true\"\nCloseTag4=\n[OpenProject0Files]\n/site/a.htm=\n"
                        "/site/b.htm=\n[Korvel]\nHTMLColors=1\nToolbarIcons=1\n"
                        "TagCompletion=1\nEndTags=0\nMatchingTag=1\nLineNumbers=1\nFolding=1\n"
                        "SpellChecking=1\nSpellingLanguage=None\nCheckSiteBeforeUpload=1\n"
                        "RegularExpression=0\nWholeWords=0\nTabs=0\n"));
    // The default tags survive the round trip, including OpenTag4, whose value contains further
    // equals signs, and CloseTag4, which is empty. The reader therefore has to split a line at its
    // first "=".
    QCOMPARE(readProgramSettings(file, PathPolicy()).userTags, defaultUserTags());
}

// The option governs both directions. While it is off, the stored list is ignored on reading and
// its section is removed on writing, even though s holds a file. Once it is on, the same list is
// stored. The section name carries the current project number, here 3.
void TstProgramSettings::retainedFilesFollowTheOption() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[VovAzadadi]\nCurrentProject=3\nRetainOpenFiles=0\n"
                                       "[OpenProject3Files]\n/x/old.htm=\n");
    IniFile file(path);
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    QVERIFY(s.retainedFiles.isEmpty());
    s.retainedFiles = {u"/x/new.htm"_qs};
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    QVERIFY(file.readSection(ini::openFilesSection(3)).isEmpty());
    QVERIFY(!readAll(path).contains("OpenProject3Files"));

    s.options.retainOpenFiles = true;
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    QCOMPARE(readProgramSettings(file, PathPolicy()).retainedFiles, QStringList{u"/x/new.htm"_qs});
}

// Any nonzero number counts as true, so WordWrap=5 reads as on and is written back as 1.
void TstProgramSettings::optionValuesAreNormalised() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[VovAzadadi]\nWordWrap=5\nHTMtoHTML=0\nWordWeb=1\n");
    IniFile file(path);
    const ProgramSettings s = readProgramSettings(file, PathPolicy());
    QVERIFY(s.options.wordWrap);
    QVERIFY(!s.options.htmToHtml);
    QVERIFY(s.options.wordWeb);
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    QCOMPARE(file.readString(ini::program, u"WordWrap"_qs, {}), u"1"_qs);
    // The two options the editor never writes keep what the user put there.
    QCOMPARE(file.readString(ini::program, u"HTMtoHTML"_qs, {}), u"0"_qs);
    QCOMPARE(file.readString(ini::program, u"WordWeb"_qs, {}), u"1"_qs);
}

void TstProgramSettings::htmlColorsPersist() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "");
    IniFile file(path);
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    QVERIFY(s.options.htmlColors);
    s.options.htmlColors = false;
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    QVERIFY(!readProgramSettings(file, PathPolicy()).options.htmlColors);
}

// All five options are flipped away from their defaults, one of which is off. A key that was not
// written, or not read, would fall back to its default and fail the last comparison.
void TstProgramSettings::editingOptionsPersist() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "");
    IniFile file(path);
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    EditorOptions& o = s.options;
    QCOMPARE((QList<bool>{o.tagCompletion, o.endTags, o.matchingTag, o.lineNumbers, o.folding}),
             (QList<bool>{true, false, true, true, true}));
    // The loop goes through pointers so that the fields of s.options change; looping over the bool
    // values would flip copies.
    for (bool* option : {&o.tagCompletion, &o.endTags, &o.matchingTag, &o.lineNumbers, &o.folding})
        *option = !*option;
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    const EditorOptions read = readProgramSettings(file, PathPolicy()).options;
    QCOMPARE((QList<bool>{read.tagCompletion, read.endTags, read.matchingTag, read.lineNumbers,
                          read.folding}),
             (QList<bool>{false, true, false, false, false}));
}

void TstProgramSettings::spellingOptionsPersist() {
    QTemporaryDir dir;
    IniFile file(writeIni(dir, ""));
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    QVERIFY(s.options.spellChecking);
    QCOMPARE(s.options.spellingLanguage, u"None"_qs);
    s.options.spellChecking = false;
    s.options.spellingLanguage = u"de_DE"_qs;
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    const EditorOptions read = readProgramSettings(file, PathPolicy()).options;
    QVERIFY(!read.spellChecking);
    QCOMPARE(read.spellingLanguage, u"de_DE"_qs);
}

// One bad name does not stop the rest: each refused name comes back as an error and the others are
// stored. A name with "=" or a trailing space is refused. The brackets in "[b]" do no harm because
// the line starts with "/". The earlier old.htm entry goes, since the section is replaced and not
// added to.
void TstProgramSettings::retainedFileThatCannotBeAKeyIsReported() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[OpenProject0Files]\n/site/old.htm=\n");
    IniFile file(path);
    ProgramSettings s = readProgramSettings(file, PathPolicy());
    s.retainedFiles = {u"/site/a.htm"_qs, u"/site/x=1.htm"_qs, u"/site/[b].htm"_qs,
                       u"/site/c.htm "_qs, u"/site/d.htm"_qs};
    QStringList refused;
    for (const IniNameError& e : writeShutdownSettings(file, s))
        refused.append(e.name());
    QCOMPARE(refused, (QStringList{u"/site/x=1.htm"_qs, u"/site/c.htm "_qs}));
    // The entries a key can hold are all kept.
    QCOMPARE(file.readSection(ini::openFilesSection(0)),
             (QStringList{u"/site/a.htm"_qs, u"/site/[b].htm"_qs, u"/site/d.htm"_qs}));
}

// A header without "]" still names its section, and one with text after "]" ends at the first
// bracket. Both must be found again on writing; otherwise a second section of the same name would
// be added, which the two counts rule out.
void TstProgramSettings::unclosedHeaderNamesTheProgramSection() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[VovAzadadi\nFontSize=11\n[UserDefined]whoops]\n"
                                       "Hint1=Mine\n");
    IniFile file(path);
    const ProgramSettings s = readProgramSettings(file, PathPolicy());
    QCOMPARE(s.options.fontSize, 11);
    QCOMPARE(s.userTags[0].hint, u"Mine"_qs);
    QVERIFY(writeShutdownSettings(file, s).isEmpty());
    const QByteArray after = readAll(path);
    QCOMPARE(after.count("[VovAzadadi"), 1);
    QCOMPARE(after.count("[UserDefined"), 1);
    // The damaged header stays as it was, FontSize keeps its place, and missing keys such as
    // Version go after the existing ones.
    QVERIFY(after.startsWith("[VovAzadadi\nFontSize=11\nVersion=Beta 3c\n"));
}

// A retained file is the key of a "name=" line, so a line without "=" is no key and is passed
// over.
void TstProgramSettings::lineWithoutEqualsIsNoRetainedFile() {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[OpenProject0Files]\n/site/bare.htm\n/site/a.htm=\n");
    IniFile file(path);
    QCOMPARE(readProgramSettings(file, PathPolicy()).retainedFiles, QStringList{u"/site/a.htm"_qs});
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstProgramSettings)
#include "tst_program_settings.moc"
