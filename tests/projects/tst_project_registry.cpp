#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini_file.h"
#include "projects/project_registry.h"

using namespace korvel;

namespace {

/// A settings file in a directory of its own, written from lines.
struct Settings {
    explicit Settings(const QByteArray& lines = {}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(lines);
    }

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
};

void TstProjectRegistry::namesInNumberOrder() {
    Settings s("[VovAzadadi]\nProjectCount=3\nCurrentProject=0x2\n"
               "[Project3]\nName=Zoo\n[Project1]\nName=Site\n[Project4]\nName=Beyond\n");
    QCOMPARE(readProjectNames(s.file), (QStringList{u"Site"_qs, u"None"_qs, u"Zoo"_qs}));
    QCOMPARE(readCurrentProject(s.file), 2);
    QVERIFY(readProjectNames(Settings().file).isEmpty());
    Settings beyond("[VovAzadadi]\nCurrentProject=2\n[Project2]\nName=Site\n");
    QCOMPARE(readProjectNames(beyond.file), (QStringList{u"None"_qs, u"Site"_qs}));
}

void TstProjectRegistry::recordWithoutKeys() {
    Settings s("[Project1]\n");
    const ProjectRecord none{u"None"_qs, u"None"_qs, u"None"_qs, {},
                             {},         {},         u"None"_qs, u"None"_qs};
    QCOMPARE(readProjectRecord(s.file, 1), none);
    QCOMPARE(readProjectRecord(s.file, 7), none);
}

void TstProjectRegistry::recordAsStored() {
    Settings s("[Project2]\nName=Site\nRoot=/web/site\nEmail=None\nLoginName=ann\n"
               "FTPAddress=None\nFTPDirectory=/www\nHTML=Project_Root:\\pages\n"
               "Images=Project_Root:\\\n");
    const ProjectRecord record{u"Site"_qs,
                               u"/web/site"_qs,
                               u"None"_qs,
                               u"ann"_qs,
                               {},
                               u"/www"_qs,
                               u"Project_Root:\\pages"_qs,
                               u"Project_Root:\\"_qs};
    QCOMPARE(readProjectRecord(s.file, 2), record);
}

void TstProjectRegistry::choiceStoresCountAndChosenProject() {
    Settings s("[VovAzadadi]\nProjectCount=1\n[Project1]\nName=Old\n");
    const ProjectRecord record{
        u"Site"_qs,    u"/web"_qs, u"a@b.c"_qs,           {},
        u"ftp.b.c"_qs, {},         u"Project_Root:\\"_qs, u"Project_Root:\\pics"_qs};
    storeProjectChoice(s.file, {3, 3, record});
    QCOMPARE(s.file.readInteger(ini::program, u"ProjectCount"_qs, 0), 3);
    QCOMPARE(readProjectRecord(s.file, 3), record);
    QCOMPARE(s.file.readString(u"Project3"_qs, u"LoginName"_qs, u"missing"_qs), QString());
    QVERIFY(s.file.readSection(u"Project2"_qs).isEmpty());
    QCOMPARE(readProjectNames(s.file), (QStringList{u"Old"_qs, u"None"_qs, u"Site"_qs}));
    writeCurrentProject(s.file, 3);
    QCOMPARE(readCurrentProject(s.file), 3);
}

void TstProjectRegistry::choiceOfNoProjectStoresTheCountOnly() {
    Settings s;
    storeProjectChoice(s.file, {0, 0, {u"Site"_qs, u"/web"_qs, {}, {}, {}, {}, {}, {}}});
    QCOMPARE(s.file.readInteger(ini::program, u"ProjectCount"_qs, -1), 0);
    QVERIFY(s.file.readSection(u"Project0"_qs).isEmpty());
}

QTEST_GUILESS_MAIN(TstProjectRegistry)
#include "tst_project_registry.moc"
