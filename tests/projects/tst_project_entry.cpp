/*
 * Checks from a table how ProjectEntry::from splits an entry into folders and a file name, and
 * which texts it turns down. Each row holds a text, its expected parts and the path below /web. An
 * empty list of parts means that no entry may result, and the test then stops before it reads the
 * path.
 */
#include <QTest>

#include "projects/project_entry.h"

using namespace korvel;

class TstProjectEntry : public QObject {
    Q_OBJECT
private slots:
    void entriesAndTheirPaths_data();
    void entriesAndTheirPaths();
};

void TstProjectEntry::entriesAndTheirPaths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>(
        "folders");                     // the folders and the file's name last; none: no entry
    QTest::addColumn<QString>("local"); // below the root /web
    const QStringList none;
    QTest::newRow("a file in the root")
        << "index.htm" << QStringList{u"index.htm"_qs} << "/web/index.htm";
    QTest::newRow("below two folders")
        << "a\\b\\x.htm" << QStringList{u"a"_qs, u"b"_qs, u"x.htm"_qs} << "/web/a/b/x.htm";
    QTest::newRow("a slash parts names too")
        << "pages/news.htm" << QStringList{u"pages"_qs, u"news.htm"_qs} << "/web/pages/news.htm";
    QTest::newRow("a colon at the start")
        << ":x\\:a.htm" << QStringList{u":x"_qs, u":a.htm"_qs} << "/web/:x/:a.htm";
    QTest::newRow("a folder of three dots")
        << "...\\a.htm" << QStringList{u"..."_qs, u"a.htm"_qs} << "/web/.../a.htm";
    // One .. is enough to be refused, even where a folder before it would make up for the step,
    // and so is a single dot.
    QTest::newRow("climbing out") << "..\\..\\secret.htm" << none << "";
    QTest::newRow("climbing with slashes") << "pages/../../secret.htm" << none << "";
    QTest::newRow("a step of one dot") << ".\\a.htm" << none << "";
    QTest::newRow("absolute") << "\\etc\\passwd" << none << "";
    QTest::newRow("an empty name") << "pages\\\\a.htm" << none << "";
    QTest::newRow("a folder and no file") << "pages\\" << none << "";
    QTest::newRow("empty") << "" << none << "";
    // In a list file the first = ends the key, so a=b.htm would be read back as a.
    QTest::newRow("no key holds it") << "a=b.htm" << none << "";
}

void TstProjectEntry::entriesAndTheirPaths() {
    QFETCH(QString, text);
    QFETCH(QStringList, folders);
    const std::optional<ProjectEntry> entry = ProjectEntry::from(text);
    QCOMPARE(entry.has_value(), !folders.isEmpty());
    if (!entry)
        return;
    QCOMPARE(entry->text(), text);
    // takeLast also removes the name from folders, so this must come before the next comparison:
    // a, b, x.htm leaves a, b.
    QCOMPARE(entry->fileName(), folders.takeLast());
    QCOMPARE(entry->folders(), folders);
    QTEST(entry->localPath(u"/web"_qs), "local");
}

QTEST_GUILESS_MAIN(TstProjectEntry)
#include "tst_project_entry.moc"
