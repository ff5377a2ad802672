#include <QTemporaryDir>
#include <QTest>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_files.h"

using namespace korvel;

class TstProjectFiles : public QObject {
    Q_OBJECT
private slots:
    void rootCheck_data();
    void rootCheck();
    void recordsEntryInBothSections();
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

QTEST_GUILESS_MAIN(TstProjectFiles)
#include "tst_project_files.moc"
