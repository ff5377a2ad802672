/*
 * Pins down how absolute paths become the text stored for a project and how that text is read
 * back. Files and directories are compared with the root by a case rule, cut off at it and written
 * with backslashes. The check on a list's entries works from the other side: it judges an entry's
 * text before it is joined to the root. The last test closes the circle, from a path through
 * entryBelowRoot and entryStaysInRoot back to the same path.
 */
#include <QTest>

#include "platform/paths.h"
#include "projects/root_paths.h"

using namespace korvel;

namespace {

// The rules as ints, the type of the "rule" column; the tests turn them back with CaseRule(rule).
const int keep = int(CaseRule::Keep);
const int ignore = int(CaseRule::Ignore);

} // namespace

class TstRootPaths : public QObject {
    Q_OBJECT
private slots:
    void rootCheck_data();
    void rootCheck();
    void prefixedDirectory_data();
    void prefixedDirectory();
    void belowRoot_data();
    void belowRoot();
    void storedRoot_data();
    void storedRoot();
    void entryStaysInRoot_data();
    void entryStaysInRoot();
    void entriesReadBackAsTheFilesChecked_data();
    void entriesReadBackAsTheFilesChecked();
};

// An empty entry column means the path is refused. A row with text in both last columns is below
// the root, but its entry cannot be a key in the list.
void TstRootPaths::rootCheck_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entry");      // empty: not in the root
    QTest::addColumn<QString>("unlistable"); // why a key cannot hold it
    // The root is cut off, separators become backslashes, and under Ignore the rest is
    // lower-cased: "/Web/Pages/News.htm" gives "pages\news.htm".
    QTest::newRow("ignore case: entry lower-cased") << ignore << "/web"
                                                    << "/Web/Pages/News.htm"
                                                    << "pages\\news.htm"
                                                    << "";
    QTest::newRow("keep case: exact root") << keep << "/web"
                                           << "/web/Pages/News.htm"
                                           << "Pages\\News.htm"
                                           << "";
    QTest::newRow("keep case: other case is outside") << keep << "/web"
                                                      << "/Web/Pages/News.htm"
                                                      << ""
                                                      << "";
    QTest::newRow("ignore case: root in other case") << ignore << "/Web"
                                                     << "/web/a.htm"
                                                     << "a.htm"
                                                     << "";
    // "/website" begins with the letters of "/web", but the next character is no separator, so a
    // plain prefix test would not be enough.
    QTest::newRow("sibling with the root as prefix") << ignore << "/web"
                                                     << "/website/x.htm"
                                                     << ""
                                                     << "";
    QTest::newRow("other folder") << keep << "/web"
                                  << "/other/x.htm"
                                  << ""
                                  << "";
    // As a bare prefix, an empty root would match each path, so it has to be ruled out on its own.
    QTest::newRow("empty root holds nothing") << keep << ""
                                              << "/web/x.htm"
                                              << ""
                                              << "";
    QTest::newRow("the root itself is no entry") << keep << "/web"
                                                 << "/web"
                                                 << ""
                                                 << "";
    QTest::newRow("root with a separator at the end") << keep << "/web/"
                                                      << "/web/x.htm"
                                                      << "x.htm"
                                                      << "";
    // This root already ends in its separator; asking for another one after it would reject
    // "/index.htm".
    QTest::newRow("file-system root") << keep << "/"
                                      << "/index.htm"
                                      << "index.htm"
                                      << "";
    // Steps are resolved before the comparison: this path becomes "/etc/x.htm" and is outside,
    // while "/web/a/../b.htm" becomes "/web/b.htm" and stays inside.
    QTest::newRow("climbing out through ..") << keep << "/web"
                                             << "/web/../etc/x.htm"
                                             << ""
                                             << "";
    QTest::newRow("climbing and back in") << keep << "/web"
                                          << "/web/a/../b.htm"
                                          << "b.htm"
                                          << "";
    QTest::newRow("doubled separator") << keep << "/web"
                                       << "/web//a.htm"
                                       << "a.htm"
                                       << "";
    QTest::newRow("blank inside a name") << keep << "/web"
                                         << "/web/my pages/a b.htm"
                                         << "my pages\\a b.htm"
                                         << "";
    // A blank matters at the ends of the whole entry, where INI readers commonly trim it; inside a
    // name it does no harm. The entry is still returned, together with the reason.
    QTest::newRow("blank at the start") << keep << "/web"
                                        << "/web/ a.htm"
                                        << " a.htm"
                                        << "beginning or ending with a blank";
    QTest::newRow("blank at the end") << keep << "/web"
                                      << "/web/pages/a.htm "
                                      << "pages\\a.htm "
                                      << "beginning or ending with a blank";
    // A line that begins with ";" is a comment in an INI file. Further on it is an ordinary
    // character, as the next row shows.
    QTest::newRow("semicolon at the start") << keep << "/web"
                                            << "/web/;draft.htm"
                                            << ";draft.htm"
                                            << "beginning with \";\"";
    QTest::newRow("semicolon further on") << keep << "/web"
                                          << "/web/a;b/c.htm"
                                          << "a;b\\c.htm"
                                          << "";
    // A line beginning with "[" would be taken for a section heading. After "pages\" the bracket
    // is no longer first and the entry can be listed.
    QTest::newRow("bracket at the start") << ignore << "/web"
                                          << "/web/[Draft].htm"
                                          << "[draft].htm"
                                          << "beginning with \"[\"";
    QTest::newRow("bracket further on") << keep << "/web"
                                        << "/web/pages/[draft].htm"
                                        << "pages\\[draft].htm"
                                        << "";
    // A key ends at the first "=", so "a=b\x.htm" would read back as the key "a".
    QTest::newRow("equals sign") << keep << "/web"
                                 << "/web/a=b/x.htm"
                                 << "a=b\\x.htm"
                                 << "with \"=\"";
    // The break would split the key over two lines of the file.
    QTest::newRow("line break") << keep << "/web"
                                << "/web/a\r\nb.htm"
                                << "a\r\nb.htm"
                                << "with a line break";
    // On disk this is one file named "a\b.htm". In the list it would look the same as b.htm in a
    // folder a, since entries use the backslash as separator.
    QTest::newRow("backslash in a name") << keep << "/web"
                                         << "/web/a\\b.htm"
                                         << "a\\b.htm"
                                         << "with a backslash";
}

void TstRootPaths::rootCheck() {
    QFETCH(int, rule);
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(QString, entry);
    QFETCH(QString, unlistable);
    const std::optional<RootEntry> got = entryBelowRoot(path, root, PathPolicy(CaseRule(rule)));
    // A missing result is turned into an empty string, which compares equal to the empty column.
    QCOMPARE(got ? got->entry : QString(), entry);
    QCOMPARE(got ? got->unlistable : QString(), unlistable);
}

void TstRootPaths::prefixedDirectory_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("stored"); // empty: not in the root
    QTest::newRow("below the root") << keep << "/web/site"
                                    << "/web/site/Pics"
                                    << "Project_Root:\\Pics";
    QTest::newRow("nested") << keep << "/web/site"
                            << "/web/site/img/big"
                            << "Project_Root:\\img\\big";
    // Here the root itself is a valid directory, stored as the prefix alone, unlike in rootCheck,
    // where it is no entry.
    QTest::newRow("the root itself") << keep << "/web/site"
                                     << "/web/site"
                                     << "Project_Root:\\";
    QTest::newRow("root with a separator at the end") << keep << "/web/site/"
                                                      << "/web/site/pics"
                                                      << "Project_Root:\\pics";
    QTest::newRow("outside") << keep << "/web/site"
                             << "/pics"
                             << "";
    QTest::newRow("sibling with the root as prefix") << keep << "/web/site"
                                                     << "/web/sites"
                                                     << "";
    QTest::newRow("keep: root in other case is outside") << keep << "/web/site"
                                                         << "/Web/Site/pics"
                                                         << "";
    // The rule affects the comparison with the root; "Pics" keeps its capital, whereas an entry
    // would be lower-cased.
    QTest::newRow("ignore: case of the rest kept") << ignore << "/web/site"
                                                   << "/Web/Site/Pics"
                                                   << "Project_Root:\\Pics";
    // The stored word for no root is not a path to compare with, so nothing lies below it.
    QTest::newRow("no root yet") << keep << "None"
                                 << "/web/site"
                                 << "";
    QTest::newRow("file-system root") << keep << "/"
                                      << "/pics"
                                      << "Project_Root:\\pics";
}

void TstRootPaths::prefixedDirectory() {
    QFETCH(int, rule);
    QFETCH(QString, root);
    QFETCH(QString, dir);
    QFETCH(QString, stored);
    // The test slot has the same name and hides the free function, so the call needs its
    // namespace.
    QCOMPARE(korvel::prefixedDirectory(dir, root, PathPolicy(CaseRule(rule))).value_or(QString()),
             stored);
}

// "Project_Root:" is cut off and the backslash after it stays, so "Project_Root:\pics" is held as
// "\pics". "None" gives an empty string.
void TstRootPaths::belowRoot_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("held");
    QTest::newRow("None") << "None"
                          << "";
    QTest::newRow("the prefix alone") << "Project_Root:\\"
                                      << "\\";
    QTest::newRow("a directory") << "Project_Root:\\pics"
                                 << "\\pics";
    QTest::newRow("nested") << "Project_Root:\\a\\b"
                            << "\\a\\b";
}

void TstRootPaths::belowRoot() {
    QFETCH(QString, stored);
    QTEST(korvel::belowRoot(stored), "held");
}

// Each row checks two steps: the field's text to what is stored, and the stored text to what
// heldRoot gives.
void TstRootPaths::storedRoot_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("held");
    QTest::newRow("keep: as chosen") << keep << "/Web/Site"
                                     << "/Web/Site"
                                     << "/Web/Site";
    QTest::newRow("ignore: lower-cased") << ignore << "/Web/Site"
                                         << "/web/site"
                                         << "/web/site";
    // One separator goes, not both: "/web//" is stored as "/web/". The next row keeps its only
    // one, because "/" without it would be empty.
    QTest::newRow("one separator at the end removed") << keep << "/web//"
                                                      << "/web/"
                                                      << "/web/";
    QTest::newRow("the file-system root stays") << keep << "/"
                                                << "/"
                                                << "/";
    // Ignore would lower-case this to "none" if it were handled as a path; the word is stored
    // unchanged and held as empty.
    QTest::newRow("None means no root") << ignore << "None"
                                        << "None"
                                        << "";
}

void TstRootPaths::storedRoot() {
    QFETCH(int, rule);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    const PathPolicy paths{CaseRule(rule)};
    QCOMPARE(korvel::storedRoot(field, paths), stored);
    QTEST(heldRoot(stored, paths), "held");
}

void TstRootPaths::entryStaysInRoot_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("inside");
    QTest::newRow("file") << "index.htm" << true;
    QTest::newRow("below a folder") << "pages\\news.htm" << true;
    QTest::newRow("slashes") << "pages/news.htm" << true;
    // A step is refused when it is exactly "..", not when it contains dots: "a..b" and "..." are
    // ordinary names.
    QTest::newRow("dots in names") << "a..b\\...\\x.htm" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("parent") << "..\\secret.htm" << false;
    QTest::newRow("climbing further") << "pages\\..\\..\\secret.htm" << false;
    // Both separators split the text, so this is judged like its backslash form above.
    QTest::newRow("climbing with slashes") << "pages/../../secret.htm" << false;
    // This would end at index.htm inside the root, yet it is refused: a ".." step is enough,
    // wherever it leads.
    QTest::newRow("down and up again") << "pages\\..\\index.htm" << false;
    QTest::newRow("ends in a parent") << "pages\\.." << false;
    QTest::newRow("absolute with backslash") << "\\etc\\passwd" << false;
    QTest::newRow("absolute with slash") << "/etc/passwd" << false;
    QTest::newRow("colon at the start") << ":a.htm" << true;
    QTest::newRow("colon at the start of a folder") << "pages\\:drafts\\a.htm" << true;
    QTest::newRow("a folder of three dots") << "...\\a.htm" << true;
    // Between the two backslashes lies a step without a name, which an entry made from a cleaned
    // path does not contain.
    QTest::newRow("an empty name") << "pages\\\\a.htm" << false;
    QTest::newRow("a step of one dot") << ".\\a.htm" << false;
}

void TstRootPaths::entryStaysInRoot() {
    QFETCH(QString, entry);
    QTEST(korvel::entryStaysInRoot(entry), "inside");
}

void TstRootPaths::entriesReadBackAsTheFilesChecked_data() {
    QTest::addColumn<QString>("name"); // below the root /web
    QTest::addColumn<QString>("unlistable");
    QTest::newRow("colon at the start") << ":a.htm"
                                        << "";
    QTest::newRow("colon at the start of a folder") << ":drafts/a.htm"
                                                    << "";
    QTest::newRow("a folder of three dots") << ".../a.htm"
                                            << "";
    QTest::newRow("dots and colons further down") << "pages/...x/:y/....htm"
                                                  << "";
    QTest::newRow("backslash in a name") << "a\\b.htm"
                                         << "with a backslash";
    // One file name where the slash is the separator; read as an entry it would climb two levels
    // up, out of the root.
    QTest::newRow("climbing, as unpacked from an archive") << "..\\..\\secret.htm"
                                                           << "with a backslash";
    QTest::newRow("backslash in a folder's name") << "pages\\x/a.htm"
                                                  << "with a backslash";
}

void TstRootPaths::entriesReadBackAsTheFilesChecked() {
    QFETCH(QString, name);
    QFETCH(QString, unlistable);
    const QString path = u"/web/"_qs + name;
    // The names that reach the last comparison are in lower case, so it holds whichever case rule
    // the default policy has.
    const std::optional<RootEntry> below = entryBelowRoot(path, u"/web"_qs, PathPolicy());
    // Leaves the test when there is no result, before below is dereferenced.
    QVERIFY(below);
    QCOMPARE(below->unlistable, unlistable);
    if (!unlistable.isEmpty())
        return;
    // What the list holds names the file checked, for every reader of the list.
    QVERIFY(korvel::entryStaysInRoot(below->entry));
    // The backslashes have to become slashes again: "pages\...x\:y\....htm" must give
    // "/web/pages/...x/:y/....htm".
    QCOMPARE(nativeBelowRoot(u"/web"_qs, below->entry), path);
}

QTEST_GUILESS_MAIN(TstRootPaths)
#include "tst_root_paths.moc"
