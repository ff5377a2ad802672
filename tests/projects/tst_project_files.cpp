/*
 * Checks the functions that keep a project's list file, where AllHTML holds the project's files
 * and NewHTML the changed ones, and the ProjectEntries reader that keeps a copy of the list. Most
 * tests write a small list, call one function and read the sections back from disk. Others cover
 * names the list must refuse, a write that fails halfway, and when the kept copy has to be read
 * afresh.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_entries.h"
#include "projects/project_files.h"
#include "support/file_size_limit.h"

using namespace korvel;

namespace {

const QString all = u"AllHTML"_qs;
const QString changed = u"NewHTML"_qs;

/// A list file in a directory of its own, written from lines.
struct ListFile {
    // The file is created even when no lines are given, so a test without lines starts from an
    // empty list and not a missing one.
    explicit ListFile(const QByteArray& lines = {}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(lines);
    }
    QStringList section(const QString& name) const { return IniFile(path).readSection(name); }
    // Gives the raw text, for checks that sections cannot answer: the order of sections, headers
    // left behind, and whether the file is unchanged. A file that cannot be opened gives an empty
    // array.
    QByteArray bytes() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay declared before path, which is built from it.
    QTemporaryDir dir;
    const QString path = projectListPath(dir.path(), 1);
};

} // namespace

class TstProjectFiles : public QObject {
    Q_OBJECT
private slots:
    void listFileName();
    void recordsEntryInBothSections();
    void dropListsInAllOnly();
    void removeRewritesBothSections();
    void removeOfAnEntryNotChangedKeepsNewHtml();
    void removeOfTheLastEntry();
    void removeOnAFullDiskKeepsTheWholeList();
    void checkProjectFile_data();
    void checkProjectFile();
    void sortsWithoutRegardToCase();
    void entriesFollowTheListOnDisk();
};

void TstProjectFiles::listFileName() {
    QCOMPARE(projectListPath(u"/ed"_qs, 1), u"/ed/P1.INI"_qs);
    QCOMPARE(projectListPath(u"/ed"_qs, 12), u"/ed/P12.INI"_qs);
    QCOMPARE(projectListPath(u"/ed"_qs, 0), u"/ed/P0.INI"_qs);
}

void TstProjectFiles::recordsEntryInBothSections() {
    ListFile list;
    recordProjectEntry(list.path, u"index.htm"_qs);
    recordProjectEntry(list.path, u"pages\\news.htm"_qs);
    // Recording index.htm again neither doubles it nor moves it behind pages\news.htm.
    recordProjectEntry(list.path, u"index.htm"_qs);
    const QStringList both{u"index.htm"_qs, u"pages\\news.htm"_qs};
    QCOMPARE(list.section(all), both);
    QCOMPARE(list.section(changed), both);
}

void TstProjectFiles::dropListsInAllOnly() {
    ListFile list;
    // listProjectEntry works on an IniFile the caller has opened, where recordProjectEntry takes
    // the path. Unlike that function it leaves NewHTML alone.
    IniFile file(list.path);
    listProjectEntry(file, u"a.htm"_qs);
    listProjectEntry(file, u"a.htm"_qs);
    QCOMPARE(list.section(all), QStringList{u"a.htm"_qs});
    QVERIFY(list.section(changed).isEmpty());
}

void TstProjectFiles::removeRewritesBothSections() {
    ListFile list("[AllHTML]\nzeta.htm=\nAlpha.htm=\npages\\news.htm=\nbeta.htm=\n"
                  "[NewHTML]\nzeta.htm=\npages\\news.htm=\nAlpha.htm=\n"
                  "[Definitions]\nHead=\n");
    // Given in another letter case than listed, the entry is still found and leaves both sections.
    removeProjectEntry(list.path, u"Pages\\News.htm"_qs);
    // AllHTML comes back sorted without regard to case, while NewHTML keeps its own order, with
    // zeta.htm still before Alpha.htm.
    QCOMPARE(list.section(all), (QStringList{u"Alpha.htm"_qs, u"beta.htm"_qs, u"zeta.htm"_qs}));
    QCOMPARE(list.section(changed), (QStringList{u"zeta.htm"_qs, u"Alpha.htm"_qs}));
    QCOMPARE(list.section(u"Definitions"_qs), QStringList{u"Head"_qs});
}

void TstProjectFiles::removeOfAnEntryNotChangedKeepsNewHtml() {
    ListFile list("[AllHTML]\nb.htm=\na.htm=\n[NewHTML]\nb.htm=\n");
    removeProjectEntry(list.path, u"a.htm"_qs);
    // The list began with AllHTML. That section is written anew and now comes after NewHTML, whose
    // lines stay as they were because a.htm was not among them.
    QVERIFY(list.bytes().startsWith("[NewHTML]\nb.htm=\n"));
    QCOMPARE(list.section(all), QStringList{u"b.htm"_qs});
}

void TstProjectFiles::removeOfTheLastEntry() {
    ListFile list("[AllHTML]\na.htm=\n[NewHTML]\na.htm=\n");
    removeProjectEntry(list.path, u"a.htm"_qs);
    // Once the last entry is gone the section headers go too, so no empty section stays behind.
    QVERIFY(!list.bytes().contains("AllHTML"));
    QVERIFY(!list.bytes().contains("NewHTML"));
}

// A list written back entry by entry ends where the disk filled up: the list must stay whole.
void TstProjectFiles::removeOnAFullDiskKeepsTheWholeList() {
    QByteArray lines = "[NewHTML]\npage0000.htm=\n[AllHTML]\n";
    // Each line is 20 bytes, so 400 of them and the 34 bytes before make 8034. Without one entry
    // the list still needs 8014 bytes, far above the limit of 4017 set below, so the write has to
    // fail partway.
    for (int i = 0; i < 400; ++i)
        lines += QStringLiteral("pages\\page%1.htm=\n").arg(i, 4, 10, QChar(u'0')).toUtf8();
    ListFile list(lines);
    {
        // Held in a block of its own, so that the limit is lifted before the list is read back.
        const test::FileSizeLimit limit(lines.size() / 2);
        QVERIFY_THROWS_EXCEPTION(IniWriteError,
                                 removeProjectEntry(list.path, u"pages\\page0399.htm"_qs));
    }
    QCOMPARE(list.bytes(), lines);
}

void TstProjectFiles::checkProjectFile_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("path"); // below /web
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("refusal");
    // The rule travels through the table as an int and is turned back into a CaseRule in the test.
    const int keep = int(CaseRule::Keep), ignore = int(CaseRule::Ignore);
    QTest::newRow("new file") << keep << "/web/new.htm"
                              << "new.htm"
                              << "";
    QTest::newRow("listed file again") << keep << "/web/Index.htm"
                                       << "Index.htm"
                                       << "";
    QTest::newRow("outside") << keep << "/other/x.htm"
                             << ""
                             << "Not in the Project Root Directory!";
    // Index.htm is listed, and under Keep index.htm would be a second file whose name differs only
    // in case. The refusal names both spellings.
    QTest::newRow("keep: twin in other case")
        << keep << "/web/index.htm"
        << ""
        << "Cannot add /web/index.htm to the project: it already lists Index.htm, a name that "
           "differs only in letter case.";
    // Here the folder differs in case, not the file, and the listed twin stands in NewHTML alone,
    // so both sections must be searched.
    QTest::newRow("keep: twin among the changed files")
        << keep << "/web/PAGES/a.htm"
        << ""
        << "Cannot add /web/PAGES/a.htm to the project: it already lists pages\\a.htm, a name "
           "that differs only in letter case.";
    // Under Ignore the two names are one file, so nothing is refused. The entry comes back in
    // small letters, not in the listed spelling Index.htm.
    QTest::newRow("ignore: the same file") << ignore << "/web/INDEX.htm"
                                           << "index.htm"
                                           << "";
    QTest::newRow("equals sign")
        << keep << "/web/a=b.htm"
        << ""
        << "Cannot add /web/a=b.htm to the project: its list cannot hold a name with \"=\".";
    // A line that begins with ; is a comment in an INI file, so the entry would be lost on
    // reading.
    QTest::newRow("semicolon") << keep << "/web/;x.htm"
                               << ""
                               << "Cannot add /web/;x.htm to the project: its list cannot hold "
                                  "a name beginning with \";\".";
}

void TstProjectFiles::checkProjectFile() {
    QFETCH(int, rule);
    QFETCH(QString, path);
    QFETCH(QString, entry);
    QFETCH(QString, refusal);
    ListFile list("[AllHTML]\nIndex.htm=\n[NewHTML]\npages\\a.htm=\n");
    // The namespace is needed: inside this class the plain name means the test slot, which hides
    // the function.
    const ProjectFileCheck got =
        korvel::checkProjectFile(path, u"/web"_qs, PathPolicy(CaseRule(rule)), list.path);
    QCOMPARE(got.entry, entry);
    QCOMPARE(got.refusal, refusal);
}

void TstProjectFiles::sortsWithoutRegardToCase() {
    QStringList entries{u"zeta.htm"_qs, u"Alpha.htm"_qs, u"beta.htm"_qs, u"alpha.htm"_qs};
    sortEntries(entries);
    QCOMPARE(entries,
             (QStringList{u"Alpha.htm"_qs, u"alpha.htm"_qs, u"beta.htm"_qs, u"zeta.htm"_qs}));
    // The result is the index at which to insert. Beta2.htm goes to 3, after beta.htm, because the
    // dot sorts before 2; a name behind all others gives the size of the list, 4.
    QCOMPARE(sortedPosition(entries, u"Beta2.htm"_qs), 3);
    QCOMPARE(sortedPosition(entries, u"0.htm"_qs), 0);
    QCOMPARE(sortedPosition(entries, u"zz.htm"_qs), 4);
}

namespace {

/// Renames b.htm to x.htm and a.htm to z.htm inside the file, which keeps its size.
void renameInPlace(const QString& path) {
    // The file is overwritten, not replaced, and is closed on return. The write is then finished
    // before the caller sets the times, which a later flush would change again.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace("b.htm", "x.htm").replace("a.htm", "z.htm");
    // readAll leaves the position at the end, so without this the new text would be appended.
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

void TstProjectFiles::entriesFollowTheListOnDisk() {
    QTemporaryDir dir;
    const QString list = projectListPath(dir.path(), 1);
    ProjectEntries entries;
    // A list that does not exist yet reads as empty.
    QCOMPARE(entries.read(list), QStringList());

    recordProjectEntry(list, u"b.htm"_qs);
    recordProjectEntry(list, u"a.htm"_qs);
    QCOMPARE(entries.read(list), (QStringList{u"b.htm"_qs, u"a.htm"_qs}));

    // Changed in place, size and time kept: the copy still answers, so it is one.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &before), 0);
    renameInPlace(list);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts the old times back, so that size and time no longer show the change.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(list).constData(), times, 0), 0);
    QCOMPARE(entries.read(list), (QStringList{u"b.htm"_qs, u"a.htm"_qs}));

    // Changed in place at another time: read afresh.
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, 0}};
    // Only the time of change differs now, by up to a second, and that is enough for the copy to
    // be dropped.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(list).constData(), later, 0), 0);
    QCOMPARE(entries.read(list), (QStringList{u"x.htm"_qs, u"z.htm"_qs}));

    // Written by the program, within the same moment: a new file, read afresh.
    recordProjectEntry(list, u"y.htm"_qs);
    QCOMPARE(entries.read(list), (QStringList{u"x.htm"_qs, u"z.htm"_qs, u"y.htm"_qs}));

    // Entries that leave the root name no file of the project.
    for (const QString& outside :
         {u"..\\up.htm"_qs, u"pages\\..\\..\\up.htm"_qs, u"\\etc\\passwd"_qs})
        IniFile(list).writeString(listing::all, outside, {});
    // The three entries were written straight into AllHTML, past the checks, so it is the reading
    // that leaves them out.
    QCOMPARE(entries.read(list), (QStringList{u"x.htm"_qs, u"z.htm"_qs, u"y.htm"_qs}));

    QVERIFY(QFile::remove(list));
    // The copy must not outlive its file: once the list is removed, nothing is answered from it.
    QCOMPARE(entries.read(list), QStringList());
}

QTEST_GUILESS_MAIN(TstProjectFiles)
#include "tst_project_files.moc"
