/*
 * Tests reading, writing and erasing settings against files in a temporary folder made anew for
 * every test and row. Most tables pair the bytes of a file with what a read gives or with the
 * whole file a write must leave, so that a change to a neighbouring line shows too. IniFile goes
 * to the disk with each call, while IniEdit collects changes until commit(); the last tests send
 * the same calls through both and require equal bytes. Failures arrive as exceptions, after which
 * the file must be as it was.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "support/file_size_limit.h"

using korvel::IniAccess;
using korvel::IniEdit;
using korvel::IniFile;
using korvel::IniNameError;
using korvel::IniText;
using korvel::IniWriteError;

namespace {

// The default passed to string reads. No table stores it as a value, so a missing key ("None") can
// be told from an empty value ("").
const QString none = QStringLiteral("None");

/// The bytes of a literal, NUL bytes included.
template <qsizetype N> QByteArray bytes(const char (&literal)[N]) {
    // N counts the closing NUL: "a\0b" has N = 4 and gives 3 bytes, where the constructor without
    // a length would stop after "a".
    return QByteArray(literal, N - 1);
}

// A file that cannot be opened gives the same empty bytes as an empty file, so tests that need the
// difference check for existence separately.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns from this helper only; the test is marked as failed, but its caller
// goes on.
void store(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What stands in the way of a write; failedWriteLeavesFileUntouched() sets each one up.
enum class Obstacle {
    MissingDirectory,
    DirectoryIsAFile,
    TargetIsADirectory,
    ReadOnlyDirectory,
    FullDisk,
};

} // namespace

// Both enums travel through table columns and QFETCH, which need them known as metatypes.
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(IniNameError::Kind)

class TstIniFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readSection_data();
    void readSection();
    void keyLinesCountEveryLine_data();
    void keyLinesCountEveryLine();
    void readsOfAFileThatCannotBeReadGiveDefaults();
    void everyReadSeesTheFileAfresh();

    void writeString_data();
    void writeString();
    void writeIntegerAndBool();
    void namesThatCannotBeReadBackAreRefused_data();
    void namesThatCannotBeReadBackAreRefused();
    void unusualNamesThatReadBackAreWritten();
    void writeKeepsPermissions();
    void newFileIsReadableByItsUserOnly();
    void failedWriteLeavesFileUntouched_data();
    void failedWriteLeavesFileUntouched();

    void eraseSection_data();
    void eraseSection();
    void eraseAndRewriteListsOnlyNewEntries();
    void eraseOfMissingSectionDoesNotWrite();

    void garbledFile_data();
    void garbledFile();
    void unownedBinaryLineSurvivesRoundTrip();
    void writesKeepTheFileEncoding_data();
    void writesKeepTheFileEncoding();

    void editMakesTheBytesOfWritesOneByOne_data();
    void editMakesTheBytesOfWritesOneByOne();
    void droppedEditLeavesTheFileAlone();
    void refusedNameLeavesTheEditAsItWas();
    void editOfAFileThatCannotBeReadIsRefused();

private:
    QString iniPath() const { return dir_->filePath(QStringLiteral("KORVEL.INI")); }

    std::unique_ptr<QTemporaryDir> dir_;
};

// QTest calls this before every test and every data row. Replacing dir_ deletes the previous
// folder with its files, so each row starts without a settings file.
void TstIniFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TstIniFile::readString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const QByteArray& file, const QString& section,
                        const QString& key, const QString& expected) {
        QTest::newRow(name) << file << section << key << expected;
    };
    // Most rows read key k of section S.
    const auto sk = [row](const char* name, const QByteArray& file, const QString& expected) {
        row(name, file, QStringLiteral("S"), QStringLiteral("k"), expected);
    };

    row("names ignore case", "[Sec]\nKey=Value\n", "sEC", "kEY", "Value");
    row("names and values trimmed", "  [ Sec ]  \n\t Key \t=  two words \t\n", "Sec", "Key",
        "two words");
    row("names asked for trimmed", "[Sec]\nKey=v\n", " Sec ", "\tKey ", "v");
    // Blanks around the value go first and then one matching pair of quotes, so blanks inside the
    // quotes survive.
    sk("double quotes removed", "[S]\nk=\"  quoted  \"\n", "  quoted  ");
    sk("single quotes removed", "[S]\nk='x'\n", "x");
    sk("one pair of quotes only", "[S]\nk=\"\"x\"\"\n", "\"x\"");
    sk("unmatched quotes kept", "[S]\nk=\"x'\n", "\"x'");
    // The single character is both first and last, but a pair needs two.
    sk("lone quote kept", "[S]\nk=\"\n", "\"");
    sk("empty value", "[S]\nk=\n", "");
    sk("value holds equals signs", "[S]\nk=a=b\n", "a=b");
    sk("comment is no key", "[S]\n;k=1\n", none);
    sk("indented comment is no key", "[S]\n  ;k=1\n", none);
    sk("line without equals is no key", "[S]\nk\n", none);
    sk("missing key", "[S]\nj=1\n", none);
    sk("missing section", "[T]\nk=1\n", none);
    sk("empty file", "", none);
    sk("key of the next section", "[S]\n[T]\nk=1\n", none);
    sk("key before any section", "k=1\n[S]\n", none);
    sk("first of duplicate keys", "[S]\nk=1\nK=2\n", "1");
    sk("first of duplicate sections", "[S]\nk=1\n[s]\nk=2\n", "1");
    sk("text after a section header", "[S] ; note\nk=1\n", "1");
    sk("header without its closing bracket", "[ S \nk=1\n", "1");
    // The name ends at the first "]", so this header names section S. The next row asks for "S]x"
    // and finds nothing.
    sk("first closing bracket ends the name", "[S]whoops]\nk=1\n", "1");
    row("name cut at the first closing bracket", "[S]x]\nk=1\n", "S]x", "k", none);
    sk("value cut at 1023 characters", "[S]\nk=" + QByteArray(1500, 'a'),
       QString(1023, QLatin1Char('a')));
    // The letter takes two bytes in UTF-8, so 1500 of them are 3000 bytes; a cut after 1023 bytes
    // would leave only about 511 characters.
    sk("cut counts characters, not bytes", "[S]\nk=" + QString(1500, QChar(0xe9)).toUtf8(),
       QString(1023, QChar(0xe9)));
    // The character after the 1022 letters takes two UTF-16 units, the 1023rd and 1024th. A plain
    // cut at 1023 would keep the first half alone, so the whole character is dropped and 1022
    // remain.
    sk("cut leaves no half of a surrogate pair",
       "[S]\nk=" + QByteArray(1022, 'a') + "\xF0\x9F\x98\x80", QString(1022, QLatin1Char('a')));
    // With its quotes the value has 1025 characters. They are removed before the cut, which then
    // finds exactly 1023 and takes nothing.
    sk("quotes do not count toward the cut", "[S]\nk=\"" + QByteArray(1023, 'a') + "\"",
       QString(1023, QLatin1Char('a')));
    sk("UTF-8 value", "[S]\nk=caf\xC3\xA9\n", QStringLiteral("caf\u00e9"));
    // E9 followed by a blank is not valid UTF-8, so the file is read as Windows-1252, in which 80
    // is the euro sign and 9C the oe ligature.
    sk("Windows-1252 value", "[S]\nk=Caf\xE9 \x80 \x9C\n",
       QStringLiteral("Caf\u00e9 \u20ac \u0153"));
    // The encoding is chosen for the whole file: the E9 in the line of j makes it Windows-1252, so
    // the bytes C3 A9 in k are two characters and not one.
    sk("Windows-1252 file holding UTF-8 bytes", "[S]\nk=caf\xC3\xA9\nj=\xE9\n",
       QStringLiteral("caf\u00c3\u00a9"));
    sk("byte-order mark", "\xEF\xBB\xBF[S]\nk=1\n", "1");
    sk("CR LF line breaks", "[S]\r\nk=1\r\n", "1");
    sk("CR line breaks", "[S]\rk=1\r", "1");
}

void TstIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    store(iniPath(), file);
    // A fresh IniFile on the stored bytes; "None" as the default shows where nothing was found.
    QCOMPARE(IniFile(iniPath()).readString(section, key, none), expected);
}

void TstIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("k=42") << 42;
    QTest::newRow("negative") << QByteArray("k=-42") << -42;
    QTest::newRow("plus sign") << QByteArray("k=+42") << 42;
    QTest::newRow("blanks around") << QByteArray("k=  12 ") << 12;
    QTest::newRow("quoted") << QByteArray("k=\"5\"") << 5;
    QTest::newRow("largest") << QByteArray("k=2147483647") << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied only afterwards.
    QTest::newRow("smallest") << QByteArray("k=-2147483648") << int(-2147483647 - 1);
    QTest::newRow("hexadecimal") << QByteArray("k=0x2") << 2;
    QTest::newRow("upper-case hexadecimal") << QByteArray("k=0XfF") << 255;
    QTest::newRow("hexadecimal zero") << QByteArray("k=0x0") << 0;
    // Hexadecimal numbers may fill all 32 bits and are taken as the bit pattern of an int, so
    // eight F digits give -1. One digit more, as in 0x100000000 below, is an overflow.
    QTest::newRow("hexadecimal 32-bit pattern") << QByteArray("k=0xFFFFFFFF") << -1;
    // From here on the text is no valid number or the key is missing, so the read gives the
    // default 7, a number that no valid row holds. A number must take up the whole value: "12abc"
    // does not read as 12.
    QTest::newRow("letters") << QByteArray("k=abc") << 7;
    QTest::newRow("digits then letters") << QByteArray("k=12abc") << 7;
    QTest::newRow("blank inside") << QByteArray("k=1 2") << 7;
    QTest::newRow("sign alone") << QByteArray("k=-") << 7;
    QTest::newRow("empty") << QByteArray("k=") << 7;
    QTest::newRow("overflow") << QByteArray("k=2147483648") << 7;
    QTest::newRow("negative overflow") << QByteArray("k=-2147483649") << 7;
    QTest::newRow("many digits") << QByteArray("k=99999999999999999999999") << 7;
    QTest::newRow("bare 0x") << QByteArray("k=0x") << 7;
    QTest::newRow("bad hexadecimal digit") << QByteArray("k=0x1g") << 7;
    QTest::newRow("signed hexadecimal") << QByteArray("k=-0x10") << 7;
    QTest::newRow("hexadecimal overflow") << QByteArray("k=0x100000000") << 7;
    QTest::newRow("missing key") << QByteArray("j=1") << 7;
}

void TstIniFile::readInteger() {
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    store(iniPath(), "[S]\n" + line + "\n");
    QCOMPARE(IniFile(iniPath()).readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), expected);
}

void TstIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // In the rows with a valid number the default is the opposite of the expected result, so a
    // read that merely returned its default would fail.
    QTest::newRow("1 is true") << QByteArray("k=1") << false << true;
    QTest::newRow("5 is true") << QByteArray("k=5") << false << true;
    QTest::newRow("-1 is true") << QByteArray("k=-1") << false << true;
    QTest::newRow("0 is false") << QByteArray("k=0") << true << false;
    QTest::newRow("0x0 is false") << QByteArray("k=0x0") << true << false;
    QTest::newRow("invalid gives default true") << QByteArray("k=abc") << true << true;
    QTest::newRow("invalid gives default false") << QByteArray("k=yes") << false << false;
    QTest::newRow("missing gives default") << QByteArray("j=0") << true << true;
}

void TstIniFile::readBool() {
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    store(iniPath(), "[S]\n" + line + "\n");
    QCOMPARE(IniFile(iniPath()).readBool(QStringLiteral("S"), QStringLiteral("k"), defaultValue),
             expected);
}

void TstIniFile::readSection_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char* name, const QByteArray& file, const QString& section,
                        const QStringList& expected) {
        QTest::newRow(name) << file << section << expected;
    };

    row("file order", "[S]\nb=\nA=\nc=1\n", "S", {"b", "A", "c"});
    row("stored spelling", "[OpenProject1Files]\n/Home/Ann/A.htm=\n", "openproject1files",
        {"/Home/Ann/A.htm"});
    row("lines without equals are no keys", "[S]\nx\n  y  \nz=\n/site/a.htm\n", "S", {"z"});
    // The last line has an equals sign but also a NUL, so it lists no key. bytes() is needed to
    // carry the NUL into the file.
    row("comments, blanks and binary lines left out", bytes("[S]\n;c=\n\n \t\nk=\n\0x=\n"), "S",
        {"k"});
    row("first of duplicate sections", "[S]\na=\n[T]\nt=\n[s]\nb=\n", "S", {"a"});
    row("missing section", "[T]\nt=\n", "S", {});

    // Long key lists are project file lists: none of them may be dropped.
    QByteArray longList = "[AllHTML]\n";
    QStringList entries;
    // The 3000 entries make a section of more than 130,000 bytes.
    for (int i = 0; i < 3000; ++i) {
        entries.append(QStringLiteral("pages\\section%1\\page-with-a-long-name.htm").arg(i));
        longList += entries.last().toUtf8() + "=\n";
    }
    row("no limit on the size of a key list", longList, "AllHTML", entries);
}

void TstIniFile::readSection() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QStringList, expected);
    store(iniPath(), file);
    QCOMPARE(IniFile(iniPath()).readSection(section), expected);
}

void TstIniFile::keyLinesCountEveryLine_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<qsizetype>>("lines");
    QTest::newRow("blank, comment and other lines count")
        << QByteArray("; list\n\n[AllHTML]\na.htm=\n;c=\nno key\n\nb.htm=\n")
        << QList<qsizetype>{4, 8};
    QTest::newRow("CR LF and lone CR breaks")
        << QByteArray("[AllHTML]\r\na=\r\rb=\r") << QList<qsizetype>{2, 4};
    QTest::newRow("byte order mark, the first section of the name")
        << QByteArray("\xEF\xBB\xBF[allhtml]\na=\n[AllHTML]\nb=\n") << QList<qsizetype>{2};
    QTest::newRow("missing section") << QByteArray("[NewHTML]\na=\n") << QList<qsizetype>{};
}

void TstIniFile::keyLinesCountEveryLine() {
    QFETCH(QByteArray, file);
    QFETCH(QList<qsizetype>, lines);
    const IniText text(file);
    QCOMPARE(text.keyLines(QStringLiteral("AllHTML")), lines);
    // Line numbers and keys are matched by position, which works only if both lists have the same
    // length.
    QCOMPARE(text.keyLines(QStringLiteral("AllHTML")).size(),
             text.keys(QStringLiteral("AllHTML")).size());
}

void TstIniFile::readsOfAFileThatCannotBeReadGiveDefaults() {
    // The first path does not exist; the second exists but is a folder, which cannot be read as a
    // file. Neither may make a read throw.
    for (const QString& path : {dir_->filePath(QStringLiteral("missing.ini")), dir_->path()}) {
        const IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), none), none);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 24), 24);
        QCOMPARE(ini.readSection(QStringLiteral("S")), QStringList());
    }
}

void TstIniFile::everyReadSeesTheFileAfresh() {
    IniFile ini(iniPath());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("mine"));
    // Changes the file behind the object's back; a copy kept from the write before would still
    // answer "mine".
    store(iniPath(), "[S]\nk=theirs\n");
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), none),
             QStringLiteral("theirs"));
}

void TstIniFile::writeString_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const auto row = [](const char* name, const QByteArray& before, const QString& section,
                        const QString& key, const QString& value, const QByteArray& after) {
        QTest::newRow(name) << before << section << key << value << after;
    };
    // Most rows write "new" to key k of section S.
    const auto sk = [row](const char* name, const QByteArray& before, const QByteArray& after) {
        row(name, before, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"), after);
    };

    // The line is rebuilt from the stored spelling of the key, so "KeY" stays although "key" was
    // asked for, while the indentation and the blanks around the equals sign go.
    row("replace keeps stored spelling and other lines", "; top\n[Sec]\n  KeY = old \nother=1\n",
        "SEC", "key", "new", "; top\n[Sec]\nKeY=new\nother=1\n");
    sk("replace keeps CR LF", "[S]\r\nk=1\r\nj=2\r\n", "[S]\r\nk=new\r\nj=2\r\n");
    // The replaced line had no break and gets none. A line added after such a last line, as in the
    // row for a=1 below, first closes the old line and then ends with a break of its own.
    sk("replace last line without break", "[S]\nk=1", "[S]\nk=new");
    sk("replace in first of duplicate sections", "[S]\nk=1\n[S]\nk=2\n", "[S]\nk=new\n[S]\nk=2\n");
    // A new key goes directly below the last key line and not to the end of the section, so the
    // comment and blank lines that follow stay below it.
    sk("new key before the trailing comments of its section", "[S]\na=1\n;note\n\n\n[T]\n",
       "[S]\na=1\nk=new\n;note\n\n\n[T]\n");
    // The bare line has no equals sign and is no key line, so the last key line is b=2 and the new
    // key goes above the bare line.
    sk("new key after the last key line", "[S]\na=1\n;c\nb=2\nbare\n;d\n",
       "[S]\na=1\n;c\nb=2\nk=new\nbare\n;d\n");
    sk("new key after a header followed by comments", "[S]\n;c\n[T]\n", "[S]\nk=new\n;c\n[T]\n");
    sk("new key beside a line without equals", "[S]\nk\n", "[S]\nk=new\nk\n");
    sk("new key in a section of only its header", "[S]\n[T]\n", "[S]\nk=new\n[T]\n");
    sk("new key after last line without break", "[S]\na=1", "[S]\na=1\nk=new\n");
    sk("new key in CR LF file", "[S]\r\na=1\r\n", "[S]\r\na=1\r\nk=new\r\n");
    sk("new key in first of duplicate sections", "[S]\na=1\n[S]\nk=2\n",
       "[S]\na=1\nk=new\n[S]\nk=2\n");
    sk("new section without a blank line", "[T]\nt=1\n", "[T]\nt=1\n[S]\nk=new\n");
    sk("new section after a trailing blank line", "[T]\nt=1\n\n", "[T]\nt=1\n\n[S]\nk=new\n");
    sk("new section after last line without break", "[T]\nt=1", "[T]\nt=1\n[S]\nk=new\n");
    sk("new section in CR LF file", "[T]\r\n", "[T]\r\n[S]\r\nk=new\r\n");
    // A null array makes the test store no file at all, while the empty literal in the next row
    // stores a file of zero bytes. Both must end with the same bytes.
    sk("new file", QByteArray(), "[S]\nk=new\n");
    sk("empty file", "", "[S]\nk=new\n");
    sk("byte-order mark kept", "\xEF\xBB\xBF[S]\nk=1\n", "\xEF\xBB\xBF[S]\nk=new\n");
    row("empty value", QByteArray(), "OpenProject1Files", "/home/ann/a.htm", "",
        "[OpenProject1Files]\n/home/ann/a.htm=\n");
    // Each break character becomes a blank of its own, so CR LF leaves two. Kept as they are, they
    // would split the value over several lines.
    row("CR and LF in value become blanks", "[S]\nk=1\nj=2\n", "S", "k", "a\r\nb\nc\rd",
        "[S]\nk=a  b c d\nj=2\n");
    row("NUL in value becomes a blank", "[S]\nk=1\n", "S", "k", QString::fromUtf8(bytes("a\0b")),
        "[S]\nk=a b\n");
    row("UTF-8 value", "[S]\nk=1\n", "S", "k", QStringLiteral("caf\u00e9"), "[S]\nk=caf\xC3\xA9\n");
    // The key is asked for in capitals and must match the stored small letters beyond ASCII too.
    // Only the value changes: the bytes E9 and E0 of the name stay.
    row("Windows-1252 key keeps its bytes", "[S]\nd\xE9j\xE0=1\n", "S",
        QStringLiteral("D\u00c9J\u00c0"), "new", "[S]\nd\xE9j\xE0=new\n");
}

void TstIniFile::writeString() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isNull()) {
        store(iniPath(), before);
    }
    IniFile ini(iniPath());
    ini.writeString(section, key, value);
    QCOMPARE(contents(iniPath()), after);
    // The value must read back as given, apart from the line breaks and NULs that writing turned
    // into blanks.
    QCOMPARE(ini.readString(section, key, none),
             QString(value).replace(QRegularExpression(QStringLiteral("[\\r\\n\\0]")),
                                    QStringLiteral(" ")));
    // Hidden files are listed as well, so a temporary file left by the write would show up here.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KORVEL.INI")});
}

void TstIniFile::writeIntegerAndBool() {
    store(iniPath(), "[VovAzadadi]\nWordWrap=5\n");
    IniFile ini(iniPath());
    const QString section = QStringLiteral("VovAzadadi");
    // The 5 reads as true and goes back as 1: a bool is written as 1 or 0, whatever number stood
    // there.
    ini.writeBool(section, QStringLiteral("WordWrap"),
                  ini.readBool(section, QStringLiteral("WordWrap"), false));
    ini.writeBool(section, QStringLiteral("URLDialog"), false);
    ini.writeInteger(section, QStringLiteral("OFFSETX"), -5);
    QCOMPARE(contents(iniPath()),
             QByteArray("[VovAzadadi]\nWordWrap=1\nURLDialog=0\nOFFSETX=-5\n"));
}

void TstIniFile::namesThatCannotBeReadBackAreRefused_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<IniNameError::Kind>("refused");
    const auto key = [](const char* name, const QString& key) {
        QTest::newRow(name) << QStringLiteral("AllHTML") << key << IniNameError::Kind::Key;
    };
    const auto section = [](const char* name, const QString& section) {
        QTest::newRow(name) << section << QStringLiteral("k") << IniNameError::Kind::Section;
    };

    // Each name in this table would come back as something else. This one would read as key "a"
    // with the value "b.htm=", the next two as a comment and a header, and those with outer blanks
    // would come back trimmed.
    key("key holding equals", QStringLiteral("a=b.htm"));
    key("key opening with a semicolon", QStringLiteral(";draft.htm"));
    key("key opening with a bracket", QStringLiteral("[x].htm"));
    key("key opening with a blank", QStringLiteral(" x.htm"));
    key("key ending with a blank", QStringLiteral("x.htm "));
    key("key ending with a tab", QStringLiteral("x.htm\t"));
    // Written out, the line break would open a section T in the middle of the file.
    key("key holding LF", QStringLiteral("a\n[T]"));
    key("key holding CR", QStringLiteral("a\rb"));
    key("key holding NUL", QString::fromUtf8(bytes("a\0b")));
    // Half a pair is no character and has no UTF-8 form, so it could not come back from the file.
    key("key holding half a surrogate pair", QString(QChar(0xd800)) + u'x');
    // As a header this would end at its first bracket and name section "a".
    section("section holding a closing bracket", QStringLiteral("a]b"));
    section("section opening with a blank", QStringLiteral(" S"));
    section("section ending with a blank", QStringLiteral("S "));
    section("section holding LF", QStringLiteral("S\n[T]"));
}

void TstIniFile::namesThatCannotBeReadBackAreRefused() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(IniNameError::Kind, refused);
    const QByteArray before = "[AllHTML]\nindex.htm=\n";
    store(iniPath(), before);
    IniFile ini(iniPath());
    const QString name = refused == IniNameError::Kind::Key ? key : section;
    // The second round shows that a refusal leaves nothing behind in the object: the same call is
    // refused again in the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ini.writeString(section, key, QString());
            QFAIL("the write was not refused");
        } catch (const IniNameError& error) {
            QCOMPARE(error.kind(), refused);
            QCOMPARE(error.name(), name);
            QCOMPARE(error.path(), iniPath());
            // The blank line after the path sets a refused name apart from a failed write, whose
            // message ends with the path, as failedWriteLeavesFileUntouched() checks.
            QVERIFY(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("Unable to write to ") + iniPath() +
                                    QStringLiteral("\n\n")));
        }
    }
    // A caller that catches only IniWriteError must get the refusal too, here by way of
    // writeBool().
    QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.writeBool(section, key, true));
    QCOMPARE(contents(iniPath()), before);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KORVEL.INI")});
}

void TstIniFile::unusualNamesThatReadBackAreWritten() {
    // The counterpart to the refused names: "]" matters only in a section's name, "=" only in a
    // key, and ";" and "[" only where a key begins. Empty names are allowed too and stand in the
    // file as "=v" and "[]".
    const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("S"), QStringLiteral("a]b.htm")},
        {QStringLiteral("S"), QStringLiteral("x;y [z].htm")},
        {QStringLiteral("S"), QString()},
        {QStringLiteral("[a"), QStringLiteral("k")},
        {QStringLiteral(";a=b"), QStringLiteral("k")},
        {QString(), QStringLiteral("k")},
        {QStringLiteral("S"), QStringLiteral("caf\u00e9 \u20ac \U0001F600")},
        // Found by fuzzing: a key opening with U+FEFF, which only the first line of a file
        // reads as a byte-order mark.
        {QStringLiteral("S"), QStringLiteral("\ufeff[x].htm")},
    };
    // All names go into one file, so each must also be found beside those written before it.
    IniFile ini(iniPath());
    for (const auto& [section, key] : names) {
        ini.writeString(section, key, QStringLiteral("v"));
        QCOMPARE(ini.readString(section, key, none), QStringLiteral("v"));
        QVERIFY(ini.readSection(section).contains(key));
    }
}

// Settings hold FTP accounts and the user's folders: nobody else reads them.
void TstIniFile::newFileIsReadableByItsUserOnly() {
    IniFile(iniPath()).writeString(u"VovAzadadi"_qs, u"Version"_qs, u"Beta 3c"_qs);
    // The user bits repeat the owner's rights for the current user and are masked out; what is
    // left must be read and write for the owner alone.
    QCOMPARE(QFile::permissions(iniPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TstIniFile::writeKeepsPermissions() {
    store(iniPath(), "[S]\nk=1\n");
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(iniPath(), permissions));
    // Read back instead of using the constant above, because Qt also reports the current user's
    // rights, which were not in the value set.
    const QFileDevice::Permissions before = QFile::permissions(iniPath());
    IniFile(iniPath()).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    QCOMPARE(QFile::permissions(iniPath()), before);
}

void TstIniFile::failedWriteLeavesFileUntouched_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<bool>("edit");
    // Every obstacle is tried twice, with a single write through IniFile and with two writes
    // committed together by IniEdit.
    for (const bool edit : {false, true}) {
        const auto row = [edit](const char* name, Obstacle obstacle) {
            QTest::addRow("%s%s", name, edit ? ", one edit" : "") << obstacle << edit;
        };
        row("missing directory", Obstacle::MissingDirectory);
        row("directory is a file", Obstacle::DirectoryIsAFile);
        row("target is a directory", Obstacle::TargetIsADirectory);
        row("read-only directory", Obstacle::ReadOnlyDirectory);
        row("full disk", Obstacle::FullDisk);
    }
}

void TstIniFile::failedWriteLeavesFileUntouched() {
    QFETCH(Obstacle, obstacle);
    QFETCH(bool, edit);
    const QByteArray old = "[S]\nk=old\n";
    QString path = iniPath();
    QString value = QStringLiteral("new");
    // Declared out here so that the limit outlasts the switch and covers the write; it is lifted
    // by reset() below.
    std::unique_ptr<korvel::test::FileSizeLimit> limit;
    switch (obstacle) {
    case Obstacle::MissingDirectory:
        path = dir_->filePath(QStringLiteral("missing/KORVEL.INI"));
        break;
    case Obstacle::DirectoryIsAFile:
        store(iniPath(), old);
        // The settings file itself stands where a folder is needed, so nothing can be created
        // below it.
        path = iniPath() + QStringLiteral("/KORVEL.INI");
        break;
    case Obstacle::TargetIsADirectory:
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("KORVEL.INI")));
        break;
    case Obstacle::ReadOnlyDirectory:
        // The super-user may write in a read-only folder, so there would be no obstacle to test.
        if (geteuid() == 0) {
            QSKIP("Permissions do not bind the super-user");
        }
        store(iniPath(), old);
        QVERIFY(
            QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case Obstacle::FullDisk:
        store(iniPath(), old);
        // 65,536 characters against a limit of 4096 bytes, so the new contents cannot be written
        // in full.
        value = QString(64 * 1024, QLatin1Char('x'));
        limit = std::make_unique<korvel::test::FileSizeLimit>(4096);
        break;
    }

    QString message;
    QString reportedPath;
    try {
        if (edit) {
            // The constructor belongs inside the try block: for a folder at the path it already
            // throws, as editOfAFileThatCannotBeReadIsRefused() shows, and not commit().
            IniEdit ini(path);
            ini.writeString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("1"));
            ini.writeString(QStringLiteral("S"), QStringLiteral("k"), value);
            ini.commit();
        } else {
            IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("k"), value);
        }
    } catch (const IniWriteError& error) {
        message = QString::fromUtf8(error.what());
        reportedPath = error.path();
    }
    // The limit and the folder's permissions are restored before the checks, because a failing
    // check returns at once and a read-only folder could not be cleared away.
    limit.reset();
    QFile::setPermissions(dir_->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // If nothing was thrown, message is still empty and this fails, so a write that wrongly
    // succeeds is caught here.
    QCOMPARE(message, QStringLiteral("Unable to write to ") + path);
    QCOMPARE(reportedPath, path);
    const QStringList left =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Nothing but the settings file may be left, no temporary file and no folder created on the
    // way.
    QCOMPARE(left, obstacle == Obstacle::MissingDirectory
                       ? QStringList()
                       : QStringList{QStringLiteral("KORVEL.INI")});
    if (obstacle == Obstacle::TargetIsADirectory) {
        QVERIFY(QFileInfo(iniPath()).isDir());
    } else if (obstacle != Obstacle::MissingDirectory) {
        QCOMPARE(contents(iniPath()), old);
    }
}

void TstIniFile::eraseSection_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const auto row = [](const char* name, const QByteArray& before, const QByteArray& after) {
        QTest::newRow(name) << before << after;
    };

    row("section with its keys and blank lines", "[A]\na=1\n\n[S]\nk=1\nbare\n\n[B]\nb=1\n",
        "[A]\na=1\n\n[B]\nb=1\n");
    // Key lines and blank lines go, while comments stay in place with their indentation and their
    // own break, here a CR LF in a file of LF lines.
    row("comments inside the section stay", "[A]\n[S]\n; about S\nk=1\n  ;c=2\r\n\n[B]\n",
        "[A]\n; about S\n  ;c=2\r\n[B]\n");
    // The blank line above the header belongs to section A and stays.
    row("last section", "[A]\na=1\n\n[s]\nk=1", "[A]\na=1\n\n");
    row("every section of the name", "[S]\nx=\n[A]\na=\n[s]\ny=\n", "[A]\na=\n");
    // A header without its closing bracket still opens a section, so the erase stops there and T
    // keeps its key.
    row("unclosed header ends the section", "[S]\nk=1\n[T\nt=1\n", "[T\nt=1\n");
    row("unclosed header of the section", "[A]\n[S\nk=1\n", "[A]\n");
    // The mark belongs to the file and not to the erased header, so it ends up in front of the
    // next one.
    row("first section after a byte-order mark", "\xEF\xBB\xBF[S]\r\nk=1\r\n[A]\r\n",
        "\xEF\xBB\xBF[A]\r\n");
}

void TstIniFile::eraseSection() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    store(iniPath(), before);
    IniFile(iniPath()).eraseSection(QStringLiteral("S"));
    QCOMPARE(contents(iniPath()), after);
}

void TstIniFile::eraseAndRewriteListsOnlyNewEntries() {
    // The section occurs twice in different case. If the erase took only the first, the write
    // would land in the second and /b.htm would be listed again.
    store(iniPath(), "[OpenProject1Files]\n/a.htm=\n[VovAzadadi]\nWidth=400\n"
                     "[openproject1files]\n/b.htm=\n");
    IniFile ini(iniPath());
    const QString section = QStringLiteral("OpenProject1Files");
    ini.eraseSection(section);
    ini.writeString(section, QStringLiteral("/c.htm"), QString());
    QCOMPARE(ini.readSection(section), QStringList{QStringLiteral("/c.htm")});
    QCOMPARE(ini.readInteger(QStringLiteral("VovAzadadi"), QStringLiteral("Width"), 0), 400);
}

void TstIniFile::eraseOfMissingSectionDoesNotWrite() {
    store(iniPath(), "[A]\na=1\n");
    // A time far in the past, which any write would replace with the present one. Comparing bytes
    // alone would miss a rewrite with the same contents.
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    IniFile(iniPath()).eraseSection(QStringLiteral("S"));
    QCOMPARE(QFileInfo(iniPath()).lastModified(), stamp);
    QCOMPARE(contents(iniPath()), QByteArray("[A]\na=1\n"));

    const QString nowhere = dir_->filePath(QStringLiteral("missing/KORVEL.INI"));
    IniFile(nowhere).eraseSection(QStringLiteral("S"));
    // Erasing from a missing file must neither throw nor create it.
    QVERIFY(!QFileInfo::exists(nowhere));

    if (geteuid() != 0) {
        QVERIFY(
            QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // In a read-only folder a write would throw, so passing this line shows that none was
        // attempted.
        IniFile(iniPath()).eraseSection(QStringLiteral("S"));
        QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
    }
}

void TstIniFile::garbledFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("after");
    // Each row reads key k and the key list of a section, then writes "new" to k.
    const auto row = [](const char* name, const QByteArray& before, const QString& section,
                        const QString& read, const QStringList& keys, const QByteArray& after) {
        QTest::newRow(name) << before << section << read << keys << after;
    };

    const QByteArray binary = bytes("\x01\xFF\xFE\x80\x7Fgarbage\x02");
    row("binary bytes", "[A]\n" + binary + "\nk=1\n", "A", "1", {"k"},
        "[A]\n" + binary + "\nk=new\n");
    // The NUL is part of this line's name, so it is not key k. Both the read and the write must
    // pass over it to the line k=1.
    const QByteArray nul = bytes("k\0=0\n");
    row("NUL bytes", "[A]\n" + nul + "k=1\n", "A", "1", {"k"}, "[A]\n" + nul + "k=new\n");
    // The limit of 1023 characters is for values handed out by a read. The line itself, over a
    // million bytes, must survive a write to another key in full.
    const QByteArray huge = "x=" + QByteArray(1 << 20, 'y');
    row("1 MB line", "[A]\n" + huge + "\nk=1\n", "A", "1", {"x", "k"},
        "[A]\n" + huge + "\nk=new\n");
    const QByteArray hugeName(1 << 20, '\xFF');
    row("1 MB line without a break", "[A]\n" + hugeName, "A", none, {}, "[A]\nk=new\n" + hugeName);
    row("section before an unclosed header", "[A]\nk=1\n[B\nk=2\n", "A", "1", {"k"},
        "[A]\nk=new\n[B\nk=2\n");
    row("unclosed header names its section", "[A]\nk=1\n[B\nk=2\n", "B", "2", {"k"},
        "[A]\nk=1\n[B\nk=new\n");
    // The damaged header still ends section A but names nothing, so k=2 belongs to no section that
    // can be asked for. Writing to B therefore adds a new section at the end.
    row("header with NUL names no section", bytes("[A]\nk=1\n[B\0]\nk=2\n"), "B", none, {},
        bytes("[A]\nk=1\n[B\0]\nk=2\n[B]\nk=new\n"));
    // Even a lone bracket begins a section, and being the last line it keeps its missing break.
    row("bracket alone at the end", "[A]\nk=1\n[", "A", "1", {"k"}, "[A]\nk=new\n[");
    // Only the first section of the name counts, also for writing: k exists in the second, yet the
    // read finds nothing and the write adds it to the first.
    row("duplicate sections", "[A]\nj=1\n[a]\nk=2\n", "A", none, {"j"},
        "[A]\nj=1\nk=new\n[a]\nk=2\n");
    // Neither E9 before a blank nor C3 before the line break is valid UTF-8, so both are read as
    // Windows-1252 characters.
    row("invalid UTF-8", "[A]\nk=caf\xE9 \xC3\n", "A", QStringLiteral("caf\u00e9 \u00c3"), {"k"},
        "[A]\nk=new\n");
}

void TstIniFile::garbledFile() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, read);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, after);
    store(iniPath(), before);
    IniFile ini(iniPath());
    QCOMPARE(ini.readString(section, QStringLiteral("k"), none), read);
    QCOMPARE(ini.readSection(section), keys);
    ini.writeString(section, QStringLiteral("k"), QStringLiteral("new"));
    QCOMPARE(contents(iniPath()), after);
    QCOMPARE(ini.readString(section, QStringLiteral("k"), none), QStringLiteral("new"));
}

void TstIniFile::unownedBinaryLineSurvivesRoundTrip() {
    // The line has an equals sign but also a NUL, so it is no key line. That is why FontName is
    // added above it, directly below Width.
    const QByteArray binary = bytes("\x00\xFF\x01\x80\xFE=\x7F junk \xC3");
    store(iniPath(),
          "[VovAzadadi]\r\nWidth=400\r\n" + binary + "\r\n[Browsers]\r\nRunNetscape=0\r\n");
    IniFile ini(iniPath());
    ini.writeInteger(QStringLiteral("VovAzadadi"), QStringLiteral("Width"), 508);
    ini.writeString(QStringLiteral("VovAzadadi"), QStringLiteral("FontName"),
                    QStringLiteral("Arial"));
    ini.writeBool(QStringLiteral("Browsers"), QStringLiteral("RunNetscape"), true);
    ini.writeString(QStringLiteral("OpenProject1Files"), QStringLiteral("/a.htm"), QString());
    // Takes back the section just written; the file must then look as if it had never been there.
    ini.eraseSection(QStringLiteral("OpenProject1Files"));
    QCOMPARE(contents(iniPath()), "[VovAzadadi]\r\nWidth=508\r\nFontName=Arial\r\n" + binary +
                                      "\r\n[Browsers]\r\nRunNetscape=1\r\n");
}

void TstIniFile::writesKeepTheFileEncoding_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const auto row = [](const char* name, const QByteArray& before, const QString& key,
                        const QString& value, const QByteArray& after) {
        QTest::newRow(name) << before << key << value << after;
    };
    // Each row writes one key of [UserDefined] and reads every key back; a null value erases
    // [S] instead.
    const QByteArray hint = "[UserDefined]\r\nHint1=Caf\xE9 \x80\r\n";
    row("Windows-1252 file stays Windows-1252", hint + ";\xFF\x81\r\n", "Hint2",
        QStringLiteral("D\u00e9j\u00e0 \u20ac"), hint + "Hint2=D\xE9j\xE0 \x80\r\n;\xFF\x81\r\n");
    // The characters have no Windows-1252 form, so the whole file is converted and not just the
    // new line: E9 becomes C3 A9, 80 becomes E2 82 AC, and in the comment FF becomes C3 BF and 81
    // becomes C2 81.
    row("value Windows-1252 cannot hold turns the file to UTF-8", hint + ";\xFF\x81\r\n", "Hint2",
        QStringLiteral("\u65e5\u672c"),
        "[UserDefined]\r\nHint1=Caf\xC3\xA9 \xE2\x82\xAC\r\nHint2=\xE6\x97\xA5\xE6\x9C\xAC\r\n"
        ";\xC3\xBF\xC2\x81\r\n");
    row("key Windows-1252 cannot hold turns the file to UTF-8", hint, QStringLiteral("\u0101.htm"),
        QString(), "[UserDefined]\r\nHint1=Caf\xC3\xA9 \xE2\x82\xAC\r\n\xC4\x81.htm=\r\n");
    row("UTF-8 file stays UTF-8", "[UserDefined]\nHint1=Caf\xC3\xA9\n", "Hint1",
        QStringLiteral("\u20ac"), "[UserDefined]\nHint1=\xE2\x82\xAC\n");
    // Plain ASCII is the same in both encodings, so the file gives no hint and the first other
    // character is written as UTF-8.
    row("ASCII file takes UTF-8", "[UserDefined]\n", "Hint1", QStringLiteral("\u00e9"),
        "[UserDefined]\nHint1=\xC3\xA9\n");
    // Windows-1252 text that happens to be valid UTF-8 must not be read as UTF-8 once the
    // bytes that told the encoding are gone.
    row("value that would read as UTF-8", "[UserDefined]\nHint1=\xE9\n", "Hint1",
        QStringLiteral("\u00c3\u00a9"), "[UserDefined]\nHint1=\xC3\x83\xC2\xA9\n");
    // The E9 in S is what marks the file as Windows-1252. Without it the bytes C3 A9 would read as
    // one character, so the erase rewrites them as C3 83 C2 A9, which still read as the two
    // characters they were.
    row("erase that would leave UTF-8", "[UserDefined]\nHint1=\xC3\xA9\n[S]\nk=\xE9\n", QString(),
        QString(), "[UserDefined]\nHint1=\xC3\x83\xC2\xA9\n");
}

void TstIniFile::writesKeepTheFileEncoding() {
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    store(iniPath(), before);
    IniFile ini(iniPath());
    const QString section = QStringLiteral("UserDefined");
    QMap<QString, QString> values;
    // Taken before the change, so that the loop at the end can show that every value reads the
    // same even where its bytes were converted.
    for (const QString& name : ini.readSection(section)) {
        values[name] = ini.readString(section, name, none);
    }
    // A null key marks the rows that erase; an empty key would be a name that can be written.
    if (key.isNull()) {
        ini.eraseSection(QStringLiteral("S"));
    } else {
        ini.writeString(section, key, value);
        values[key] = value;
    }
    QCOMPARE(contents(iniPath()), after);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QCOMPARE(ini.readString(section, it.key(), none), it.value());
    }
}

namespace {

/// One call of a table row: "section|key|value" writes, "section" alone erases.
void apply(IniAccess& ini, const QString& call) {
    const QStringList parts = call.split(u'|');
    // Splitting keeps empty parts, so "S|k|" has three and writes an empty value, while "S" has
    // one and erases.
    if (parts.size() == 1) {
        ini.eraseSection(parts[0]);
    } else {
        ini.writeString(parts[0], parts[1], parts[2]);
    }
}

/// What the call's section and key read as.
QString readBack(const IniAccess& ini, const QString& call) {
    // Gives the keys and the value in one string: after "S|b|2" on a section holding a=1 it is
    // "a,b;2". A call that erases has no second part, so value(1) gives an empty key name.
    const QStringList parts = call.split(u'|');
    return ini.readSection(parts[0]).join(u',') + u';' +
           ini.readString(parts[0], parts.value(1), none);
}

// Calls that write count pages into one section; the closing bar gives each an empty value.
QStringList fileList(const char* prefix, int count) {
    QStringList calls;
    for (int i = 0; i < count; ++i) {
        calls << QStringLiteral("%1|pages\\page%2.htm|").arg(QLatin1String(prefix)).arg(i);
    }
    return calls;
}

} // namespace

void TstIniFile::editMakesTheBytesOfWritesOneByOne_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("calls");
    const auto row = [](const char* name, const QByteArray& before, const QStringList& calls) {
        QTest::newRow(name) << before << calls;
    };

    QByteArray list = "; the project\r\n[AllHTML]\r\n";
    for (int i = 0; i < 100; ++i) {
        list += "pages\\page" + QByteArray::number(i) + ".htm=\r\n";
    }
    list += "; its end\r\n[NewHTML]\r\npages\\page7.htm=\r\n";
    QStringList removal{"NewHTML", "AllHTML"};
    removal += fileList("AllHTML", 100);
    // The two erasing calls come first, so page 7 stands at index 2 + 7. The row thus writes back
    // 99 of the 100 pages, as when one is taken out of the list.
    removal.removeAt(2 + 7);
    row("a long list erased and written back", list, removal);
    row("settings written at shut-down",
        "[VovAzadadi]\nWidth=400\n\n[OpenProject1Files]\n/a.htm=\n/b.htm=\n",
        {"VovAzadadi|Version|Beta 3c", "VovAzadadi|Width|508", "UserDefined|Hint1|Mine",
         "OpenProject1Files", "OpenProject1Files|/b.htm|", "OpenProject1Files|/c.htm|",
         "Korvel|HTMLColors|1"});
    // Erasing alone must not create a file, neither with the single calls nor on commit.
    row("no file, erases only", QByteArray(), {"OpenProject1Files", "AllHTML"});
    row("no file", QByteArray(), {"S|k|1", "S|j|2", "T|k|3", "S|k|4", "S", "S|k|5"});
    row("last line without a break", "[S]\na=1", {"S|b|2", "T|c|3", "S|d|4"});
    row("comments close the sections", "[S]\na=1\n;c\n\n[T]\n;d",
        {"S|b|2", "T|e|3", "T", "S|f|4", "T|g|5"});
    row("duplicate sections", "[S]\na=1\n[T]\n[s]\nb=2\n", {"S|b|3", "S", "s|c|4", "S|a|5"});
    row("header with NUL bytes", QByteArray("[A]\nk=1\n[B\0]\nk=2\n", 18),
        {"B|k|3", "A|j|4", "A", "B|j|5"});
    row("byte-order mark", "\xEF\xBB\xBF[S]\r\nk=1\r\n[T]\r\nt=1\r\n", {"S", "T|u|2", "S|k|3"});
    // Case folding makes the Kelvin sign U+212A equal to k and the long s U+017F equal to s, while
    // the sharp s matches "ss" only under full folding. U+10400 and U+10428 are the two cases of
    // one letter outside the 16-bit range. The edit must decide each of these as the single writes
    // do.
    row("keys compared as reads compare them", "[S]\n\u212A=1\n\u017F=2\n\xC3\x9F=3\n",
        {"S|k|4", "S|s|5", "S|ss|6", "S|\U00010400|7", "S|\U00010428|8"});
    // A new line ending in a lone CR directly above the empty LF line would read together with it
    // as a single CR LF, and the empty line would be lost.
    row("CR breaks with an empty LF line after the last key", "[S]\ra=1\r\n\n;c\r",
        {"S|b|2", "S|c|3", "T|d|4", "S|e|5"});
    // The encoding changes halfway: the E9 in j keeps the file Windows-1252 while k is
    // overwritten, the third value forces UTF-8, and the fourth must then be written as UTF-8 too.
    row("Windows-1252 file", "[S]\r\nk=Caf\xE9\r\n",
        {"S|j|D\u00e9j\u00e0", "S|k|\u00c3\u00a9", "S|i|\u65e5", "S|h|\u00e9"});
    // The erase removes the only byte that marked the file as Windows-1252, so the later writes in
    // the same edit have to follow the encoding the text has by then.
    row("Windows-1252 section erased", "[S]\nk=\xC3\xA9\n[T]\nk=\xE9\n",
        {"T", "S|j|\u00e9", "T|k|\u00e9"});
    row("Windows-1252 value written over", "[S]\nk=\xC3\xA9\nj=\xE9\n", {"S|j|x", "S|i|\u00e9"});
    row("line breaks in values", "[S]\nk=1\n", {"S|k|a\r\nb", "S|j|c\rd"});
}

void TstIniFile::editMakesTheBytesOfWritesOneByOne() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, calls);
    // Two files with the same start: one is rewritten by every call, the other only by commit().
    const QString editPath = dir_->filePath(QStringLiteral("edit.ini"));
    if (!before.isNull()) {
        store(iniPath(), before);
        store(editPath, before);
    }
    IniFile file(iniPath());
    IniEdit edit(editPath);
    for (const QString& call : calls) {
        apply(file, call);
        apply(edit, call);
        // Reads through the edit must already see its uncommitted changes, exactly as reads of the
        // other file see the written ones.
        QCOMPARE(readBack(edit, call), readBack(file, call));
    }
    // Up to here the edit may not have touched the disk, nor created a file where there was none.
    QCOMPARE(QFileInfo::exists(editPath), !before.isNull());
    QCOMPARE(contents(editPath), before);
    edit.commit();
    // Checked apart from the bytes, because contents() gives the same for a missing file as for an
    // empty one.
    QCOMPARE(QFileInfo::exists(editPath), QFileInfo::exists(iniPath()));
    QCOMPARE(contents(editPath), contents(iniPath()));
}

void TstIniFile::droppedEditLeavesTheFileAlone() {
    const QByteArray before = "[S]\nk=1\n";
    store(iniPath(), before);
    {
        IniEdit edit(iniPath());
        edit.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        edit.eraseSection(QStringLiteral("S"));
        edit.writeString(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("3"));
        // Reads within the edit see the pending changes, although the file never receives them.
        QCOMPARE(edit.readString(QStringLiteral("T"), QStringLiteral("t"), none),
                 QStringLiteral("3"));
        QCOMPARE(edit.readSection(QStringLiteral("S")), QStringList());
    }
    // The edit has ended without commit(), and its end must not write anything.
    QCOMPARE(contents(iniPath()), before);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KORVEL.INI")});
}

void TstIniFile::refusedNameLeavesTheEditAsItWas() {
    store(iniPath(), "[AllHTML]\nindex.htm=\n");
    IniEdit edit(iniPath());
    edit.writeString(QStringLiteral("AllHTML"), QStringLiteral("a.htm"), QString());
    QVERIFY_THROWS_EXCEPTION(
        IniNameError, edit.writeString(QStringLiteral("AllHTML"), QStringLiteral("b=c.htm"), {}));
    QVERIFY_THROWS_EXCEPTION(
        IniNameError, edit.writeString(QStringLiteral("All]HTML"), QStringLiteral("d.htm"), {}));
    // The edit stays usable after the two refusals: a.htm from before them and e.htm from after
    // them are both committed, and nothing of the refused names is.
    edit.writeString(QStringLiteral("AllHTML"), QStringLiteral("e.htm"), QString());
    edit.commit();
    QCOMPARE(contents(iniPath()), QByteArray("[AllHTML]\nindex.htm=\na.htm=\ne.htm=\n"));
}

void TstIniFile::editOfAFileThatCannotBeReadIsRefused() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("KORVEL.INI")));
    // The braces matter: with round brackets the macro's statement would declare a function named
    // iniPath and construct nothing. A missing file is a valid start for an edit, but something
    // that exists and cannot be read is not.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, IniEdit{iniPath()});
    QVERIFY(QFileInfo(iniPath()).isDir());
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_ini_file.moc"
