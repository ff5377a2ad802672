/*
 * Drives the page editor through its memo interface and checks the text, positions and saved bytes
 * that come out. The table rows carry behaviour as well as data: an Edit changes a page and a
 * Probe turns a memo's answer into a string, so one short test body serves many cases. Positions
 * count UTF-16 units of the window text, where a line break is CR LF and takes two, even if the
 * file holds a lone LF or CR. Soft breaks, which show a long line in pieces, must stay out of
 * positions, copied text and saved files. Later tests put the same positions to input methods and
 * accessibility.
 */
#include <QAccessible>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <Qsci/qscicommandset.h>

#include <functional>

#include "common/memo/text_memo.h"
#include "editor/memo/loaded_page.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "editor/memo/scintilla_memo.h"
#include "editor/memo/screen_memo.h"
#include "editor/page/soft_breaks.h"
#include "editor/search/text_search.h"
#include "editor/tags/remove_tags.h"

using namespace korvel;

namespace {

using Edit = std::function<void(MemoEditor&, Memo&)>;

using Page = test::LoadedPage;

// The closure captures by copy, because it is stored in a test table and runs long after the _data
// function and its arguments are gone. It goes through the selection, whereas replaceRange below
// names the range directly; rows use both so that the two routes are held to the same results.
Edit replace(qsizetype start, qsizetype length, const QString& text) {
    return [=](MemoEditor&, Memo& memo) {
        memo.setSelection(start, length);
        memo.replaceSelection(text);
    };
}

Edit replaceRange(qsizetype start, qsizetype length, const QString& text) {
    return [=](MemoEditor&, Memo& memo) { memo.replaceRange(start, length, text); };
}

/// What a memo answers about its text, as one string to compare.
using Probe = std::function<QString(Memo&)>;

// Reads without touching the selection, so it shows how textRange itself treats a start or end
// that falls inside a surrogate pair.
Probe range(qsizetype start, qsizetype length) {
    return [=](Memo& memo) { return memo.textRange(start, length); };
}

// Reports the selection the memo settled on, not the one asked for. Asking for 1 and 4 in a text
// where position 5 is inside a pair gives "1+3" and the three units selected.
Probe selection(qsizetype start, qsizetype length) {
    return [=](Memo& memo) {
        memo.setSelection(start, length);
        return QStringLiteral("%1+%2 %3")
            .arg(memo.selStart())
            .arg(memo.selLength())
            .arg(memo.selectedText());
    };
}

// The search starts at 0, and a miss becomes a string of its own, so a failed search shows up as a
// plain difference in the comparison.
Probe find(const QString& needle) {
    return [=](Memo& memo) {
        const std::optional<qsizetype> at = findText(memo, 0, needle, false);
        return at ? QString::number(*at) : QStringLiteral("not found");
    };
}

// This probe changes the memo it is given, so it must not share one with another probe whose
// answer depends on the tags.
Probe withoutTags() {
    return [](Memo& memo) {
        removeTagsFromText(memo);
        return memo.text();
    };
}

// One copy more than the whole division gives is made, then the surplus is cut off. For a unit of
// 12 characters and a length of 2097151, 174763 copies make 2097156 characters and the last 5 go.
// The unit must not be empty, since its size is the divisor.
QString repeatedTo(const QString& unit, qsizetype length) {
    return unit.repeated(length / unit.size() + 1).first(length);
}

/// Keys pressed in turn, from the start of the text.
Edit keys(const QList<QKeyCombination>& combinations) {
    // The caret is put at 0 before the first key, so rows can count their moves from the start of
    // the page whatever loading left behind.
    return [=](MemoEditor& editor, Memo& memo) {
        editor.resize(400, 300);
        editor.show();
        memo.setCaret(0);
        for (const QKeyCombination key : combinations)
            test::press(editor, key.key(), key.keyboardModifiers());
    };
}

/// The most bytes a line of the component holds.
qsizetype longestLine(const MemoEditor& editor) {
    // Measured in bytes from the line's start to its end position, which leaves the break
    // characters out. The result can therefore be compared directly with LineCut's longest, and a
    // page without text gives 0.
    qsizetype longest = 0;
    for (long line = 0; line < editor.send(QsciScintillaBase::SCI_GETLINECOUNT); ++line)
        longest = std::max<qsizetype>(
            longest, editor.send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line) -
                         editor.send(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    return longest;
}

/// Keys pressed in turn at caret: first those that move it, then the rest.
Edit keys(const QList<QKeyCombination>& moves, qsizetype caret,
          const QList<QKeyCombination>& combinations) {
    // Moves are kept apart from the other keys so that a row can reach one memo position in two
    // ways. At a soft break, the end of one piece and the start of the next are both position 8,
    // and a Right key in between tells them apart on screen.
    return [=](MemoEditor& editor, Memo& memo) {
        memo.setCaret(caret);
        for (const QKeyCombination key : moves + combinations)
            test::press(editor, key.key(), key.keyboardModifiers());
    };
}

// Undo is called once, so a row built with this also demands that the whole edit forms a single
// undo step. An edit recorded as two steps would come back half undone and fail the comparison.
Edit thenUndo(const Edit& edit) {
    return [=](MemoEditor& editor, Memo& memo) {
        edit(editor, memo);
        editor.undo();
    };
}

} // namespace

// QTest keeps column values as metatypes, so both function types are declared here, ahead of the
// tables that store them.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Probe)

class TstMemoEditor : public QObject {
    Q_OBJECT
private slots:
    // QTest runs a slot whose name ends in _data first and then calls its partner once per row, so
    // the two names have to stay in step. Slots without such a partner run once.
    void lineBreaksSurviveEdits_data();
    void lineBreaksSurviveEdits();
    void joinByBackspaceIsOneUndoStep();
    void veryLongLinesAreShownInPieces_data();
    void veryLongLinesAreShownInPieces();
    void positionsLeaveSoftBreaksOut();
    void findAndReplaceAcrossASoftBreak();
    void breakAtASoftBreakTakesItsPlace_data();
    void breakAtASoftBreakTakesItsPlace();
    void copiedTextHoldsNoSoftBreak();
    void replaceRangeLeavesTheView();
    void positionsCountUtf16_data();
    void positionsCountUtf16();
    void positionsInsideSurrogatePairs_data();
    void positionsInsideSurrogatePairs();
    void typingBeyondAsciiSwitchesPositions();
    void typingBeyondTheFirstPlane();
    void notUtf8IsReadAsWindows1252();
    void loadingLeavesNothingToUndo();
    void windowTextHasALimit_data();
    void windowTextHasALimit();
    void documentsAreMadeForLargeText();
    void menuKeysAreLeftToTheMenus();
    void inputMethodsSeeTheCaretLine();
    void inputMethodsSeeAroundTheCaretInALongLine();
    void assistiveTechnologySeesUtf16();
};

void TstMemoEditor::lineBreaksSurviveEdits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("saved");
    // In the window "a\rb\nc\n" reads a(0) CR LF(1) b(3) CR LF(4) c(6) CR LF(7).
    const QByteArray strayCr("a\rb\nc\n");
    QTest::newRow("a break typed inside a line with an odd break is a usual one")
        << strayCr << replace(1, 0, u"\r\n"_qs) << QByteArray("a\n\rb\nc\n");
    QTest::newRow("a break typed at the start of a line pushes the line down")
        << strayCr << replace(0, 0, u"x\r\n"_qs) << QByteArray("x\na\rb\nc\n");
    QTest::newRow("two breaks typed inside it")
        << strayCr << replace(1, 0, u"1\r\n2\r\n3"_qs) << QByteArray("a1\n2\n3\rb\nc\n");
    // Positions 1 and 2 are the CR LF that stands for the stray CR. With it gone, the joined line
    // ends at the break after b, which was an LF in the file.
    QTest::newRow("joining a line with an odd break takes the next line's break")
        << strayCr << replace(1, 2, QString()) << QByteArray("ab\nc\n");
    QTest::newRow("joining the line after it keeps the odd break")
        << strayCr << replace(4, 2, QString()) << QByteArray("a\rbc\n");
    // In the window this reads a1(0) CR LF(2) b2(4) CR LF(6) c3(8) CR LF(10). Removing 8
    // characters from 1 takes both odd breaks and leaves a and 3, so the line ends with c3's LF.
    QTest::newRow("deleting across lines keeps the last line's break")
        << QByteArray("a1\rb2\r\nc3\nd\n") << replace(1, 8, QString()) << QByteArray("a3\nd\n");
    QTest::newRow("deleting whole lines with odd breaks")
        << QByteArray("a\rb\rc\nd\ne\n") << replace(0, 6, QString()) << QByteArray("c\nd\ne\n");
    QTest::newRow("undoing a typed break")
        << strayCr << thenUndo(replace(1, 0, u"\r\n"_qs)) << strayCr;
    // As many CR LF as LF: the style met first is the usual one.
    QTest::newRow("undoing a join") << strayCr << thenUndo(replace(1, 2, QString())) << strayCr;
    QTest::newRow("undoing a deletion across lines")
        << QByteArray("a1\rb2\r\nc3\nd\n") << thenUndo(replace(1, 8, QString()))
        << QByteArray("a1\rb2\r\nc3\nd\n");
    // A replacement by text without any break drops all the lines at once, so the undo has to
    // bring back the place of the CR along with the text.
    QTest::newRow("undoing Remove Tags over the whole page")
        << QByteArray("<P>a\r<B>b</B>\nc\n") << thenUndo([](MemoEditor&, Memo& memo) {
               memo.setSelection(0, memo.textLength());
               memo.replaceSelection(u"plain"_qs);
           })
        << QByteArray("<P>a\r<B>b</B>\nc\n");
    // The later position is edited first, so that position 1 still means the end of a. Two breaks
    // of each kind make a tie that CR LF wins by coming first: both typed breaks are CR LF, and
    // the LF after b ends up behind the empty line.
    QTest::newRow("mixed CR LF and LF, a break typed in each kind of line")
        << QByteArray("a\r\nb\nc\r\nd\n") << Edit([](MemoEditor& editor, Memo& memo) {
               replace(4, 0, u"\r\n"_qs)(editor, memo);
               replace(1, 0, u"\r\n"_qs)(editor, memo);
           })
        << QByteArray("a\r\n\r\nb\r\n\nc\r\nd\n");
    QTest::newRow("an edit outside any break changes none")
        << QByteArray("x\n\ry\n") << replace(5, 0, u"z"_qs) << QByteArray("x\n\rzy\n");
    QTest::newRow("a range replaced in place joins lines as a replaced selection does")
        << strayCr << replaceRange(1, 2, QString()) << QByteArray("ab\nc\n");
    QTest::newRow("a range replaced in place by two lines")
        << strayCr << replaceRange(4, 2, u"1\r\n2"_qs) << QByteArray("a\rb1\n2c\n");
    QTest::newRow("a join by Delete, undone")
        << QByteArray("one\r\ntwo\nthree\r\n")
        << keys({Qt::Key_End, Qt::Key_Delete, Qt::ControlModifier | Qt::Key_Z})
        << QByteArray("one\r\ntwo\nthree\r\n");
    // Shift+Down from the end of x selects its break and the y, positions 1 to 4. Return puts a
    // new break there, saved as the usual LF, and the CR LF that ended y now ends an empty line.
    QTest::newRow("a break typed over a selected break takes the usual style")
        << QByteArray("x\ny\r\nz\n")
        << keys({Qt::ControlModifier | Qt::Key_Home, Qt::Key_End, Qt::ShiftModifier | Qt::Key_Down,
                 Qt::Key_Return})
        << QByteArray("x\n\r\nz\n");
    // The window's text grows past the room its first piece of file suggested.
    const QByteArray crLfThenLf =
        QByteArray("<P>one two three\r\n").repeated(20000) + QByteArray("x\n").repeated(200000);
    // The first part is 20000 lines of 18 bytes that keep their size. The second is 400000 bytes
    // of LF lines that become 600000 in the window, so a guess at the growth based on the start of
    // the file falls short.
    QTest::newRow("CR LF lines, then many more short LF lines")
        << crLfThenLf << replace(0, 0, u"y"_qs) << QByteArray("y" + crLfThenLf);
    // A lone LF and a lone CR in inserted text both count as line breaks. They are turned into
    // breaks of the window and saved as the CR LF that the page already uses.
    QTest::newRow("pasted text of mixed breaks takes the usual one")
        << QByteArray("a\r\nb") << replace(3, 0, u"1\n2\r3"_qs) << QByteArray("a\r\n1\r\n2\r\n3b");
}

void TstMemoEditor::lineBreaksSurviveEdits() {
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    Page page(bytes);
    // The page is saved once before the edit, so a failure here points at loading or saving and a
    // later one at the edit.
    QCOMPARE(page.saved(), bytes);
    edit(page.editor, page.memo);
    QTEST(page.saved(), "saved");
}

void TstMemoEditor::veryLongLinesAreShownInPieces_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("saved");
    // A minified page: one line of 200 KB, tags and words without a break.
    const QByteArray minified =
        QByteArray("<TD><A HREF=\"p.htm\">caf\xC3\xA9 \xF0\x9F\x98\x80</A></TD>").repeated(5000);
    const QString line = QString::fromUtf8(minified);
    // An empty Edit means that loading alone is under test; the test body checks for it, because
    // calling an empty std::function throws.
    QTest::newRow("loaded") << QByteArray("<P>\n" + minified + "\n</P>\n") << Edit()
                            << QByteArray("<P>\n" + minified + "\n</P>\n");
    QTest::newRow("set as the memo's text")
        << QByteArray() << Edit([=](MemoEditor&, Memo& memo) { memo.setText(line); }) << minified;
    QTest::newRow("inserted into a line") << QByteArray("<P>ab</P>\r\n") << replace(4, 0, line)
                                          << QByteArray("<P>a" + minified + "b</P>\r\n");
    QTest::newRow("pasted") << QByteArray("<P>\n") << Edit([=](MemoEditor& editor, Memo& memo) {
        QGuiApplication::clipboard()->setText(line);
        memo.setCaret(3);
        test::press(editor, Qt::Key_V, Qt::ControlModifier);
    }) << QByteArray("<P>" + minified + "\n");
    QTest::newRow("tags removed") << minified
                                  << Edit([](MemoEditor&, Memo& memo) { removeTagsFromText(memo); })
                                  << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80").repeated(5000);
    QTest::newRow("dropped") << QByteArray("<P>\n") << Edit([=](MemoEditor& editor, Memo&) {
        editor.resize(400, 300);
        editor.show();
        QMimeData dropped;
        dropped.setText(line);
        const QPoint at(2, 2);
        // The events follow the order of a real drag, enter, move and then drop, and go to the
        // viewport, which is where a scroll area gets its mouse and drag events. The point lies at
        // the top left corner, so the text lands before the <P>.
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
    }) << QByteArray(minified + "<P>\n");
    // The window text is 2 * 180000 + 2 characters. Taking 2 * 180000 - 17 of them from position
    // 10 leaves the first 10 and the last 9, which are the closing tags. Both ends are ASCII, so
    // left and right can count bytes here.
    QTest::newRow("loaded, then a selection across lines replaced")
        << QByteArray(minified + "\n" + minified) << replace(10, line.size() * 2 - 17, u"x"_qs)
        << QByteArray(minified.left(10) + "x" + minified.right(9));
}

void TstMemoEditor::veryLongLinesAreShownInPieces() {
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    Page page(bytes);
    if (edit)
        edit(page.editor, page.memo);
    // Measured after the edit, since text that arrives by typing, pasting or dropping has to be
    // cut as well as text that is loaded.
    QVERIFY2(longestLine(page.editor) <= LineCut().longest,
             qPrintable(QString::number(longestLine(page.editor))));
    QTEST(page.saved(), "saved");
    QFETCH(QByteArray, saved);
    // The saved bytes could be right while the window still shows soft breaks as text, so the
    // memo's own answer is compared too, with the file's breaks written as CR LF.
    QCOMPARE(page.memo.text(), withCrLf(QString::fromUtf8(saved)));
}

void TstMemoEditor::positionsLeaveSoftBreaksOut() {
    // The same text in a window that shows its lines whole and in one that
    // shows them in pieces of 8 bytes.
    const QString text =
        u"<P>caf\u00E9 \U0001F600 x</P>"_qs.repeated(4) + u"\r\nab\r\n"_qs + QString(30, u'x');
    test::ScreenMemo whole(text);
    MemoEditor cutEditor;
    // The cut is set before the text, so that setText already works with pieces of 8 bytes.
    cutEditor.setLineCut({16, 8});
    ScintillaMemo cut(cutEditor);
    cut.setText(text);
    const long lines = cutEditor.send(QsciScintillaBase::SCI_GETLINECOUNT);
    // Guards the test itself: the text has three lines of its own, so more than ten lines prove
    // that soft breaks are present. Without them the comparisons below would pass and show
    // nothing.
    QVERIFY2(lines > 10, qPrintable(QString::number(lines)));
    QCOMPARE(cut.text(), text);
    QCOMPARE(cut.textLength(), text.size());
    QAccessibleTextInterface* wholeText =
        QAccessible::queryAccessibleInterface(&whole.editor)->textInterface();
    QAccessibleTextInterface* cutText =
        QAccessible::queryAccessibleInterface(&cutEditor)->textInterface();
    QCOMPARE(cutText->characterCount(), wholeText->characterCount());
    for (qsizetype start = 0; start <= text.size(); ++start) {
        // Nine characters are at least nine bytes, more than a piece holds, so inside a cut line
        // such a range crosses a soft break wherever it starts. The starts also fall inside
        // surrogate pairs and between CR and LF, where both memos have to round the same way.
        for (const qsizetype length : {0, 1, 9}) {
            whole.memo.setSelection(start, length);
            cut.setSelection(start, length);
            QCOMPARE(cut.selStart(), whole.memo.selStart());
            QCOMPARE(cut.selLength(), whole.memo.selLength());
            QCOMPARE(cut.selectedText(), whole.memo.selectedText());
            QCOMPARE(cut.textRange(start, length), whole.memo.textRange(start, length));
        }
        const int at = int(start);
        wholeText->setCursorPosition(at);
        cutText->setCursorPosition(at);
        QCOMPARE(cutText->cursorPosition(), wholeText->cursorPosition());
        // Near the end, at + 9 lies past the last character; the two interfaces must treat that
        // overrun alike as well.
        QCOMPARE(cutText->text(at, at + 9), wholeText->text(at, at + 9));
    }
}

void TstMemoEditor::findAndReplaceAcrossASoftBreak() {
    // Lines of more than 16 bytes in pieces of 8: "0123456>" ends the first.
    const QString text = u"0123456>0123456>0123456>"_qs;
    MemoEditor editor;
    editor.setLineCut({16, 8});
    ScintillaMemo memo(editor);
    memo.setText(text);
    QCOMPARE(editor.send(QsciScintillaBase::SCI_GETLINECOUNT), 3);
    // The match covers positions 6 to 9 and the soft break sits between 7 and 8. The search has to
    // see through it and still report 6.
    const std::optional<qsizetype> found = findText(memo, 0, u"6>01"_qs, false);
    QCOMPARE(found, std::optional<qsizetype>(6));
    memo.setSelection(*found, 4);
    QCOMPARE(memo.selectedText(), u"6>01"_qs);
    memo.replaceSelection(u"-"_qs);
    QCOMPARE(memo.text(), u"012345-23456>0123456>"_qs);
    // The caret ends after the single character put in at 6. A soft break counted as text would
    // have made this larger.
    QCOMPARE(memo.selStart(), 7);
}

void TstMemoEditor::breakAtASoftBreakTakesItsPlace_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("text");
    // Lines of more than 16 bytes in pieces of 8: "0123456>" ends the first.
    const QString broken = u"0123456>\r\n0123456>0123456>\r\n"_qs;
    // A real break at position 8 replaces the soft one. Were the soft break kept beside it, a
    // piece without text would remain, which the test body looks for.
    QTest::newRow("Enter at the end of a piece") << keys({}, 8, {Qt::Key_Return}) << broken;
    QTest::newRow("Enter at the start of the next")
        << keys({Qt::Key_Right}, 8, {Qt::Key_Return}) << broken;
    QTest::newRow("a break inserted") << replaceRange(8, 0, u"\r\n"_qs) << broken;
    QTest::newRow("a line ended there")
        << replaceRange(8, 0, u"x\r\n"_qs) << u"0123456>x\r\n0123456>0123456>\r\n"_qs;
    QTest::newRow("a line started after it")
        << replace(8, 0, u"\r\nx"_qs) << u"0123456>\r\nx0123456>0123456>\r\n"_qs;
    // Deleting a whole piece takes away the text between two soft breaks, or between a soft and a
    // real one in the next row. The 16 bytes left are not more than the limit of 16, so no empty
    // piece may stay behind.
    QTest::newRow("a piece deleted") << replace(8, 8, QString()) << u"0123456>0123456>\r\n"_qs;
    QTest::newRow("the last piece deleted")
        << replace(16, 8, QString()) << u"0123456>0123456>\r\n"_qs;
}

void TstMemoEditor::breakAtASoftBreakTakesItsPlace() {
    QFETCH(Edit, edit);
    const QByteArray bytes("0123456>0123456>0123456>\n");
    Page page(bytes, LineCut{16, 8});
    const long lines = page.editor.send(QsciScintillaBase::SCI_GETLINECOUNT);
    // Three pieces of 8 bytes, and the empty line after the final break.
    QCOMPARE(lines, 4);
    edit(page.editor, page.memo);
    QTEST(page.memo.text(), "text");
    QFETCH(QString, text);
    QCOMPARE(page.saved(), text.toUtf8().replace("\r\n", "\n"));
    // No piece of a line is left empty.
    for (long line = 0; line + 1 < page.editor.send(QsciScintillaBase::SCI_GETLINECOUNT); ++line)
        QVERIFY(page.editor.send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line) >
                page.editor.send(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    // One undo must take back the edit together with any change to the soft breaks. Nothing may be
    // left to undo, and the line count has to return to 4, which shows that the old pieces are
    // back.
    page.editor.undo();
    QVERIFY(!page.editor.isUndoAvailable());
    QCOMPARE(page.saved(), bytes);
    QCOMPARE(page.editor.send(QsciScintillaBase::SCI_GETLINECOUNT), lines);
}

void TstMemoEditor::copiedTextHoldsNoSoftBreak() {
    Page page("<P>\r\n0123456>0123456>0123456>\r\n", LineCut{16, 8});
    // The selection takes the > at 2, the CR LF at 3 and 17 characters of the long line: 1 + 2 +
    // 17 = 20. Both soft breaks of that line, after its 8th and 16th characters, lie inside it.
    page.memo.setSelection(2, 20);
    const QString selected = u">\r\n0123456>0123456>0"_qs;
    QCOMPARE(page.memo.selectedText(), selected);
    QGuiApplication::clipboard()->clear();
    page.editor.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    // Cleared again, so that text left by copy() cannot make the Ctrl+C check pass.
    QGuiApplication::clipboard()->clear();
    test::press(page.editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
}

void TstMemoEditor::replaceRangeLeavesTheView() {
    Page page(QByteArray("line\n").repeated(1000));
    page.editor.resize(300, 200);
    page.editor.show();
    page.memo.setCaret(0);
    const int top = page.editor.firstVisibleLine();
    page.memo.replaceRange(6 * 900, 4, u"LINE"_qs);
    QCOMPARE(page.editor.firstVisibleLine(), top);
    QCOMPARE(page.memo.selStart(), 6 * 900 + 4);
    QCOMPARE(page.memo.selLength(), 0);
    QCOMPARE(page.memo.textRange(6 * 899, 12), u"line\r\nLINE\r\n"_qs);
    page.memo.setSelection(6 * 900, 4);
    QVERIFY(page.editor.firstVisibleLine() > top); // selecting shows the selection
}

void TstMemoEditor::joinByBackspaceIsOneUndoStep() {
    Page page("a\rb\nc\n");
    // Position 3 is the start of b, after the CR LF that stands for the stray CR, so Backspace
    // removes the break as a whole.
    page.memo.setCaret(3);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&page.editor, &backspace);
    QCOMPARE(page.memo.text(), u"ab\r\nc\r\n"_qs);
    page.editor.undo();
    QVERIFY(!page.editor.isUndoAvailable());
    QCOMPARE(page.saved(), QByteArray("a\rb\nc\n"));
    // Going back and forth shows that the record of odd breaks follows redo as well as undo: the
    // CR disappears with the join and returns with the text.
    page.editor.redo();
    QCOMPARE(page.saved(), QByteArray("ab\nc\n"));
    page.editor.undo();
    QCOMPARE(page.saved(), QByteArray("a\rb\nc\n"));
}

void TstMemoEditor::positionsCountUtf16_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << u"<P>plain\r\ntext"_qs;
    QTest::newRow("two-byte characters") << u"caf\u00E9\r\n\u00E9t\u00E9"_qs;
    QTest::newRow("three-byte characters") << u"\u20AC 5\r\n\u2014\u2014"_qs;
    QTest::newRow("characters outside the first plane") << u"a\U0001F600b\r\n\U0001F600"_qs;
    // The length is given because fromUtf16 would otherwise stop at the NUL and leave just the a.
    QTest::newRow("NUL and no-break space") << QString::fromUtf16(u"a\0b\u00A0c", 5);
    QTest::newRow("a U+FEFF opening the text") << u"\uFEFF<p>old</p>\r\n\uFEFF"_qs;
}

void TstMemoEditor::positionsCountUtf16() {
    QFETCH(QString, text);
    MemoEditor editor;
    ScintillaMemo memo(editor);
    memo.setText(text);
    QCOMPARE(memo.text(), text);
    QCOMPARE(memo.textLength(), text.size());
    // Every pair of positions outside a surrogate pair and a line break.
    QList<qsizetype> boundaries;
    // The end of the text is tested first, so text[at] is not read past it. For a, emoji, b, CR
    // LF, emoji the boundaries are 0, 1, 3, 4, 6 and 8; 2 and 7 split a pair, and 5 lies between
    // CR and LF.
    for (qsizetype at = 0; at <= text.size(); ++at)
        if (at == text.size() || (!text[at].isLowSurrogate() && text[at] != u'\n'))
            boundaries << at;
    for (const qsizetype start : boundaries) {
        for (const qsizetype end : boundaries) {
            if (end < start)
                continue;
            memo.setSelection(start, end - start);
            QCOMPARE(memo.selStart(), start);
            QCOMPARE(memo.selLength(), end - start);
            QCOMPARE(memo.selectedText(), text.sliced(start, end - start));
            QCOMPARE(memo.textRange(start, end - start), text.sliced(start, end - start));
        }
    }
}

void TstMemoEditor::positionsInsideSurrogatePairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QString>("expected");
    const QString emoji = u"\U0001F600"_qs;
    // Searching reads the page in pieces of 4096 characters and more, Remove
    // Tags in pieces of 1 MiB: here the pair straddles the first such end.
    const QString straddling = u"\u00E9"_qs + QString(4094, u'x') + emoji + u"yz"_qs;
    QTest::newRow("ASCII page") << QString(4096, u'x') + u"abcd"_qs << range(4096, 3) << u"abc"_qs;
    QTest::newRow("range from inside a pair takes the pair")
        << straddling << range(4096, 3) << emoji + u"yz"_qs;
    // The range covers 4090 to 4095 and ends after the first half of the pair. An end inside a
    // pair moves back to the pair's start, which leaves five x's; half a character is not
    // returned.
    QTest::newRow("range to inside a pair stops before it")
        << straddling << range(4090, 6) << u"xxxxx"_qs;
    QTest::newRow("pair at the end") << u"\u00E9 ab"_qs + emoji << range(5, 1) << emoji;
    QTest::newRow("caret inside a pair at the end")
        << u"\u00E9 ab"_qs + emoji << selection(5, 0) << u"4+0 "_qs;
    QTest::newRow("selection ends inside a pair")
        << u"\u00E9a"_qs + emoji + emoji + u"b"_qs << selection(1, 4) << u"1+3 a"_qs + emoji;
    // The start moves back from 3 to 2 while the end stays at 7, so the selection grows from 4 to
    // 5. Starts and ends both move to the front of the pair.
    QTest::newRow("selection starts inside a pair")
        << u"\u00E9a"_qs + emoji + emoji + u"b"_qs << selection(3, 4)
        << u"2+5 "_qs + emoji + emoji + u"b"_qs;
    QTest::newRow("Find across the pair at a piece end")
        << straddling << find(emoji + u"y"_qs) << u"4095"_qs;
    QTest::newRow("Find after the pair at a piece end")
        << straddling << find(u"yz"_qs) << u"4097"_qs;
    // The filler is 2097151 characters long, so the pair's first half is character number 2097152,
    // exactly 2 * 1048576, and its second half falls beyond that mark.
    const QString farPage =
        repeatedTo(u"<P>\u00E9t\u00E9</P>\r\n"_qs, (2 << 20) - 1) + emoji + u"<B>end</B>"_qs;
    QTest::newRow("Remove Tags with a pair far into the page")
        << farPage << withoutTags() << removeTags(farPage);
}

void TstMemoEditor::positionsInsideSurrogatePairs() {
    QFETCH(QString, text);
    QFETCH(Probe, probe);
    // The probe runs on a plain string memo and on one backed by the editor, and both must give
    // the same answer. Code that works on a Memo can then be tested on either.
    TextMemo plain(text);
    QTEST(probe(plain), "expected");
    test::ScreenMemo screen(text);
    QTEST(probe(screen.memo), "expected");
}

void TstMemoEditor::typingBeyondAsciiSwitchesPositions() {
    Page page("<P>abc\n");
    page.memo.setCaret(3);
    // Up to this key the page is ASCII and byte offsets equal positions. The é takes two bytes, so
    // from here on abc starts at byte 5 but at position 4.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u00E9"_qs);
    QApplication::sendEvent(&page.editor, &press);
    QCOMPARE(page.memo.text(), u"<P>\u00E9abc\r\n"_qs);
    QCOMPARE(page.memo.selStart(), 4);
    page.memo.setSelection(4, 3);
    QCOMPARE(page.memo.selectedText(), u"abc"_qs);
    // The literal is split because a, b and c are hexadecimal digits and would be read as part of
    // the \xA9 escape.
    QCOMPARE(page.saved(), QByteArray("<P>\xC3\xA9"
                                      "abc\n"));
}

void TstMemoEditor::typingBeyondTheFirstPlane() {
    // A key whose text is one character beyond the first plane, as keyboard
    // layouts and compose sequences deliver it.
    Page page("<P>\n");
    page.memo.setCaret(3);
    const QString emoji = u"\U0001F600"_qs;
    for (const QString& key : {u"x"_qs, emoji, emoji, u"y"_qs})
        QTest::sendKeyEvent(QTest::Click, &page.editor, Qt::Key_unknown, key, Qt::NoModifier);
    const QString typed = u"x"_qs + emoji + emoji + u"y"_qs;
    QCOMPARE(page.memo.text(), u"<P>"_qs + typed + u"\r\n"_qs);
    // The window now reads <P>(0) x(3) emoji(4) emoji(6) y(8) CR LF(9). The caret is at 9 and the
    // whole text is 11 units long, though the four keys added just four characters.
    QCOMPARE(page.memo.selStart(), 9);
    QCOMPARE(page.saved(), "<P>" + typed.toUtf8() + "\n");

    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(&page.editor)->textInterface();
    QCOMPARE(text->characterCount(), 11);
    QCOMPARE(text->cursorPosition(), 9);
    QCOMPARE(text->text(4, 8), emoji + emoji);
    QCOMPARE(text->text(5, 9), emoji + emoji + u"y"_qs); // from inside a pair
    text->setSelection(0, 4, 9);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 4);
    QCOMPARE(end, 9);
    QCOMPARE(page.memo.selectedText(), emoji + emoji + u"y"_qs);
    text->setCursorPosition(6);
    QCOMPARE(text->cursorPosition(), 6);
    QCOMPARE(page.memo.selStart(), 6);
    const QAccessible::TextBoundaryType character = QAccessible::CharBoundary;
    // Offset 7 is the second half of the second emoji. A character boundary covers both halves, so
    // the answer is 6 to 8, and asking before 6 gives the whole pair from 4 to 6.
    QCOMPARE(text->textAtOffset(7, character, &start, &end), emoji);
    QCOMPARE(QPair(start, end), QPair(6, 8));
    QCOMPARE(text->textBeforeOffset(6, character, &start, &end), emoji);
    QCOMPARE(QPair(start, end), QPair(4, 6));
    QCOMPARE(text->textBeforeOffset(4, character, &start, &end), u"x"_qs);
    QCOMPARE(text->textAfterOffset(4, character, &start, &end), emoji);
    QCOMPARE(QPair(start, end), QPair(6, 8));
}

void TstMemoEditor::notUtf8IsReadAsWindows1252() {
    Page page("caf\xE9 \x80\r\n");
    QCOMPARE(page.format.encoding, TextEncoding::Windows1252);
    QCOMPARE(page.memo.text(), u"caf\u00E9 \u20AC\r\n"_qs);
    QVERIFY(canStore(page.editor, page.format));
    page.memo.setCaret(0);
    page.memo.replaceSelection(u"\u0100"_qs);
    // U+0100 has no byte in Windows-1252, so typing it makes the page impossible to store in the
    // encoding it was read with.
    QVERIFY(!canStore(page.editor, page.format));
}

void TstMemoEditor::loadingLeavesNothingToUndo() {
    Page page("<P>one\n");
    QVERIFY(!page.memo.isModified());
    QVERIFY(!page.editor.isUndoAvailable());
    page.memo.setCaret(3);
    page.memo.replaceSelection(u"x"_qs);
    QVERIFY(page.memo.isModified());
    page.editor.undo();
    QVERIFY(!page.memo.isModified());
    // The mark can also be set by hand, without any edit and with the text just as it was loaded.
    page.memo.setModified(true);
    QVERIFY(page.memo.isModified());
}

void TstMemoEditor::windowTextHasALimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<bool>("loads");
    QTest::newRow("text as long as the limit") << QByteArray("abcdefghij") << qsizetype(10) << true;
    QTest::newRow("one byte more") << QByteArray("abcdefghijk") << qsizetype(10) << false;
    // The limit counts bytes of window text, not of the file. Five lines of a letter and LF are 10
    // bytes on disk but 15 in the window, so 14 refuses the page and 15 takes it.
    QTest::newRow("LF breaks grow into CR LF")
        << QByteArray("a\nb\nc\nd\ne\n") << qsizetype(14) << false;
    QTest::newRow("LF breaks grown up to the limit")
        << QByteArray("a\nb\nc\nd\ne\n") << qsizetype(15) << true;
    // The byte 0x80 is the euro sign, which takes three bytes in UTF-8: the 3 bytes of the file
    // become 9, one more than allowed.
    QTest::newRow("Windows-1252 characters grow into UTF-8")
        << QByteArray("\x80\x80\x80") << qsizetype(8) << false;
    QTest::newRow("a byte order mark is not text") << QByteArray("\xEF\xBB\xBF"
                                                                 "abc")
                                                   << qsizetype(3) << true;
}

void TstMemoEditor::windowTextHasALimit() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, limit);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.htm"_qs);
    test::writeAll(path, bytes);
    MemoEditor editor;
    ScintillaMemo memo(editor);
    memo.setText(u"before"_qs);
    const LoadResult loaded = loadPage(editor, path, true, limit);
    QCOMPARE(loaded.ok, loads);
    if (loads) {
        QVERIFY(loaded.errorText.isEmpty());
        return;
    }
    QCOMPARE(loaded.errorText,
             cannotOpenFile(
                 path, u"The page is too large: a document window holds at most 2 GB of text."_qs));
    // A refused page must leave the editor as it was, so the text set before the load is still
    // there.
    QCOMPARE(memo.text(), u"before"_qs);
}

void TstMemoEditor::documentsAreMadeForLargeText() {
    // Line starts of a page that grows past 2 GB stay right.
    auto large = [](const MemoEditor& editor) {
        return (editor.send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
                QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE) != 0;
    };
    MemoEditor empty;
    QVERIFY(large(empty));
    Page page("<P>a\n");
    QVERIFY(large(page.editor));
    // The option belongs to a Scintilla document and is chosen when that document is created.
    // Loading into an editor already in use is checked as well, since a load that brought in a new
    // document could lose it.
    QVERIFY(loadPage(page.editor, page.path, false).ok);
    QVERIFY(large(page.editor));
}

void TstMemoEditor::menuKeysAreLeftToTheMenus() {
    MemoEditor editor;
    const QList<QKeySequence> keys = {QKeySequence(u"Ctrl+L"_qs), QKeySequence(u"Ctrl+T"_qs),
                                      QKeySequence(u"Ctrl+U"_qs), QKeySequence(u"Ctrl+D"_qs),
                                      QKeySequence(u"Ctrl+Shift+L"_qs)};
    editor.giveUpKeys(keys);
    for (const QKeySequence& key : keys) {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts
        // it gets the key as ordinary input, so the editor has to leave these unaccepted for the
        // menus to see them.
        QKeyEvent override(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
        QApplication::sendEvent(&editor, &override);
        QVERIFY2(!override.isAccepted(), qPrintable(key.toString()));
    }
    // Keys no menu claims stay the component's.
    QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(&editor, &undo);
    QVERIFY(undo.isAccepted());
}

void TstMemoEditor::inputMethodsSeeTheCaretLine() {
    MemoEditor editor;
    ScintillaMemo memo(editor);
    memo.setText(u"first\r\n\u00E9t\u00E9 line\r\nlast"_qs);
    memo.setSelection(8, 2);
    // Queried through QWidget, where the function is public; being virtual, the call still reaches
    // the editor's own version. The second line starts at 7, so the selection from 8 to 10 has to
    // appear as 1 and 3.
    const QWidget& widget = editor;
    QCOMPARE(widget.inputMethodQuery(Qt::ImSurroundingText).toString(), u"\u00E9t\u00E9 line"_qs);
    QCOMPARE(widget.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    QCOMPARE(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    QCOMPARE(widget.inputMethodQuery(Qt::ImCurrentSelection).toString(), u"t\u00E9"_qs);
}

void TstMemoEditor::inputMethodsSeeAroundTheCaretInALongLine() {
    // A minified page: one line of a few hundred thousand characters.
    MemoEditor editor;
    ScintillaMemo memo(editor);
    const QString line = u"<P>\u00E9t\u00E9 \U0001F600 "_qs.repeated(40000);
    memo.setText(u"first\r\n"_qs + line + u"\r\nlast"_qs);
    // The line starts at 7, after "first" and CR LF, and is 400000 units long, so the caret stands
    // at 200001 within it and the anchor at 199996. Neither falls inside an emoji.
    const qsizetype caret = 7 + line.size() / 2 + 1;
    memo.setSelection(caret - 5, 5);
    const QWidget& widget = editor;
    const QString around = widget.inputMethodQuery(Qt::ImSurroundingText).toString();
    // Input methods ask often, so they get a stretch around the caret and not the whole line. The
    // bound is loose; what matters is that it stays far below 400000.
    QVERIFY2(around.size() < 20000, qPrintable(QString::number(around.size())));
    const int cursor = widget.inputMethodQuery(Qt::ImCursorPosition).toInt();
    const int anchor = widget.inputMethodQuery(Qt::ImAnchorPosition).toInt();
    QCOMPARE(cursor - anchor, 5);
    // Cursor and anchor count from the start of the stretch handed out, not of the line.
    // Subtracting the cursor from the caret's place in the line finds where that stretch begins.
    const qsizetype from = caret - 7 - cursor; // where around starts in line
    QCOMPARE(around, line.sliced(from, around.size()));
    QCOMPARE(widget.inputMethodQuery(Qt::ImCurrentSelection).toString(),
             line.sliced(from + anchor, 5));
    QCOMPARE(widget.inputMethodQuery(Qt::ImTextBeforeCursor).toString(), around.first(cursor));
    QCOMPARE(widget.inputMethodQuery(Qt::ImTextAfterCursor).toString(), around.sliced(cursor));
}

void TstMemoEditor::assistiveTechnologySeesUtf16() {
    MemoEditor editor;
    ScintillaMemo memo(editor);
    memo.setText(u"\u00E9t\u00E9\r\nsecond line"_qs);
    memo.setSelection(5, 6);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 16);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 5);
    QCOMPARE(end, 11);
    QCOMPARE(text->cursorPosition(), 11);
    QCOMPARE(text->text(0, 3), u"\u00E9t\u00E9"_qs);
    QCOMPARE(text->textAtOffset(7, QAccessible::LineBoundary, &start, &end), u"second line"_qs);
    QCOMPARE(start, 5);
    QCOMPARE(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), u"second"_qs);
    editor.resize(400, 300);
    const QRect second = text->characterRect(6);
    // Two pixels right of the middle is still character 6: the answer is the character under the
    // point, not the nearest gap between characters. Both calls use screen coordinates, which is
    // why the empty spot below is mapped to global first.
    QCOMPARE(text->offsetAtPoint(second.center() + QPoint(2, 0)), 6);
    QCOMPARE(text->offsetAtPoint(editor.viewport()->mapToGlobal(QPoint(390, 290))), -1);
}

// The editors are widgets and the tests use the clipboard and send events, so an application
// object has to exist before the first slot runs.
QTEST_MAIN(TstMemoEditor)
#include "tst_memo_editor.moc"
