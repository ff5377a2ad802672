/*
 * Checks the path helpers against fixed strings. Two of the tests take their rows from the
 * function of the same name ending in _data, which Qt Test calls first, and fetch the columns by
 * name; the third compares directly. Results are compared exactly, so a missing or doubled
 * separator fails.
 */
#include <QTest>

#include "platform/paths.h"

using namespace korvel;

class TstPaths : public QObject {
    Q_OBJECT
private slots:
    void policyFolds_data();
    void policyFolds();
    void belowRoot_data();
    void belowRoot();
    void namesInAFolderStayNames();
};

void TstPaths::policyFolds_data() {
    // The rule travels as an int and the test body casts it back to CaseRule.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    const int keep = int(CaseRule::Keep), ignore = int(CaseRule::Ignore);
    QTest::newRow("keep: case stays") << keep << "/Web/Pages/News.htm"
                                      << "/Web/Pages/News.htm"
                                      << "/web/pages/news.htm" << false;
    QTest::newRow("ignore: A to Z folded") << ignore << "/Web/Pages/News.htm"
                                           << "/web/pages/news.htm"
                                           << "/WEB/pages/NEWS.htm" << true;
    // Even under Ignore only A to Z fold: Ä and É stay as they are, so this path differs from the
    // one with ä and é.
    QTest::newRow("ignore: other letters stay") << ignore << "/Ärger/É.htm"
                                                << "/Ärger/É.htm"
                                                << "/ärger/é.htm" << false;
}

void TstPaths::policyFolds() {
    QFETCH(int, rule);
    QFETCH(QString, path);
    QFETCH(QString, folded);
    QFETCH(QString, other);
    QFETCH(bool, same);
    const PathPolicy policy{CaseRule(rule)};
    QCOMPARE(policy.fold(path), folded);
    QCOMPARE(policy.same(path, other), same);
}

void TstPaths::belowRoot_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("native");
    QTest::newRow("entry") << "/home/ann/site"
                           << "pages\\news.htm"
                           << "/home/ann/site/pages/news.htm";
    QTest::newRow("directory with leading backslash") << "/home/ann/site"
                                                      << "\\pics"
                                                      << "/home/ann/site/pics";
    // A lone backslash stands for the root, and the result gets no slash at its end.
    QTest::newRow("the root itself") << "/home/ann/site"
                                     << "\\"
                                     << "/home/ann/site";
    QTest::newRow("file-system root") << "/"
                                      << "\\pages"
                                      << "/pages";
    QTest::newRow("trailing separator on root") << "/site/"
                                                << "a.htm"
                                                << "/site/a.htm";
    // Without a root the leading backslash is dropped instead of becoming a slash, so the result
    // stays relative.
    QTest::newRow("no root") << ""
                             << "\\pages"
                             << "pages";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
}

void TstPaths::belowRoot() {
    QFETCH(QString, root);
    QFETCH(QString, relative);
    QFETCH(QString, native);
    QCOMPARE(nativeBelowRoot(root, relative), native);
    // The way back is checked only where a root and something below it exist.
    if (!relative.isEmpty() && relative != u"\\" && !root.isEmpty()) {
        // Cuts off the root and one separator: "/home/ann/site" has 14 characters, so mid(15)
        // leaves "pages/news.htm", while "/site/" already ends in its separator and mid(6) leaves
        // "a.htm".
        const QString below = native.mid(root.endsWith(u'/') ? root.size() : root.size() + 1);
        QCOMPARE(backslashForm(below), relative.startsWith(u'\\') ? relative.mid(1) : relative);
    }
}

void TstPaths::namesInAFolderStayNames() {
    // A colon in front, a run of dots and a backslash are all parts of a name here, not marks with
    // a meaning of their own.
    QCOMPARE(pathInFolder(u"/site"_qs, u":a.htm"_qs), u"/site/:a.htm"_qs);
    QCOMPARE(pathInFolder(u"/"_qs, u"..."_qs), u"/..."_qs);
    QCOMPARE(pathInFolder(u"/site"_qs, u"a\\b.htm"_qs), u"/site/a\\b.htm"_qs);
}

QTEST_GUILESS_MAIN(TstPaths)
#include "tst_paths.moc"
