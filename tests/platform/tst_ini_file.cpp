#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/ini_file.h"

using korvel::IniFile;
using korvel::IniWriteError;

namespace {

const QString none = QStringLiteral("None");

/// The bytes of a literal, NUL bytes included.
template <qsizetype N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void store(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

/// Lowers the largest file this process may write, as a full disk would, until destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

enum class Obstacle {
    MissingDirectory,
    DirectoryIsAFile,
    TargetIsADirectory,
    ReadOnlyDirectory,
    FullDisk,
};

} // namespace

Q_DECLARE_METATYPE(Obstacle)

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
    void readsOfAFileThatCannotBeReadGiveDefaults();
    void everyReadSeesTheFileAfresh();

    void writeString_data();
    void writeString();
    void writeIntegerAndBool();
    void writeKeepsPermissions();
    void failedWriteLeavesFileUntouched_data();
    void failedWriteLeavesFileUntouched();

    void eraseSection_data();
    void eraseSection();
    void eraseAndRewriteListsOnlyNewEntries();
    void eraseOfMissingSectionDoesNotWrite();

    void garbledFile_data();
    void garbledFile();
    void unownedBinaryLineSurvivesRoundTrip();

private:
    QString iniPath() const { return dir_->filePath(QStringLiteral("KORVEL.INI")); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TstIniFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TstIniFile::readString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray sk = "[S]\nk=";
    QTest::newRow("names ignore case") << QByteArray("[Sec]\nKey=Value\n") << "sEC"
                                       << "kEY"
                                       << "Value";
    QTest::newRow("names and values trimmed")
        << QByteArray("  [ Sec ]  \n\t Key \t=  two words \t\n") << "Sec"
        << "Key"
        << "two words";
    QTest::newRow("names asked for trimmed") << QByteArray("[Sec]\nKey=v\n") << " Sec "
                                             << "\tKey "
                                             << "v";
    QTest::newRow("double quotes removed") << sk + "\"  quoted  \"\n"
                                           << "S"
                                           << "k"
                                           << "  quoted  ";
    QTest::newRow("single quotes removed") << sk + "'x'\n"
                                           << "S"
                                           << "k"
                                           << "x";
    QTest::newRow("one pair of quotes only") << sk + "\"\"x\"\"\n"
                                             << "S"
                                             << "k"
                                             << "\"x\"";
    QTest::newRow("unmatched quotes kept") << sk + "\"x'\n"
                                           << "S"
                                           << "k"
                                           << "\"x'";
    QTest::newRow("lone quote kept") << sk + "\"\n"
                                     << "S"
                                     << "k"
                                     << "\"";
    QTest::newRow("empty value") << sk + "\n"
                                 << "S"
                                 << "k"
                                 << "";
    QTest::newRow("value holds equals signs") << sk + "a=b\n"
                                              << "S"
                                              << "k"
                                              << "a=b";
    QTest::newRow("comment is no key") << QByteArray("[S]\n;k=1\n") << "S"
                                       << "k" << none;
    QTest::newRow("indented comment is no key") << QByteArray("[S]\n  ;k=1\n") << "S"
                                                << "k" << none;
    QTest::newRow("line without equals is a key") << QByteArray("[S]\nk\n") << "S"
                                                  << "k"
                                                  << "";
    QTest::newRow("missing key") << QByteArray("[S]\nj=1\n") << "S"
                                 << "k" << none;
    QTest::newRow("missing section") << QByteArray("[T]\nk=1\n") << "S"
                                     << "k" << none;
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "k" << none;
    QTest::newRow("key of the next section") << QByteArray("[S]\n[T]\nk=1\n") << "S"
                                             << "k" << none;
    QTest::newRow("key before any section") << QByteArray("k=1\n[S]\n") << "S"
                                            << "k" << none;
    QTest::newRow("first of duplicate keys") << sk + "1\nK=2\n"
                                             << "S"
                                             << "k"
                                             << "1";
    QTest::newRow("first of duplicate sections") << sk + "1\n[s]\nk=2\n"
                                                 << "S"
                                                 << "k"
                                                 << "1";
    QTest::newRow("text after a section header") << QByteArray("[S] ; note\nk=1\n") << "S"
                                                 << "k"
                                                 << "1";
    QTest::newRow("value cut at 1023 characters") << sk + QByteArray(1500, 'a') + "\n"
                                                  << "S"
                                                  << "k" << QString(1023, QLatin1Char('a'));
    QTest::newRow("cut counts characters, not bytes")
        << sk + QString(1500, QChar(0xe9)).toUtf8() << "S"
        << "k" << QString(1023, QChar(0xe9));
    QTest::newRow("cut leaves no half of a surrogate pair")
        << sk + QByteArray(1022, 'a') + "\xF0\x9F\x98\x80"
        << "S"
        << "k" << QString(1022, QLatin1Char('a'));
    QTest::newRow("quotes do not count toward the cut")
        << sk + "\"" + QByteArray(1023, 'a') + "\"\n"
        << "S"
        << "k" << QString(1023, QLatin1Char('a'));
    QTest::newRow("UTF-8 value") << sk + "caf\xC3\xA9\n"
                                 << "S"
                                 << "k" << QStringLiteral("caf\u00e9");
    QTest::newRow("Latin-1 value") << sk + "caf\xE9\n"
                                   << "S"
                                   << "k" << QStringLiteral("caf\u00e9");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=1\n") << "S"
                                     << "k"
                                     << "1";
    QTest::newRow("CR LF line breaks") << QByteArray("[S]\r\nk=1\r\n") << "S"
                                       << "k"
                                       << "1";
    QTest::newRow("CR line breaks") << QByteArray("[S]\rk=1\r") << "S"
                                    << "k"
                                    << "1";
}

void TstIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    store(iniPath(), file);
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
    QTest::newRow("smallest") << QByteArray("k=-2147483648") << int(-2147483647 - 1);
    QTest::newRow("hexadecimal") << QByteArray("k=0x2") << 2;
    QTest::newRow("upper-case hexadecimal") << QByteArray("k=0XfF") << 255;
    QTest::newRow("hexadecimal zero") << QByteArray("k=0x0") << 0;
    QTest::newRow("hexadecimal 32-bit pattern") << QByteArray("k=0xFFFFFFFF") << -1;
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

    QTest::newRow("file order") << QByteArray("[S]\nb=\nA=\nc=1\n") << "S"
                                << QStringList{"b", "A", "c"};
    QTest::newRow("stored spelling") << QByteArray("[OpenProject1Files]\n/Home/Ann/A.htm=\n")
                                     << "openproject1files" << QStringList{"/Home/Ann/A.htm"};
    QTest::newRow("lines without equals")
        << QByteArray("[S]\nx\n  y  \n") << "S" << QStringList{"x", "y"};
    QTest::newRow("comments, blanks and binary lines left out")
        << bytes("[S]\n;c=\n\n \t\nk\n\0x=\n") << "S" << QStringList{"k"};
    QTest::newRow("first of duplicate sections")
        << QByteArray("[S]\na=\n[T]\nt=\n[s]\nb=\n") << "S" << QStringList{"a"};
    QTest::newRow("missing section") << QByteArray("[T]\nt=\n") << "S" << QStringList();

    // Long key lists are project file lists: none of them may be dropped.
    QByteArray longList = "[AllHTML]\n";
    QStringList entries;
    for (int i = 0; i < 3000; ++i) {
        entries.append(QStringLiteral("pages\\section%1\\page-with-a-long-name.htm").arg(i));
        longList += entries.last().toUtf8() + "=\n";
    }
    QTest::newRow("no limit on the size of a key list") << longList << "AllHTML" << entries;
}

void TstIniFile::readSection() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QStringList, expected);
    store(iniPath(), file);
    QCOMPARE(IniFile(iniPath()).readSection(section), expected);
}

void TstIniFile::readsOfAFileThatCannotBeReadGiveDefaults() {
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

    QTest::newRow("replace keeps stored spelling and other lines")
        << QByteArray("; top\n[Sec]\n  KeY = old \nother=1\n") << "SEC"
        << "key"
        << "new" << QByteArray("; top\n[Sec]\nKeY=new\nother=1\n");
    QTest::newRow("replace keeps CR LF") << QByteArray("[S]\r\nk=1\r\nj=2\r\n") << "S"
                                         << "k"
                                         << "new" << QByteArray("[S]\r\nk=new\r\nj=2\r\n");
    QTest::newRow("replace last line without break") << QByteArray("[S]\nk=1") << "S"
                                                     << "k"
                                                     << "new" << QByteArray("[S]\nk=new");
    QTest::newRow("replace in first of duplicate sections")
        << QByteArray("[S]\nk=1\n[S]\nk=2\n") << "S"
        << "k"
        << "new" << QByteArray("[S]\nk=new\n[S]\nk=2\n");
    QTest::newRow("new key after last non-blank line of its section")
        << QByteArray("[S]\na=1\n;note\n\n\n[T]\n") << "s"
        << "k"
        << "new" << QByteArray("[S]\na=1\n;note\nk=new\n\n\n[T]\n");
    QTest::newRow("new key in a section of only its header")
        << QByteArray("[S]\n[T]\n") << "S"
        << "k"
        << "new" << QByteArray("[S]\nk=new\n[T]\n");
    QTest::newRow("new key after last line without break")
        << QByteArray("[S]\na=1") << "S"
        << "k"
        << "new" << QByteArray("[S]\na=1\nk=new\n");
    QTest::newRow("new key in CR LF file") << QByteArray("[S]\r\na=1\r\n") << "S"
                                           << "k"
                                           << "new" << QByteArray("[S]\r\na=1\r\nk=new\r\n");
    QTest::newRow("new key in first of duplicate sections")
        << QByteArray("[S]\na=1\n[S]\nk=2\n") << "S"
        << "k"
        << "new" << QByteArray("[S]\na=1\nk=new\n[S]\nk=2\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[T]\nt=1\n") << "S"
        << "k"
        << "new" << QByteArray("[T]\nt=1\n\n[S]\nk=new\n");
    QTest::newRow("new section after a trailing blank line")
        << QByteArray("[T]\nt=1\n\n") << "S"
        << "k"
        << "new" << QByteArray("[T]\nt=1\n\n[S]\nk=new\n");
    QTest::newRow("new section after last line without break")
        << QByteArray("[T]\nt=1") << "S"
        << "k"
        << "new" << QByteArray("[T]\nt=1\n\n[S]\nk=new\n");
    QTest::newRow("new section in CR LF file")
        << QByteArray("[T]\r\n") << "S"
        << "k"
        << "new" << QByteArray("[T]\r\n\r\n[S]\r\nk=new\r\n");
    QTest::newRow("new file") << QByteArray() << "S"
                              << "k"
                              << "new" << QByteArray("[S]\nk=new\n");
    QTest::newRow("empty file") << QByteArray("") << "S"
                                << "k"
                                << "new" << QByteArray("[S]\nk=new\n");
    QTest::newRow("empty value") << QByteArray() << "OpenProject1Files"
                                 << "/home/ann/a.htm"
                                 << "" << QByteArray("[OpenProject1Files]\n/home/ann/a.htm=\n");
    QTest::newRow("CR and LF in value become blanks")
        << QByteArray("[S]\nk=1\nj=2\n") << "S"
        << "k"
        << "a\r\nb\nc\rd" << QByteArray("[S]\nk=a  b c d\nj=2\n");
    QTest::newRow("CR and LF in names become blanks") << QByteArray() << "S\n[T]"
                                                      << "k\r\n"
                                                      << "v" << QByteArray("[S [T]]\nk=v\n");
    QTest::newRow("UTF-8 value") << QByteArray("[S]\nk=1\n") << "S"
                                 << "k" << QStringLiteral("caf\u00e9")
                                 << QByteArray("[S]\nk=caf\xC3\xA9\n");
    QTest::newRow("Latin-1 key line rewritten as UTF-8")
        << QByteArray("[S]\nd\xE9j\xE0=1\n") << "S" << QStringLiteral("D\u00c9J\u00c0") << "new"
        << QByteArray("[S]\nd\xC3\xA9j\xC3\xA0=new\n");
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[S]\nk=1\n") << "S"
                                          << "k"
                                          << "new" << QByteArray("\xEF\xBB\xBF[S]\nk=new\n");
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
    QCOMPARE(ini.readString(section, key, none),
             QString(value).replace('\r', ' ').replace('\n', ' '));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KORVEL.INI")});
}

void TstIniFile::writeIntegerAndBool() {
    store(iniPath(), "[VovAzadadi]\nWordWrap=5\n");
    IniFile ini(iniPath());
    const QString section = QStringLiteral("VovAzadadi");
    ini.writeBool(section, QStringLiteral("WordWrap"),
                  ini.readBool(section, QStringLiteral("WordWrap"), false));
    ini.writeBool(section, QStringLiteral("URLDialog"), false);
    ini.writeInteger(section, QStringLiteral("OFFSETX"), -5);
    QCOMPARE(contents(iniPath()),
             QByteArray("[VovAzadadi]\nWordWrap=1\nURLDialog=0\nOFFSETX=-5\n"));
}

void TstIniFile::writeKeepsPermissions() {
    store(iniPath(), "[S]\nk=1\n");
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(iniPath(), permissions));
    const QFileDevice::Permissions before = QFile::permissions(iniPath());
    IniFile(iniPath()).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    QCOMPARE(QFile::permissions(iniPath()), before);
}

void TstIniFile::failedWriteLeavesFileUntouched_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("missing directory") << Obstacle::MissingDirectory;
    QTest::newRow("directory is a file") << Obstacle::DirectoryIsAFile;
    QTest::newRow("target is a directory") << Obstacle::TargetIsADirectory;
    QTest::newRow("read-only directory") << Obstacle::ReadOnlyDirectory;
    QTest::newRow("full disk") << Obstacle::FullDisk;
}

void TstIniFile::failedWriteLeavesFileUntouched() {
    QFETCH(Obstacle, obstacle);
    const QByteArray old = "[S]\nk=old\n";
    QString path = iniPath();
    QString value = QStringLiteral("new");
    std::unique_ptr<FileSizeLimit> limit;
    switch (obstacle) {
    case Obstacle::MissingDirectory:
        path = dir_->filePath(QStringLiteral("missing/KORVEL.INI"));
        break;
    case Obstacle::DirectoryIsAFile:
        store(iniPath(), old);
        path = iniPath() + QStringLiteral("/KORVEL.INI");
        break;
    case Obstacle::TargetIsADirectory:
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("KORVEL.INI")));
        break;
    case Obstacle::ReadOnlyDirectory:
        if (geteuid() == 0) {
            QSKIP("Permissions do not bind the super-user");
        }
        store(iniPath(), old);
        QVERIFY(
            QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case Obstacle::FullDisk:
        store(iniPath(), old);
        value = QString(64 * 1024, QLatin1Char('x'));
        limit = std::make_unique<FileSizeLimit>(4096);
        break;
    }

    QString message;
    QString reportedPath;
    try {
        IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("k"), value);
    } catch (const IniWriteError& error) {
        message = QString::fromUtf8(error.what());
        reportedPath = error.path();
    }
    limit.reset();
    QFile::setPermissions(dir_->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(message, QStringLiteral("Unable to write to ") + path);
    QCOMPARE(reportedPath, path);
    const QStringList left =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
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

    QTest::newRow("section with all its lines")
        << QByteArray("[A]\na=1\n\n[S]\n;c\nk=1\n\n[B]\nb=1\n")
        << QByteArray("[A]\na=1\n\n[B]\nb=1\n");
    QTest::newRow("last section") << QByteArray("[A]\na=1\n\n[s]\nk=1")
                                  << QByteArray("[A]\na=1\n\n");
    QTest::newRow("every section of the name")
        << QByteArray("[S]\nx=\n[A]\na=\n[s]\ny=\n") << QByteArray("[A]\na=\n");
    QTest::newRow("broken section header ends the section")
        << QByteArray("[S]\nk=1\n[T\nt=1\n") << QByteArray("[T\nt=1\n");
    QTest::newRow("first section after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\n[A]\r\n") << QByteArray("\xEF\xBB\xBF[A]\r\n");
}

void TstIniFile::eraseSection() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    store(iniPath(), before);
    IniFile(iniPath()).eraseSection(QStringLiteral("S"));
    QCOMPARE(contents(iniPath()), after);
}

void TstIniFile::eraseAndRewriteListsOnlyNewEntries() {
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
    QVERIFY(!QFileInfo::exists(nowhere));

    if (geteuid() != 0) {
        QVERIFY(
            QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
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

    const QByteArray binary = bytes("\x01\xFF\xFE\x80\x7Fgarbage\x02");
    QTest::newRow("binary bytes") << "[A]\n" + binary + "\nk=1\n"
                                  << "A"
                                  << "1" << QStringList{QString::fromLatin1(binary), "k"}
                                  << "[A]\n" + binary + "\nk=new\n";
    const QByteArray nul = bytes("k\0=0\n");
    QTest::newRow("NUL bytes") << "[A]\n" + nul + "k=1\n"
                               << "A"
                               << "1" << QStringList{"k"} << "[A]\n" + nul + "k=new\n";
    const QByteArray huge = "x=" + QByteArray(1 << 20, 'y');
    QTest::newRow("1 MB line") << "[A]\n" + huge + "\nk=1\n"
                               << "A"
                               << "1" << QStringList{"x", "k"} << "[A]\n" + huge + "\nk=new\n";
    QTest::newRow("1 MB line without a break")
        << "[A]\n" + QByteArray(1 << 20, '\xFF') << "A" << none
        << QStringList{QString(1 << 20, QChar(0xff))}
        << "[A]\n" + QByteArray(1 << 20, '\xFF') + "\nk=new\n";
    QTest::newRow("section before an unclosed header")
        << QByteArray("[A]\nk=1\n[B\nk=2\n") << "A"
        << "1" << QStringList{"k"} << QByteArray("[A]\nk=new\n[B\nk=2\n");
    QTest::newRow("unclosed header names no section")
        << QByteArray("[A]\nk=1\n[B\nk=2\n") << "B" << none << QStringList()
        << QByteArray("[A]\nk=1\n[B\nk=2\n\n[B]\nk=new\n");
    QTest::newRow("header with NUL names no section")
        << bytes("[A]\nk=1\n[B\0]\nk=2\n") << "B" << none << QStringList()
        << bytes("[A]\nk=1\n[B\0]\nk=2\n\n[B]\nk=new\n");
    QTest::newRow("bracket alone at the end")
        << QByteArray("[A]\nk=1\n[") << "A"
        << "1" << QStringList{"k"} << QByteArray("[A]\nk=new\n[");
    QTest::newRow("duplicate sections")
        << QByteArray("[A]\nj=1\n[a]\nk=2\n") << "A" << none << QStringList{"j"}
        << QByteArray("[A]\nj=1\nk=new\n[a]\nk=2\n");
    QTest::newRow("invalid UTF-8")
        << QByteArray("[A]\nk=caf\xE9 \xC3\n") << "A" << QStringLiteral("caf\u00e9 \u00c3")
        << QStringList{"k"} << QByteArray("[A]\nk=new\n");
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
    const QByteArray binary = bytes("\x00\xFF\x01\x80\xFE=\x7F junk \xC3");
    store(iniPath(),
          "[VovAzadadi]\r\nWidth=400\r\n" + binary + "\r\n[Browsers]\r\nRunNetscape=0\r\n");
    IniFile ini(iniPath());
    ini.writeInteger(QStringLiteral("VovAzadadi"), QStringLiteral("Width"), 508);
    ini.writeString(QStringLiteral("VovAzadadi"), QStringLiteral("FontName"),
                    QStringLiteral("Arial"));
    ini.writeBool(QStringLiteral("Browsers"), QStringLiteral("RunNetscape"), true);
    ini.writeString(QStringLiteral("OpenProject1Files"), QStringLiteral("/a.htm"), QString());
    ini.eraseSection(QStringLiteral("OpenProject1Files"));
    QCOMPARE(contents(iniPath()), "[VovAzadadi]\r\nWidth=508\r\n" + binary +
                                      "\r\nFontName=Arial\r\n[Browsers]\r\nRunNetscape=1\r\n\r\n");
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_ini_file.moc"
