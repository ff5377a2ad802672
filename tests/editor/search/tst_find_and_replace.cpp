/*
 * Drives FindAndReplace over windows in memory, project files in a temporary directory and a user
 * whose answers are queued, and checks texts, selections, messages, opened windows and files on
 * disk. Find and Replace take up a request, and the FindNext calls after them do the searching, so
 * a test makes both calls. The struct Search ties the fakes to one search object, with the order
 * of its file list as the order of the walk. The tests go through the three scopes: one file, the
 * open windows and the files of a project.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "editor/search/find_and_replace.h"
#include "search_fakes.h"
#include "support/file_bytes.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Starts from the caret unless told otherwise, unlike replacing, which starts from the top by
// default.
FindRequest request(const QString& text, SearchScope scope, bool caseSensitive = false,
                    bool fromTop = false) {
    FindRequest r;
    r.searchText = text;
    r.scope = scope;
    r.caseSensitive = caseSensitive;
    r.fromTop = fromTop;
    return r;
}

// Ignores case in each request it makes; a test of case has to go through request.
FindRequest replacing(const QString& text, const QString& by, SearchScope scope, bool prompt,
                      bool fromTop = true) {
    FindRequest r = request(text, scope, false, fromTop);
    r.replacement = by;
    r.prompt = prompt;
    return r;
}

/// Windows, a project on disk and a user around one search.
struct Search {
    FakeWindows windows;
    FakeProject project;
    FakeUser user;
    // Declared after the three fakes it is built from, so they exist before it and outlive it.
    FindAndReplace search{windows, project, user};
    QTemporaryDir site;

    // The root is set in the body because site, the last member, is built after project.
    Search() { project.root = site.path(); }

    QString path(const QString& entry) const { return nativeBelowRoot(site.path(), entry); }
    /// A file of the project, listed in its list file.
    void addFile(const QString& entry, const QByteArray& bytes) {
        // Entries such as pages\b.htm need their directory first. A QVERIFY that fails in this
        // helper leaves the helper, not the test that called it.
        QVERIFY(QDir().mkpath(QFileInfo(path(entry)).path()));
        QVERIFY(writeAll(path(entry), bytes));
        // The search walks the files in the order in which they were added.
        project.list << entry;
    }
    QByteArray file(const QString& entry) const { return readAll(path(entry)); }
    bool hasBackup(const QString& entry) const { return QFile::exists(backupPathFor(path(entry))); }
};

/// A request for a regular expression, or for whole words, or both.
FindRequest expression(FindRequest r, bool regularExpression = true, bool wholeWords = false) {
    r.regularExpression = regularExpression;
    r.wholeWords = wholeWords;
    return r;
}

// The message that ends a project search, with the prefix FakeUser puts before information.
QString finished(const QString& text) {
    return QStringLiteral("information: Finished last file: Searchstring %1 was not found")
        .arg(text);
}

} // namespace

class TstFindAndReplace : public QObject {
    Q_OBJECT
private slots:
    void thisFile_data();
    void thisFile();
    void expressionsAndWholeWordsInThisFile_data();
    void expressionsAndWholeWordsInThisFile();
    void invalidExpressionIsToldAndNothingSearched_data();
    void invalidExpressionIsToldAndNothingSearched();
    void openFilesReplaceByExpression();
    void projectReplaceByExpressionWritesFilesWithBackups();
    void projectFindByExpressionSelectsTheWholeMatch();
    void searchesAreRemembered();
    void emptyTextIsFoundNowhere_data();
    void emptyTextIsFoundNowhere();
    void decisionIsForTheActiveWindow();
    void searchCommandsWaitWhileADecisionWaits();
    void openFilesWithoutMatchVisitsEachWindowOnce();
    void openFilesFindsAndGoesOnInTheNextWindow();
    void openFilesReplacesInEveryWindow();
    void openFilesWalkOfManyWindowsLoops();
    void projectWithoutNumberIsRefused();
    void projectFindOpensTheFileThenSelectsInIt();
    void projectReplaceWritesFilesWithBackups();
    void projectReadOnlyFileIsWarnedAndKept();
    void projectUnreadableFileEndsTheSearch();
    void projectChildGotLost();
    void projectOpenWindowIsSearchedFromItsCaret();
    void projectPromptGoesOnInTheWindowThatOpens();
    void projectWindows1252FileAsksBeforeUtf8_data();
    void projectWindows1252FileAsksBeforeUtf8();
    void projectWalkOfManyFilesLoops();
};

void TstFindAndReplace::thisFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("fromTop");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("decisions");
    // Calls of FindNext beyond the first, which carries out the request itself; 0 stands for a
    // single search.
    QTest::addColumn<int>("findNexts");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QStringList>("said");

    const QStringList none;
    auto notFound = [](const QString& text) {
        return QStringList{QStringLiteral("information: Searchstring %1 was not found").arg(text)};
    };
    // The caret at 3 is ignored, and a match at offset 0 must not be passed over.
    QTest::newRow("from top: a match at the very first character")
        << "abc abc" << 3 << 0 << false << "abc"
        << "" << false << true << false << "" << 0 << "abc abc" << 0 << 3 << none;
    // The selection covers 0 to 2, so the search begins at 2 and takes the match at 3, not the one
    // already selected.
    QTest::newRow("without from top: starts after the selection")
        << "ab ab ab" << 0 << 2 << false << "ab"
        << "" << false << false << false << "" << 0 << "ab ab ab" << 3 << 2 << none;
    // Four searches for three matches: 0, 3 and 6 are selected in turn, and the fourth says so and
    // leaves 6+2 selected.
    QTest::newRow("Find Next steps through the matches, then says so and keeps the selection")
        << "ab ab ab" << 0 << 0 << false << "ab"
        << "" << false << false << false << "" << 3 << "ab ab ab" << 6 << 2 << notFound("ab");
    // Without case, the message shows the search text folded to small letters, though the page has
    // Html.
    QTest::newRow("case-insensitive HTML finds Html and says html")
        << "<Html>" << 0 << 0 << false << "HTML"
        << "" << false << false << false << "" << 1 << "<Html>" << 1 << 4 << notFound("html");
    QTest::newRow("case-sensitive HTML does not find html")
        << "<html>" << 0 << 0 << false << "HTML"
        << "" << true << false << false << "" << 0 << "<html>" << 0 << 0 << notFound("HTML");
    // ÉCOLE folds to École, since É lies outside A to Z. The first word matches at 0; école starts
    // with another letter and does not.
    QTest::newRow("folding A to Z only: an accented capital matches only itself")
        << "École école" << 0 << 0 << false << "ÉCOLE"
        << "" << false << false << false << "" << 1 << "École école" << 0 << 5 << notFound("École");
    // The memo turns LF into CR LF, so the match from 2 takes four characters: e, CR, LF and t.
    QTest::newRow("a match across a line break")
        << "one\ntwo" << 0 << 0 << false << "e\r\nt"
        << "" << true << false << false << "" << 0 << "one\r\ntwo" << 2 << 4 << none;
    // The a at 0 lies before the caret and stays; the ones at 4 and 8 change, and the caret ends
    // after the last, at 9.
    QTest::newRow("replace without prompts: from the caret to the end, then the message")
        << "a b a b a" << 2 << 0 << true << "a"
        << "x" << false << false << false << "" << 0 << "a b x b x" << 9 << 0 << notFound("a");
    // The search goes on after the text it put in. If it went on inside "aa", it would find its
    // own a again without end.
    QTest::newRow("replace a by aa does not loop")
        << "a a" << 0 << 0 << true << "A"
        << "aa" << false << true << false << "" << 0 << "aa aa" << 5 << 0 << notFound("a");
    QTest::newRow("the replacement keeps its case")
        << "A a" << 0 << 0 << true << "a"
        << "Bb" << false << true << false << "" << 0 << "Bb Bb" << 5 << 0 << notFound("a");
    // One decision for three matches: All answers for the rest as well.
    QTest::newRow("prompt, All at the first match: no more questions")
        << "a a a" << 0 << 0 << true << "a"
        << "b" << false << true << true << "A" << 0 << "b b b" << 5 << 0 << notFound("a");
    // A skipped match must not be offered again, so the third letter applies to the a at 4.
    QTest::newRow("prompt, Replace Skip Replace")
        << "a a a" << 0 << 0 << true << "a"
        << "b" << false << true << true << "RSR" << 0 << "b a b" << 5 << 0 << notFound("a");
    // The second match is selected when the question comes, and Abort leaves it so: 2+1.
    QTest::newRow("Abort leaves the match selected and unreplaced")
        << "a a a" << 0 << 0 << true << "a"
        << "b" << false << true << true << "RB" << 0 << "b a a" << 2 << 1 << none;
    // Abort also ends replace mode. The next search selects the a at 4 and asks nothing, since the
    // queue is empty and a question would fail the test.
    QTest::newRow("after Abort, Find Next only finds")
        << "a a a" << 0 << 0 << true << "a"
        << "b" << false << true << true << "RB" << 1 << "b a a" << 4 << 1 << none;
    // Reaching the end does not end replace mode, unlike Abort. The second search finds nothing
    // left to change and gives the message again.
    QTest::newRow("after the not-found message, Find Next goes on replacing")
        << "a a" << 0 << 0 << true << "a"
        << "b" << false << true << false << "" << 1 << "b b" << 3 << 0
        << (notFound("a") + notFound("a"));
    // The caret ends at 70000 + 8 = 70008, so positions have to hold well beyond 16 bits.
    QTest::newRow("pages beyond 65534 characters")
        << QString(70000, u'x') + "<B>" << 0 << 0 << true << "<b>"
        << "<STRONG>" << false << true << false << "" << 0 << QString(70000, u'x') + "<STRONG>"
        << 70008 << 0 << notFound("<b>");
}

void TstFindAndReplace::thisFile() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, replace);
    QFETCH(QString, searchText);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, fromTop);
    QFETCH(bool, prompt);
    QFETCH(QString, decisions);
    QFETCH(int, findNexts);

    Search s;
    TextMemo& memo = s.windows.add(text).memo;
    memo.setSelection(start, length);
    s.user.decisions = decisionsOf(decisions);
    FindRequest r = request(searchText, SearchScope::ThisFile, caseSensitive, fromTop);
    if (replace) {
        r.replacement = replacement;
        r.prompt = prompt;
        s.search.Replace(r, memo);
    } else {
        s.search.Find(r, memo);
    }
    // Find and Replace above only took up the request; this call makes the first search.
    s.search.FindNext();
    for (int i = 0; i < findNexts; ++i)
        s.search.FindNext();

    QTEST(memo.text(), "after");
    QTEST(int(memo.selStart()), "selStart");
    QTEST(int(memo.selLength()), "selLength");
    QTEST(s.user.said, "said");
    // With the empty queue below, this shows that each planned decision was asked for and used,
    // and no other.
    QCOMPARE(s.user.decisionsAsked, int(decisions.size()));
    QVERIFY(s.user.decisions.empty());
}

void TstFindAndReplace::expressionsAndWholeWordsInThisFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("decisions"); // prompts when not empty
    QTest::addColumn<int>("findNexts");
    QTest::addColumn<QString>("after");
    // Start and length of the selection in one string, as "12+11".
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("said");

    const QStringList none;
    auto notFound = [](const QString& text) {
        return QStringList{QStringLiteral("information: Searchstring %1 was not found").arg(text)};
    };
    // The first match takes 2 to 12, and the second begins right there: 12, with length 4 + 2 + 5
    // = 11.
    QTest::newRow("Find selects the whole match")
        << "x <td>a</td><TD>bb</TD>"
        << "<td>[^<]*</td>" << true << false << false << ""
        << "" << 1 << "x <td>a</td><TD>bb</TD>"
        << "12+11" << none;
    // An empty match does not move the caret, so the search has to step on by itself. The line
    // starts are 0 and 3, past CR LF, and the third search gives the message.
    QTest::newRow("Find Next steps over empty matches, each once")
        << "a\nb"
        << "^" << true << false << false << ""
        << "" << 2 << "a\r\nb"
        << "3+0" << notFound(u"^"_qs);
    // Case is ignored in matching, yet the message keeps the capital X: folding an expression
    // could change its meaning, as with \S and \s.
    QTest::newRow("the message shows the expression as written")
        << "none"
        << "X+" << true << false << false << ""
        << "" << 0 << "none"
        << "0+0" << notFound(u"X+"_qs);
    // The small b finds both tags. The text ends at 18 + 1 + 19 = 38.
    QTest::newRow("replace with groups")
        << "<B>x</B> <b>yy</b>"
        << "<b>(.*?)</b>" << true << false << true << "<STRONG>\\1</STRONG>"
        << "" << 0 << "<STRONG>x</STRONG> <STRONG>yy</STRONG>"
        << "38+0" << notFound(u"<b>(.*?)</b>"_qs);
    // The \n of an expression matches the CR LF of the memo as one break, and groups may be
    // written $1 as well as \1.
    QTest::newRow("replace across a line break")
        << "one\ntwo"
        << "(\\w+)\\n(\\w+)" << true << false << true << "$2 $1"
        << "" << 0 << "two one"
        << "7+0" << notFound(u"(\\w+)\\n(\\w+)"_qs);
    // The break put in is CR LF like the others in the memo, so the caret comes to rest at 1 + 2 =
    // 3.
    QTest::newRow("replace puts a line break for \\n") << "a b"
                                                       << " " << true << false << true << "\\n"
                                                       << "" << 0 << "a\r\nb"
                                                       << "3+0" << notFound(u" "_qs);
    // After a replacement at an empty match the same line start still matches, so without a step
    // forward the "> " would pile up at 0.
    QTest::newRow("replace empty matches once each") << "ab\ncd"
                                                     << "^" << true << false << true << "> "
                                                     << "" << 0 << "> ab\r\n> cd"
                                                     << "8+0" << notFound(u"^"_qs);
    // The matches are the ends of the lines, before CR. Skip at the second has to move on although
    // nothing was selected or put in.
    QTest::newRow("prompts at empty matches: Replace, Skip, Replace")
        << "a\nb\nc"
        << "$" << true << false << true << ";"
        << "RSR" << 0 << "a;\r\nb\r\nc;"
        << "9+0" << notFound(u"$"_qs);
    // The groups come from the match being decided on: after Skip at x=1, Replace turns y=2 into
    // 2=y.
    QTest::newRow("prompts: the decision replaces with the groups of the match")
        << "x=1 y=2"
        << "(\\w)=(\\d)" << true << false << true << "\\2=\\1"
        << "SR" << 0 << "x=1 2=y"
        << "7+0" << notFound(u"(\\w)=(\\d)"_qs);
    // The table in tables has a letter after it and is no whole word.
    QTest::newRow("whole words, plain text, case folded") << "Table tables TABLE"
                                                          << "table" << false << true << true << "X"
                                                          << "" << 0 << "X tables X"
                                                          << "10+0" << notFound(u"table"_qs);
    // The digits of a1 and 3b touch a letter and stay; 22 and 44 stand alone.
    QTest::newRow("whole words, an expression") << "a1 22 3b 44"
                                                << "\\d+" << true << true << true << "#"
                                                << "" << 0 << "a1 # 3b #"
                                                << "9+0" << notFound(u"\\d+"_qs);
    // A hyphen and a parenthesis end a word, but é is a letter, so the x at 6 is passed over and
    // the second match is at 10.
    QTest::newRow("whole words, plain text next to punctuation and accents")
        << "x-ray xé (x)"
        << "X" << false << true << false << ""
        << "" << 1 << "x-ray xé (x)"
        << "10+1" << none;
    // The first letter takes two UTF-16 units, so its x is at 2 and the match at 4. Looking at
    // just one unit before the x would miss that a letter stands there.
    QTest::newRow("whole words, plain text next to letters beyond the first plane")
        << "\U0001D400x x"
        << "x" << false << true << false << ""
        << "" << 0 << "\U0001D400x x"
        << "4+1" << none;
}

void TstFindAndReplace::expressionsAndWholeWordsInThisFile() {
    QFETCH(QString, text);
    QFETCH(QString, searchText);
    QFETCH(bool, regularExpression);
    QFETCH(bool, wholeWords);
    QFETCH(bool, replace);
    QFETCH(QString, replacement);
    QFETCH(QString, decisions);
    QFETCH(int, findNexts);

    Search s;
    TextMemo& memo = s.windows.add(text).memo;
    s.user.decisions = decisionsOf(decisions);
    FindRequest r = expression(request(searchText, SearchScope::ThisFile, false, true),
                               regularExpression, wholeWords);
    if (replace) {
        r.replacement = replacement;
        // Rows without letters replace without asking.
        r.prompt = !decisions.isEmpty();
        s.search.Replace(r, memo);
    } else {
        s.search.Find(r, memo);
    }
    // One call more than findNexts, as the first one carries out the request.
    for (int i = 0; i <= findNexts; ++i)
        s.search.FindNext();

    QTEST(memo.text(), "after");
    QTEST(QStringLiteral("%1+%2").arg(memo.selStart()).arg(memo.selLength()), "selection");
    QTEST(s.user.said, "said");
    QCOMPARE(s.user.decisionsAsked, int(decisions.size()));
}

void TstFindAndReplace::invalidExpressionIsToldAndNothingSearched_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");
    // The numbers are cast to SearchScope: 0 this file, 1 the open files, 2 the project files.
    for (const int scope : {0, 1, 2}) {
        // The expression is five characters long, and the parenthesis is found missing at its end,
        // at offset 5.
        QTest::addRow("expression, scope %d", scope)
            << scope << "<b>(x"
            << "y"
            << "error: Invalid regular expression \"<b>(x\": missing closing parenthesis at "
               "offset 5";
        // The expression itself is valid but has one group, so the replacement alone is at fault
        // and is named in the message.
        QTest::addRow("replacement, scope %d", scope)
            << scope << "<(b)>"
            << "<\\2>"
            << "error: Invalid replacement \"<\\2>\": the expression has no group 2";
    }
}

void TstFindAndReplace::invalidExpressionIsToldAndNothingSearched() {
    QFETCH(int, scope);
    QFETCH(QString, searchText);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    Search s;
    s.addFile(u"a.htm"_qs, "<b>(x <b>");
    // A caret away from 0 shows whether the window was visited, since a walk through the open
    // files moves carets to the start.
    s.windows.add(u"<b>(x <b>"_qs).memo.setCaret(2);
    s.windows.add(u"<b>(x <b>"_qs);
    s.search.Replace(expression(replacing(searchText, replacement, SearchScope(scope), false)),
                     s.windows.memo(1));
    // Two calls, two messages: Replace says nothing by itself, and a request that is refused is
    // refused again each time.
    s.search.FindNext();
    s.search.FindNext();
    QCOMPARE(s.user.said, (QStringList{message, message}));
    // The pages hold the search text letter for letter, so falling back to a plain search would
    // show in the log, the texts or the file.
    QCOMPARE(s.windows.log, QStringList());
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("<b>(x <b>"));
    QVERIFY(!s.hasBackup(u"a.htm"_qs));
    QCOMPARE(s.windows.memo(0).text(), u"<b>(x <b>"_qs);
    QCOMPARE(s.windows.memo(0).selStart(), 2);
    QCOMPARE(s.windows.memo(1).text(), u"<b>(x <b>"_qs);
}

void TstFindAndReplace::emptyTextIsFoundNowhere_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("message");
    QTest::newRow("this file") << 0 << "Searchstring  was not found";
    QTest::newRow("open files") << 1 << "Last open file: Searchstring  was not found";
    QTest::newRow("project files") << 2 << "Finished last file: Searchstring  was not found";
}

void TstFindAndReplace::emptyTextIsFoundNowhere() {
    QFETCH(int, scope);
    QFETCH(QString, message);
    Search s;
    s.addFile(u"a.htm"_qs, "abc");
    s.windows.add(u"abc"_qs);
    s.windows.add(u"abc"_qs);
    // Matching the empty text anywhere would put an x into a page; the test wants the usual
    // message of the scope and no window visited.
    s.search.Replace(replacing({}, u"x"_qs, SearchScope(scope), false), s.windows.memo(1));
    s.search.FindNext();
    QCOMPARE(s.user.said, QStringList{u"information: "_qs + message});
    QCOMPARE(s.windows.log, QStringList());
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("abc"));
    QCOMPARE(s.windows.memo(0).text(), u"abc"_qs);
}

void TstFindAndReplace::decisionIsForTheActiveWindow() {
    Search s;
    TextMemo& first = s.windows.add(u"a a"_qs).memo;
    TextMemo& other = s.windows.add(u"xyz"_qs).memo;
    s.windows.active = 0;
    // While the first decision waits, the user selects something in another window and
    // goes on there; Replace then changes nothing that is not a match.
    s.user.whileWaiting = [&] {
        s.user.whileWaiting = nullptr;
        other.setSelection(0, 1);
        s.windows.active = 1;
    };
    s.user.decisions = decisionsOf(u"R"_qs);
    s.search.Replace(replacing(u"a"_qs, u"b"_qs, SearchScope::ThisFile, true), first);
    s.search.FindNext();
    // The decision meets the selected x, which is no match for a, and so changes nothing. The
    // search then goes on in the second window, finds nothing there and ends, which leaves the
    // first window as it was.
    QCOMPARE(other.text(), u"xyz"_qs);
    QCOMPARE(first.text(), u"a a"_qs);
    QCOMPARE(s.user.said, QStringList{u"information: Searchstring a was not found"_qs});
}

void TstFindAndReplace::searchCommandsWaitWhileADecisionWaits() {
    Search s;
    TextMemo& memo = s.windows.add(u"a a"_qs).memo;
    // The callback stays set, so it runs at both questions. A nested search that did move on would
    // shift the match under the waiting decision.
    s.user.whileWaiting = [&] {
        QVERIFY(s.search.running());
        s.search.FindNext(); // F3 pressed meanwhile: nothing happens
    };
    s.user.decisions = decisionsOf(u"RR"_qs);
    s.search.Replace(replacing(u"a"_qs, u"b"_qs, SearchScope::ThisFile, true), memo);
    s.search.FindNext();
    QVERIFY(!s.search.running());
    QCOMPARE(memo.text(), u"b b"_qs);
    // A nested search that asked for itself would raise the count above the two matches.
    QCOMPARE(s.user.decisionsAsked, 2);
}

void TstFindAndReplace::openFilesWithoutMatchVisitsEachWindowOnce() {
    Search s;
    // The carets start at 2 so that the check for 0 below can tell a window that was reset from
    // one that was left alone.
    for (const char* text : {"one", "two", "three"})
        s.windows.add(QString::fromLatin1(text)).memo.setCaret(2);
    s.windows.active = 0;
    s.search.Find(request(u"zz"_qs, SearchScope::OpenFiles), s.windows.memo(0));
    s.search.FindNext();
    // The walk ends by going back to the window it began in, so three windows give three
    // activations.
    QCOMPARE(s.windows.log, (QStringList{u"activate 1"_qs, u"activate 2"_qs, u"activate 0"_qs}));
    QCOMPARE(s.user.said,
             QStringList{u"information: Last open file: Searchstring zz was not found"_qs});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(s.windows.memo(i).selStart(), 0);
    // The counter ends one below the number of activations.
    QCOMPARE(s.search.state().fileCounter, 2);
}

void TstFindAndReplace::openFilesFindsAndGoesOnInTheNextWindow() {
    Search s;
    s.windows.add(u"none"_qs);
    // The caret is at the very end, so nothing would be found in this window unless the walk moved
    // it to the start.
    s.windows.add(u"x <p> <P>"_qs).memo.setCaret(9);
    s.windows.add(u"<p>"_qs);
    s.windows.active = 0;
    s.search.Find(request(u"<P>"_qs, SearchScope::OpenFiles), s.windows.memo(0));
    s.search.FindNext();
    QCOMPARE(s.windows.active, 1);
    QCOMPARE(s.windows.memo(1).selStart(), 2); // searched from its start
    s.search.FindNext();
    QCOMPARE(s.windows.memo(1).selStart(), 6);
    s.search.FindNext();
    QCOMPARE(s.windows.active, 2);
    QCOMPARE(s.windows.memo(2).selLength(), 3);
    // No match is left, so the walk returns to the first window and gives its message.
    s.search.FindNext();
    QCOMPARE(s.windows.active, 0);
    QCOMPARE(s.user.said,
             QStringList{u"information: Last open file: Searchstring <p> was not found"_qs});
}

void TstFindAndReplace::openFilesReplacesInEveryWindow() {
    Search s;
    s.windows.add(u"a b"_qs);
    s.windows.add(u"b"_qs);
    s.windows.add(u"a"_qs);
    s.windows.active = 1;
    // Begins in the middle window, so the walk has to wrap round from the last window to the first
    // to reach them all.
    s.search.Replace(replacing(u"a"_qs, u"c"_qs, SearchScope::OpenFiles, false, false),
                     s.windows.memo(1));
    s.search.FindNext();
    QCOMPARE(s.windows.memo(0).text(), u"c b"_qs);
    QCOMPARE(s.windows.memo(1).text(), u"b"_qs);
    QCOMPARE(s.windows.memo(2).text(), u"c"_qs);
    // The walk ends in the window where it began, although that one held no match.
    QCOMPARE(s.windows.active, 1);
}

void TstFindAndReplace::openFilesReplaceByExpression() {
    Search s;
    // The second tag is broken across two lines; \s+ has to match the CR LF that the memo makes of
    // it.
    s.windows.add(u"<IMG SRC=a.gif>\n<img\nsrc=b.gif>"_qs);
    s.windows.add(u"none"_qs);
    s.windows.add(u"<img src=c.gif>"_qs);
    s.windows.active = 1;
    s.search.Replace(
        expression(replacing(u"<img\\s+src=(\\w+)\\.gif>"_qs, u"<IMG SRC=\"$1.png\">"_qs,
                             SearchScope::OpenFiles, false, false)),
        s.windows.memo(1));
    s.search.FindNext();
    QCOMPARE(s.windows.memo(0).text(), u"<IMG SRC=\"a.png\">\r\n<IMG SRC=\"b.png\">"_qs);
    QCOMPARE(s.windows.memo(1).text(), u"none"_qs);
    QCOMPARE(s.windows.memo(2).text(), u"<IMG SRC=\"c.png\">"_qs);
    // The message quotes the expression as it was given, unlike a plain text, which is folded.
    QCOMPARE(s.user.said, QStringList{u"information: Last open file: Searchstring "
                                      u"<img\\s+src=(\\w+)\\.gif> was not found"_qs});
}

void TstFindAndReplace::openFilesWalkOfManyWindowsLoops() {
    Search s;
    // A walk that called itself for each window would nest 20000 calls deep here and could run out
    // of stack.
    for (int i = 0; i < 20000; ++i)
        s.windows.add(u"text"_qs);
    s.windows.active = 0;
    s.search.Find(request(u"nowhere"_qs, SearchScope::OpenFiles), s.windows.memo(0));
    s.search.FindNext();
    QCOMPARE(s.windows.log.size(), 20000);
    QCOMPARE(s.user.said.size(), 1);
}

void TstFindAndReplace::projectWithoutNumberIsRefused() {
    Search s;
    // Refused before any file is touched, though the project lists one that matches.
    s.project.projectNumber = 0;
    s.addFile(u"a.htm"_qs, "a");
    s.search.Replace(replacing(u"a"_qs, u"b"_qs, SearchScope::ProjectFiles, false),
                     s.windows.add({}).memo);
    s.search.FindNext();
    QCOMPARE(s.user.said, QStringList{u"error: No default project available."_qs});
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("a"));
}

void TstFindAndReplace::projectFindOpensTheFileThenSelectsInIt() {
    Search s;
    s.addFile(u"index.htm"_qs, "<P>home</P>");
    s.addFile(u"pages\\news.htm"_qs, "<P>the News\r\n<P>more news</P>");
    s.addFile(u"z.htm"_qs, "news");
    TextMemo& start = s.windows.add(u"plain window with news"_qs).memo;
    s.search.Find(request(u"NEWS"_qs, SearchScope::ProjectFiles), start);
    // The first search only opens the file: the window is new, its caret is at 0 and nothing is
    // selected yet. index.htm has no match and stays closed.
    s.search.FindNext();
    const QString news = s.path(u"pages\\news.htm"_qs);
    QCOMPARE(s.windows.log, QStringList{u"open "_qs + news});
    QCOMPARE(s.windows.retained, QStringList{news});
    // Index 0 is the window the search started from; the file opened second.
    TextMemo& opened = s.windows.memo(1);
    QCOMPARE(opened.selStart(), 0);
    QCOMPARE(opened.selLength(), 0);
    QCOMPARE(s.user.said, QStringList());

    s.search.FindNext();
    // "<P>the " takes seven characters. The second match follows at 13 + 8 = 21, where 13 counts
    // the first line with its CR LF.
    QCOMPARE(opened.selStart(), 7);
    QCOMPARE(opened.selectedText(), u"News"_qs);
    s.search.FindNext();
    QCOMPARE(opened.selStart(), 21);
    s.search.FindNext(); // on to z.htm, which opens
    QCOMPARE(s.windows.count(), 3);
    s.search.FindNext();
    QCOMPARE(s.windows.memo(2).selectedText(), u"news"_qs);
    s.search.FindNext();
    QCOMPARE(s.user.said, QStringList{finished(u"news"_qs)});
    QCOMPARE(start.text(), u"plain window with news"_qs); // not a project file
    // The hidden memo, through which files that are not open are searched, has let go of the last
    // one.
    QVERIFY(!s.search.hiddenMemo().holdsFile());
}

void TstFindAndReplace::projectReplaceWritesFilesWithBackups() {
    Search s;
    const QByteArray utf8 = "\xEF\xBB\xBF<b>caf\xC3\xA9</b>\r\n<B>x</B>\r\n";
    const QByteArray cp1252 = "<b>caf\xE9</b>\n";
    // LF and CR LF are mixed, and both kinds have to come back where they were.
    const QByteArray mixed = "<i>\n<b>\r\n</b>\n\n";
    const QByteArray untouched = "<i>no bold</i>\r\n";
    // A U+FEFF after the byte order mark is text, and a NUL is a byte like any other.
    const QByteArray twoMarks = QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<b>\0</b>\n", 15);
    s.addFile(u"a.htm"_qs, utf8);
    s.addFile(u"pages\\b.htm"_qs, cp1252);
    s.addFile(u"c.htm"_qs, untouched);
    s.addFile(u"d.txt"_qs, mixed);
    s.addFile(u"e.htm"_qs, twoMarks);
    TextMemo& start = s.windows.add(u"<b>"_qs).memo;
    s.search.Replace(replacing(u"<B>"_qs, u"<STRONG>"_qs, SearchScope::ProjectFiles, false), start);
    s.search.FindNext();

    // The byte order mark, the two-byte é and the CR LF return unchanged, and </b> does not match
    // <B>.
    QCOMPARE(s.file(u"a.htm"_qs),
             QByteArray("\xEF\xBB\xBF<STRONG>caf\xC3\xA9</b>\r\n<STRONG>x</B>\r\n"));
    // Written back in its own encoding: é is still the single byte 0xE9.
    QCOMPARE(s.file(u"pages\\b.htm"_qs), QByteArray("<STRONG>caf\xE9</b>\n"));
    QCOMPARE(s.file(u"d.txt"_qs), QByteArray("<i>\n<STRONG>\r\n</b>\n\n"));
    // The length is given because the NUL would end the literal: 15 bytes, less 3 for <b>, plus 8
    // for <STRONG>, make 20.
    QCOMPARE(s.file(u"e.htm"_qs), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<STRONG>\0</b>\n", 20));
    // A backup holds the bytes from before the replacement, exactly.
    QCOMPARE(readAll(backupPathFor(s.path(u"e.htm"_qs))), twoMarks);
    QCOMPARE(readAll(backupPathFor(s.path(u"a.htm"_qs))), utf8);
    QCOMPARE(readAll(backupPathFor(s.path(u"pages\\b.htm"_qs))), cp1252);
    QCOMPARE(readAll(backupPathFor(s.path(u"d.txt"_qs))), mixed);
    QCOMPARE(s.file(u"c.htm"_qs), untouched);
    // A file without a match is neither written nor backed up.
    QVERIFY(!s.hasBackup(u"c.htm"_qs));
    // Each file written is told of, for a preview that may show it; the untouched one is not.
    QCOMPARE(s.project.written, (QStringList{s.path(u"a.htm"_qs), s.path(u"pages\\b.htm"_qs),
                                             s.path(u"d.txt"_qs), s.path(u"e.htm"_qs)}));
    QCOMPARE(s.user.said, QStringList{finished(u"<b>"_qs)});
    QCOMPARE(s.windows.log, QStringList());
    QCOMPARE(start.text(), u"<b>"_qs);
    QCOMPARE(s.search.hiddenMemo().label(), u"FilenameLabel"_qs);
    // Counts the files walked, c.htm included, not the four that were written.
    QCOMPARE(s.search.state().fileCounter, 5);
    // Still on after the last file, so the next search below goes on as a replacement and gives
    // the same message.
    QVERIFY(s.search.state().replaceMode);

    // F3 after the last file: no file is left, and the window, no project file, stays as it is.
    s.search.FindNext();
    QCOMPARE(start.text(), u"<b>"_qs);
    QCOMPARE(s.user.said, (QStringList{finished(u"<b>"_qs), finished(u"<b>"_qs)}));
}

// Files that are not open are changed through the hidden memo as a plain replacement changes
// them: a backup first, and every byte kept but those of the matches.
void TstFindAndReplace::projectReplaceByExpressionWritesFilesWithBackups() {
    Search s;
    const QByteArray utf8 = "\xEF\xBB\xBF<B>caf\xC3\xA9</B>\r\n<b>x\r\ny</b>\r\n";
    // The second line has an empty group, which must give an empty pair of tags rather than be
    // skipped.
    const QByteArray cp1252 = "<b>caf\xE9</b>\n<B></B>\n";
    // The last match ends the file, with no line break after it.
    const QByteArray mixed = "<i>\n<b>1</b>\r\n</i>\n\n<b>2</b>";
    const QByteArray untouched = "<i>no bold</i>\r\n";
    s.addFile(u"a.htm"_qs, utf8);
    s.addFile(u"pages\\b.htm"_qs, cp1252);
    s.addFile(u"c.htm"_qs, untouched);
    s.addFile(u"d.txt"_qs, mixed);
    TextMemo& start = s.windows.add(u"<b>1</b>"_qs).memo;
    // [\s\S]*? also runs across line breaks, and its lazy form stops at the nearest end tag; a
    // greedy one would join both matches of a file into one.
    s.search.Replace(expression(replacing(u"<b>([\\s\\S]*?)</b>"_qs, u"<STRONG>\\1</STRONG>"_qs,
                                          SearchScope::ProjectFiles, false)),
                     start);
    s.search.FindNext();

    QCOMPARE(s.file(u"a.htm"_qs),
             QByteArray("\xEF\xBB\xBF<STRONG>caf\xC3\xA9</STRONG>\r\n<STRONG>x\r\ny</STRONG>\r\n"));
    // The group passes through the memo as text and comes out in the file's own encoding, é as one
    // byte again.
    QCOMPARE(s.file(u"pages\\b.htm"_qs),
             QByteArray("<STRONG>caf\xE9</STRONG>\n<STRONG></STRONG>\n"));
    QCOMPARE(s.file(u"d.txt"_qs),
             QByteArray("<i>\n<STRONG>1</STRONG>\r\n</i>\n\n<STRONG>2</STRONG>"));
    QCOMPARE(readAll(backupPathFor(s.path(u"a.htm"_qs))), utf8);
    QCOMPARE(readAll(backupPathFor(s.path(u"pages\\b.htm"_qs))), cp1252);
    QCOMPARE(readAll(backupPathFor(s.path(u"d.txt"_qs))), mixed);
    QCOMPARE(s.file(u"c.htm"_qs), untouched);
    QVERIFY(!s.hasBackup(u"c.htm"_qs));
    QCOMPARE(s.user.said, QStringList{finished(u"<b>([\\s\\S]*?)</b>"_qs)});
    QCOMPARE(start.text(), u"<b>1</b>"_qs);
    QCOMPARE(s.windows.log, QStringList());
}

void TstFindAndReplace::projectFindByExpressionSelectsTheWholeMatch() {
    Search s;
    s.addFile(u"a.htm"_qs, "<P>nothing");
    // The first comment spans two lines, and the second has nothing between its marks.
    s.addFile(u"b.htm"_qs, "<P>x <!-- one\r\ntwo -->\r\n<!---->");
    s.search.Find(expression(request(u"<!--[\\s\\S]*?-->"_qs, SearchScope::ProjectFiles)),
                  s.windows.add({}).memo);
    // Opens b.htm without selecting; a.htm has no match and is passed by.
    s.search.FindNext();
    QCOMPARE(s.windows.log, QStringList{u"open "_qs + s.path(u"b.htm"_qs)});
    TextMemo& opened = s.windows.memo(1);
    s.search.FindNext();
    QCOMPARE(opened.selectedText(), u"<!-- one\r\ntwo -->"_qs);
    s.search.FindNext();
    QCOMPARE(opened.selectedText(), u"<!---->"_qs);
    s.search.FindNext();
    QCOMPARE(s.user.said, QStringList{finished(u"<!--[\\s\\S]*?-->"_qs)});
}

void TstFindAndReplace::searchesAreRemembered() {
    Search s;
    TextMemo& memo = s.windows.add(u"text"_qs).memo;
    // Ends with t21, which makes the history 20 long: it now holds t21 down to t2.
    for (int i = 0; i < SearchMemory::historySize + 2; ++i)
        s.search.Find(request(QStringLiteral("t%1").arg(i), SearchScope::ThisFile), memo);
    // t5 is in the history already, so it moves to the front and none drops out. The new entry
    // Text then pushes out t2, which leaves t3 last.
    s.search.Find(expression(request(u"t5"_qs, SearchScope::ThisFile), true, true), memo);
    s.search.Replace(replacing(u"Text"_qs, u"x"_qs, SearchScope::ThisFile, false), memo);
    const SearchMemory& memory = s.search.memory();
    QCOMPARE(memory.history.size(), SearchMemory::historySize);
    // Entries keep the case in which they were typed, though the search ignores it. No FindNext
    // was needed for them to be remembered.
    QCOMPARE(memory.history.mid(0, 3), (QStringList{u"Text"_qs, u"t5"_qs, u"t21"_qs}));
    QCOMPARE(memory.history.count(u"t5"_qs), 1);
    QCOMPARE(memory.history.last(), u"t3"_qs);
    // The options belong to the latest request, so the plain Replace has undone the setting that
    // t5 left.
    QVERIFY(!memory.regularExpression);
    s.search.Find(expression(request(u"x"_qs, SearchScope::ThisFile), false, true), memo);
    QVERIFY(!s.search.memory().regularExpression);
    QVERIFY(s.search.memory().wholeWords);
}

void TstFindAndReplace::projectReadOnlyFileIsWarnedAndKept() {
    Search s;
    s.addFile(u"a.htm"_qs, "x");
    s.addFile(u"pages\\locked.htm"_qs, "x x");
    s.addFile(u"c.htm"_qs, "x");
    const QString locked = s.path(u"pages\\locked.htm"_qs);
    // The file can still be read, so its matches are found; it is the writing that has to be
    // refused.
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    s.search.Replace(replacing(u"x"_qs, u"y"_qs, SearchScope::ProjectFiles, false),
                     s.windows.add({}).memo);
    s.search.FindNext();
    // Two warnings come for the one file, the first by its name and the second by its whole path,
    // and the walk goes on to c.htm.
    QCOMPARE(s.user.said,
             (QStringList{u"warning: locked.htm is read only."_qs,
                          u"warning: "_qs + locked + u" is read-only. Results can not be saved"_qs,
                          finished(u"x"_qs)}));
    QCOMPARE(readAll(locked), QByteArray("x x"));
    // No backup either, as nothing was to be written.
    QVERIFY(!s.hasBackup(u"pages\\locked.htm"_qs));
    QCOMPARE(s.project.written, (QStringList{s.path(u"a.htm"_qs), s.path(u"c.htm"_qs)}));
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("y"));
    QCOMPARE(s.file(u"c.htm"_qs), QByteArray("y"));
}

void TstFindAndReplace::projectUnreadableFileEndsTheSearch() {
    Search s;
    s.addFile(u"a.htm"_qs, "x");
    // Listed but never created on disk.
    s.project.list << u"gone.htm"_qs;
    s.addFile(u"c.htm"_qs, "x");
    s.search.Replace(replacing(u"x"_qs, u"y"_qs, SearchScope::ProjectFiles, false),
                     s.windows.add({}).memo);
    s.search.FindNext();
    // The error takes the place of the closing message: the search stops at gone.htm and never
    // reaches c.htm.
    QCOMPARE(s.user.said, QStringList{u"error: Cannot open file "_qs + s.path(u"gone.htm"_qs)});
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("y")); // written before gone.htm was tried
    QCOMPARE(s.file(u"c.htm"_qs), QByteArray("x"));
    QCOMPARE(s.search.state().fileCounter, 1);
}

void TstFindAndReplace::projectChildGotLost() {
    Search s;
    s.addFile(u"a.htm"_qs, "x");
    // The list says the file is open, but there is no window for it, so activateFile gives false.
    s.windows.retained << s.path(u"a.htm"_qs);
    s.search.Replace(replacing(u"x"_qs, u"y"_qs, SearchScope::ProjectFiles, false),
                     s.windows.add({}).memo);
    s.search.FindNext();
    // The search tells of the lost window and then treats the file as one that is not open,
    // replacing in it on disk.
    QCOMPARE(s.user.said,
             (QStringList{u"information: Oh, oh... Child got lost!"_qs, finished(u"x"_qs)}));
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("y"));
}

void TstFindAndReplace::projectOpenWindowIsSearchedFromItsCaret() {
    Search s;
    s.addFile(u"a.htm"_qs, "x x x");
    s.addFile(u"b.htm"_qs, "x");
    s.addFile(u"c.htm"_qs, "x x");
    const QString a = s.path(u"a.htm"_qs);
    // The caret at 1 leaves the first x behind it. In an open window of a project search the caret
    // counts, although the request says from the top.
    s.windows.add(u"x x x"_qs, a).memo.setCaret(1);
    s.windows.retained << a;
    s.windows.add(u"other"_qs);
    // Open, but not on the retained-file list (opened with Open): still searched in its window.
    s.windows.add(u"x x"_qs, s.path(u"c.htm"_qs));
    s.search.Replace(replacing(u"x"_qs, u"y"_qs, SearchScope::ProjectFiles, false),
                     s.windows.memo(1));
    s.search.FindNext();
    QCOMPARE(s.windows.memo(0).text(), u"x y y"_qs);
    QCOMPARE(s.windows.memo(2).text(), u"y y"_qs);
    // Open files change in their windows only, so the bytes on disk stay; b.htm, which has no
    // window, is written.
    QCOMPARE(s.file(u"a.htm"_qs), QByteArray("x x x"));
    QCOMPARE(s.file(u"b.htm"_qs), QByteArray("y"));
    QCOMPARE(s.file(u"c.htm"_qs), QByteArray("x x"));
    QVERIFY(!s.hasBackup(u"c.htm"_qs));
    // Window 1 shows no project file and is never activated.
    QCOMPARE(s.windows.log, (QStringList{u"activate 0"_qs, u"activate 2"_qs}));
}

void TstFindAndReplace::projectPromptGoesOnInTheWindowThatOpens() {
    Search s;
    s.addFile(u"a.htm"_qs, "no match");
    s.addFile(u"b.htm"_qs, "x x");
    s.addFile(u"c.htm"_qs, "x");
    // Two letters for the matches in b.htm and one for c.htm.
    s.user.decisions = decisionsOf(u"RSR"_qs);
    s.search.Replace(replacing(u"x"_qs, u"y"_qs, SearchScope::ProjectFiles, true),
                     s.windows.add({}).memo);
    // One call does it all: when prompting, the search goes straight on in the window it opens,
    // where a plain Find would stop and wait for the next call.
    s.search.FindNext();
    QCOMPARE(s.windows.log,
             (QStringList{u"open "_qs + s.path(u"b.htm"_qs), u"open "_qs + s.path(u"c.htm"_qs)}));
    // Index 0 is the empty window the search started from, so the opened files are 1 and 2.
    QCOMPARE(s.windows.memo(1).text(), u"y x"_qs);
    QCOMPARE(s.windows.memo(2).text(), u"y"_qs);
    QCOMPARE(s.file(u"b.htm"_qs), QByteArray("x x")); // the windows are not saved
    QCOMPARE(s.user.said, QStringList{finished(u"x"_qs)});
    QCOMPARE(s.user.decisionsAsked, 3);
}

void TstFindAndReplace::projectWindows1252FileAsksBeforeUtf8_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("after");
    // Windows-1252 has no place for U+0100, so Yes converts the whole file: é becomes C3 A9, and
    // the new letter is C4 80.
    QTest::newRow("Yes writes UTF-8") << true << QByteArray("caf\xC3\xA9 \xC4\x80");
    QTest::newRow("No writes nothing") << false << QByteArray("caf\xE9 x");
}

void TstFindAndReplace::projectWindows1252FileAsksBeforeUtf8() {
    QFETCH(bool, yes);
    Search s;
    s.addFile(u"a.htm"_qs, "caf\xE9 x");
    // One answer is queued, so a second question would fail the test.
    s.user.confirmations = {yes};
    s.search.Replace(replacing(u"x"_qs, u"\u0100"_qs, SearchScope::ProjectFiles, false),
                     s.windows.add({}).memo);
    s.search.FindNext();
    // The search goes on to its closing message after either answer.
    QCOMPARE(s.user.said, (QStringList{u"question: "_qs + asUtf8Question(s.path(u"a.htm"_qs)),
                                       finished(u"x"_qs)}));
    QTEST(s.file(u"a.htm"_qs), "after");
}

void TstFindAndReplace::projectWalkOfManyFilesLoops() {
    Search s;
    // Spread over 100 directories: file 1234 becomes p12\page1234.htm.
    for (int i = 0; i < 10000; ++i)
        s.addFile(QStringLiteral("p%1\\page%2.htm").arg(i / 100).arg(i), "<P>page</P>\r\n");
    // Calling itself once for each file would nest 10000 deep; the walk has to loop to reach the
    // last one.
    s.search.Find(request(u"nowhere"_qs, SearchScope::ProjectFiles), s.windows.add({}).memo);
    s.search.FindNext();
    QCOMPARE(s.user.said, QStringList{finished(u"nowhere"_qs)});
    QCOMPARE(s.search.state().fileCounter, 10000);
}

QTEST_GUILESS_MAIN(TstFindAndReplace)
#include "tst_find_and_replace.moc"
