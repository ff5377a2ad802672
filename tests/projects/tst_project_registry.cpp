/*
 * Checks how project records, upload choices and trusted certificates pass between an INI file and
 * their structs. Each test writes raw lines into a fresh temporary file and compares what the
 * registry's functions read with literal values. Tests that write read back through the same
 * IniFile, so both directions have to agree. The upload choices run from a table of raw keys,
 * expected choices and whether the project counts as having chosen.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini_file.h"
#include "projects/project_registry.h"

using namespace korvel;

namespace {

/// A settings file in a directory of its own, written from lines.
struct Settings {
    // The body runs after the members are initialised, so the IniFile gets its path before the
    // lines are on disk. The local QFile hides the member of the same name, and its destructor
    // closes the file before a test reads it.
    explicit Settings(const QByteArray& lines = {}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(lines);
    }

    // Declaration order matters: path is built from dir, and file from path. Destruction runs the
    // other way, so the directory goes last.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KORVEL.INI"_qs);
    IniFile file{path};
};

} // namespace

class TstProjectRegistry : public QObject {
    Q_OBJECT
private slots:
    void namesInNumberOrder();
    void recordWithoutKeys();
    void recordAsStored();
    void choiceStoresCountAndChosenProject();
    void choiceOfNoProjectStoresTheCountOnly();
    void uploadChoicesAsRead_data();
    void uploadChoicesAsRead();
    void trustedCertificateAsWritten();
};

void TstProjectRegistry::namesInNumberOrder() {
    // ProjectCount=3 asks for three names: Project2 has no section and reads as "None", and
    // Project4 lies past the count and is left out. The current project may be written in
    // hexadecimal.
    Settings s("[VovAzadadi]\nProjectCount=3\nCurrentProject=0x2\n"
               "[Project3]\nName=Zoo\n[Project1]\nName=Site\n[Project4]\nName=Beyond\n");
    QCOMPARE(readProjectNames(s.file), (QStringList{u"Site"_qs, u"None"_qs, u"Zoo"_qs}));
    QCOMPARE(readCurrentProject(s.file), 2);
    QVERIFY(readProjectNames(Settings().file).isEmpty());
    // Without ProjectCount the list still reaches the current project: CurrentProject=2 gives two
    // names, the first "None" because Project1 is missing.
    Settings beyond("[VovAzadadi]\nCurrentProject=2\n[Project2]\nName=Site\n");
    QCOMPARE(readProjectNames(beyond.file), (QStringList{u"None"_qs, u"Site"_qs}));
}

void TstProjectRegistry::recordWithoutKeys() {
    Settings s("[Project1]\n");
    // A project from before the upload choices uploads as it always has.
    const ProjectRecord none{u"None"_qs, u"None"_qs, u"None"_qs,
                             {},         {},         {},
                             u"None"_qs, u"None"_qs, {false, FtpTlsChoice::Plain, 60}};
    QCOMPARE(readProjectRecord(s.file, 1), none);
    // A section that is absent gives the same record as one without keys.
    QCOMPARE(readProjectRecord(s.file, 7), none);
}

void TstProjectRegistry::recordAsStored() {
    // "None" is treated by field: Email keeps the word, while FTPAddress=None reads as an empty
    // string.
    Settings s("[Project2]\nName=Site\nRoot=/web/site\nEmail=None\nLoginName=ann\n"
               "FTPAddress=None\nFTPDirectory=/www\nHTML=Project_Root:\\pages\n"
               "Images=Project_Root:\\\nFTPPassive=1\nFTPTLS=1\nFTPTimeout=30\n");
    const ProjectRecord record{u"Site"_qs,
                               u"/web/site"_qs,
                               u"None"_qs,
                               u"ann"_qs,
                               {},
                               u"/www"_qs,
                               u"Project_Root:\\pages"_qs,
                               u"Project_Root:\\"_qs,
                               {true, FtpTlsChoice::WhenOffered, 30}};
    QCOMPARE(readProjectRecord(s.file, 2), record);
}

void TstProjectRegistry::choiceStoresCountAndChosenProject() {
    Settings s("[VovAzadadi]\nProjectCount=1\n[Project1]\nName=Old\n");
    const ProjectRecord record{u"Site"_qs,
                               u"/web"_qs,
                               u"a@b.c"_qs,
                               {},
                               u"ftp.b.c"_qs,
                               {},
                               u"Project_Root:\\"_qs,
                               u"Project_Root:\\pics"_qs,
                               {false, FtpTlsChoice::Plain, 0}};
    // The file knows one project, and the choice jumps to number 3. The count is raised to 3 and
    // the record goes under Project3, its time-out of 0 included.
    storeProjectChoice(s.file, {3, 3, record});
    QCOMPARE(s.file.readInteger(ini::program, u"ProjectCount"_qs, 0), 3);
    QCOMPARE(readProjectRecord(s.file, 3), record);
    // The fallback "missing" would show up if the key were absent; an empty login name is written
    // as a key with an empty value.
    QCOMPARE(s.file.readString(u"Project3"_qs, u"LoginName"_qs, u"missing"_qs), QString());
    // Number 2 is skipped without creating a section, so its name reads as "None" in the list
    // below.
    QVERIFY(s.file.readSection(u"Project2"_qs).isEmpty());
    QCOMPARE(readProjectNames(s.file), (QStringList{u"Old"_qs, u"None"_qs, u"Site"_qs}));
    writeCurrentProject(s.file, 3);
    QCOMPARE(readCurrentProject(s.file), 3);
}

void TstProjectRegistry::choiceOfNoProjectStoresTheCountOnly() {
    Settings s;
    storeProjectChoice(s.file, {0, 0, {u"Site"_qs, u"/web"_qs, {}, {}, {}, {}, {}, {}, {}}});
    // The fallback -1 tells a stored 0 from a key that was not written. With number 0 the name and
    // root passed along must not end up in a section.
    QCOMPARE(s.file.readInteger(ini::program, u"ProjectCount"_qs, -1), 0);
    QVERIFY(s.file.readSection(u"Project0"_qs).isEmpty());
}

void TstProjectRegistry::uploadChoicesAsRead_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<ProjectFtpChoices>("choices");
    QTest::addColumn<bool>("chosen");
    // What a project without upload keys reads as. A value for FTPPassive, FTPTLS or Protocol
    // makes a project count as having chosen; a time-out or the connection keys alone do not.
    const ProjectFtpChoices before{false, FtpTlsChoice::Plain, 60};
    QTest::newRow("none: as before") << QByteArray() << before << false;
    QTest::newRow("empty: as before")
        << QByteArray("FTPPassive=\nFTPTLS=\nFTPTimeout=\n") << before << false;
    QTest::newRow("all three") << QByteArray("FTPPassive=1\nFTPTLS=2\nFTPTimeout=30\n")
                               << ProjectFtpChoices{true, FtpTlsChoice::Required, 30} << true;
    QTest::newRow("TLS when offered, active")
        << QByteArray("FTPPassive=0\nFTPTLS=1\n")
        << ProjectFtpChoices{false, FtpTlsChoice::WhenOffered, 60} << true;
    QTest::newRow("passive only: plain as before")
        << QByteArray("FTPPassive=1\n") << ProjectFtpChoices{true, FtpTlsChoice::Plain, 60} << true;
    // The value equals the old default, yet its presence alone counts as a choice.
    QTest::newRow("TLS only: active as before")
        << QByteArray("FTPTLS=0\n") << ProjectFtpChoices{false, FtpTlsChoice::Plain, 60} << true;
    // What is not one of the choices gives a new project's, never plain FTP.
    QTest::newRow("garbage") << QByteArray("FTPPassive=yes\nFTPTLS=TLS\nFTPTimeout=soon\n")
                             << ProjectFtpChoices{} << true;
    // Both 3 and -1 fall to Required, so a damaged value leads to the stricter side, while the
    // absent FTPPassive stays false.
    QTest::newRow("TLS beyond the choices")
        << QByteArray("FTPTLS=3\n") << ProjectFtpChoices{false, FtpTlsChoice::Required, 60} << true;
    QTest::newRow("TLS below the choices")
        << QByteArray("FTPTLS=-1\n") << ProjectFtpChoices{false, FtpTlsChoice::Required, 60}
        << true;
    QTest::newRow("no time-out") << QByteArray("FTPTimeout=0\n")
                                 << ProjectFtpChoices{false, FtpTlsChoice::Plain, 0} << false;
    QTest::newRow("negative time-out") << QByteArray("FTPTimeout=-5\n") << before << false;
    // Cut to 86400, the seconds of a day. A time-out of 0 is kept as it is, and a negative one
    // falls back to 60.
    QTest::newRow("time-out beyond a day")
        << QByteArray("FTPTimeout=2147483647\n")
        << ProjectFtpChoices{false, FtpTlsChoice::Plain, 86400} << false;
    const auto uploads = [&](int connections, bool listChanged, const QString& neverUpload) {
        ProjectFtpChoices choices = before;
        choices.connections = connections;
        choices.listChanged = listChanged;
        choices.neverUpload = neverUpload;
        return choices;
    };
    QTest::newRow("connections, no listing of changes, patterns")
        << QByteArray("Connections=2\nListChanged=0\nNeverUpload=*.psd; drafts\\*\n")
        << uploads(2, false, u"*.psd; drafts\\*"_qs) << false;
    // Connections are held between 1 and 10: 0 becomes 1 and 99 becomes 10, while text that is no
    // number gives 4.
    QTest::newRow("no connection: one")
        << QByteArray("Connections=0\n") << uploads(1, true, {}) << false;
    QTest::newRow("more connections than servers take: ten")
        << QByteArray("Connections=99\n") << uploads(10, true, {}) << false;
    QTest::newRow("connections that are no number: four")
        << QByteArray("Connections=many\nListChanged=maybe\n") << uploads(4, true, {}) << false;
    const auto sftp = [](ProjectFtpChoices choices) {
        choices.protocol = UploadProtocol::Sftp;
        return choices;
    };
    // Protocol: SFTP keeps the FTP choices beside it; "ftp" and "ftps" agree
    // with FTPTLS or overrule it.
    QTest::newRow("SFTP") << QByteArray("FTPPassive=1\nFTPTLS=1\nProtocol=sftp\n")
                          << sftp({true, FtpTlsChoice::WhenOffered, 60}) << true;
    QTest::newRow("SFTP in capitals, alone")
        << QByteArray("Protocol=SFTP\n") << sftp({false, FtpTlsChoice::Plain, 60}) << true;
    QTest::newRow("ftps without TLS: required")
        << QByteArray("FTPTLS=0\nProtocol=ftps\n")
        << ProjectFtpChoices{false, FtpTlsChoice::Required, 60} << true;
    QTest::newRow("ftp: plain") << QByteArray("FTPTLS=2\nProtocol=ftp\n")
                                << ProjectFtpChoices{false, FtpTlsChoice::Plain, 60} << true;
    QTest::newRow("unknown protocol: FTP as FTPTLS says")
        << QByteArray("FTPTLS=1\nProtocol=gopher\n")
        << ProjectFtpChoices{false, FtpTlsChoice::WhenOffered, 60} << true;
}

void TstProjectRegistry::uploadChoicesAsRead() {
    QFETCH(QByteArray, keys);
    QFETCH(ProjectFtpChoices, choices);
    QFETCH(bool, chosen);
    Settings s("[Project2]\nName=Site\n" + keys);
    QCOMPARE(readProjectFtpChoices(s.file, 2), choices);
    QCOMPARE(hasProjectFtpChoices(s.file, 2), chosen);
    // Writes the choices into the same file, so a Protocol key is still there for the writer to
    // update. Rows that had not chosen count as chosen from here on.
    writeProjectFtpChoices(s.file, 2, choices);
    QCOMPARE(readProjectFtpChoices(s.file, 2), choices);
    QVERIFY(hasProjectFtpChoices(s.file, 2));
    // Protocol is written for SFTP, and kept in step where it stood.
    const QString protocol = choices.protocol == UploadProtocol::Sftp ? u"sftp"_qs
                             : !keys.contains("Protocol=")            ? QString()
                             : choices.tls == FtpTlsChoice::Plain     ? u"ftp"_qs
                                                                      : u"ftps"_qs;
    // For FTPTLS=1 with Protocol=gopher, the keys name a protocol and TLS is not Plain, so "ftps"
    // is expected in its place. Without SFTP and without a Protocol key, none may be added.
    QCOMPARE(s.file.readString(u"Project2"_qs, u"Protocol"_qs, QString()), protocol);
}

void TstProjectRegistry::trustedCertificateAsWritten() {
    Settings s("[Project1]\nName=Site\n");
    QCOMPARE(readTrustedCertificate(s.file, 1), QString());
    // Two pairs, 29 more and a last one make 32 hex pairs, the length of a SHA-256 digest; the
    // colons must survive in the value.
    const QString fingerprint = u"AB:CD:"_qs + QString(u"01:"_qs).repeated(29) + u"EF"_qs;
    writeTrustedCertificate(s.file, 1, fingerprint);
    QCOMPARE(readTrustedCertificate(s.file, 1), fingerprint);
    // Trusting a certificate leaves the upload choices at the values of a project without keys.
    QCOMPARE(readProjectFtpChoices(s.file, 1), (ProjectFtpChoices{false, FtpTlsChoice::Plain, 60}));
}

QTEST_GUILESS_MAIN(TstProjectRegistry)
#include "tst_project_registry.moc"
