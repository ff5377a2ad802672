#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_entries.h"
#include "projects/project_files.h"

using namespace korvel;

class TstProjectFiles : public QObject {
    Q_OBJECT
private slots:
    void rootCheck_data();
    void rootCheck();
    void recordsEntryInBothSections();
    void entriesFollowTheListOnDisk();
};

void TstProjectFiles::rootCheck_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entry"); // empty: not in the root
    const int keep = int(CaseRule::Keep), ignore = int(CaseRule::Ignore);
    QTest::newRow("ignore case: entry lower-cased") << ignore << "/web"
                                                    << "/Web/Pages/News.htm"
                                                    << "pages\\news.htm";
    QTest::newRow("keep case: exact root") << keep << "/web"
                                           << "/web/Pages/News.htm"
                                           << "Pages\\News.htm";
    QTest::newRow("keep case: other case is outside") << keep << "/web"
                                                      << "/Web/Pages/News.htm"
                                                      << "";
    QTest::newRow("sibling with the root as prefix") << ignore << "/web"
                                                     << "/website/x.htm"
                                                     << "";
    QTest::newRow("other folder") << keep << "/web"
                                  << "/other/x.htm"
                                  << "";
    QTest::newRow("empty root holds nothing") << keep << ""
                                              << "/web/x.htm"
                                              << "";
    QTest::newRow("file-system root") << keep << "/"
                                      << "/index.htm"
                                      << "index.htm";
}

void TstProjectFiles::rootCheck() {
    QFETCH(int, rule);
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(QString, entry);
    const std::optional<QString> got = entryBelowRoot(path, root, PathPolicy(CaseRule(rule)));
    QCOMPARE(got.value_or(QString()), entry);
}

void TstProjectFiles::recordsEntryInBothSections() {
    QTemporaryDir dir;
    const QString list = projectListPath(dir.path(), 1);
    QCOMPARE(list, dir.path() + u"/P1.INI"_qs);
    recordProjectEntry(list, u"index.htm"_qs);
    recordProjectEntry(list, u"pages\\news.htm"_qs);
    recordProjectEntry(list, u"index.htm"_qs);
    const IniFile file(list);
    const QStringList both{u"index.htm"_qs, u"pages\\news.htm"_qs};
    QCOMPARE(file.readSection(u"AllHTML"_qs), both);
    QCOMPARE(file.readSection(u"NewHTML"_qs), both);
}

namespace {

/// Renames b.htm to x.htm and a.htm to z.htm inside the file, which keeps its size.
void renameInPlace(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace("b.htm", "x.htm").replace("a.htm", "z.htm");
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

void TstProjectFiles::entriesFollowTheListOnDisk() {
    QTemporaryDir dir;
    const QString list = projectListPath(dir.path(), 1);
    ProjectEntries entries;
    QCOMPARE(entries.read(list), QStringList());

    recordProjectEntry(list, u"b.htm"_qs);
    recordProjectEntry(list, u"a.htm"_qs);
    QCOMPARE(entries.read(list), (QStringList{u"b.htm"_qs, u"a.htm"_qs}));

    // Changed in place, size and time kept: the copy still answers, so it is one.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &before), 0);
    renameInPlace(list);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(list).constData(), times, 0), 0);
    QCOMPARE(entries.read(list), (QStringList{u"b.htm"_qs, u"a.htm"_qs}));

    // Changed in place at another time: read afresh.
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(list).constData(), later, 0), 0);
    QCOMPARE(entries.read(list), (QStringList{u"x.htm"_qs, u"z.htm"_qs}));

    // Written by the program, within the same moment: a new file, read afresh.
    recordProjectEntry(list, u"y.htm"_qs);
    QCOMPARE(entries.read(list), (QStringList{u"x.htm"_qs, u"z.htm"_qs, u"y.htm"_qs}));

    QVERIFY(QFile::remove(list));
    QCOMPARE(entries.read(list), QStringList());
}

QTEST_GUILESS_MAIN(TstProjectFiles)
#include "tst_project_files.moc"
