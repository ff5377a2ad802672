#include <QAccessible>
#include <QTest>
#include <Qsci/qscicommandset.h>

#include <functional>

#include "editor/memo/loaded_page.h"

using namespace korvel;

namespace {

using Edit = std::function<void(MemoEditor&, Memo&)>;

using Page = test::LoadedPage;

Edit replace(qsizetype start, qsizetype length, const QString& text) {
    return [=](MemoEditor&, Memo& memo) {
        memo.setSelection(start, length);
        memo.replaceSelection(text);
    };
}

Edit replaceRange(qsizetype start, qsizetype length, const QString& text) {
    return [=](MemoEditor&, Memo& memo) { memo.replaceRange(start, length, text); };
}

/// Keys pressed in turn, from the start of the text.
Edit keys(const QList<QKeyCombination>& combinations) {
    return [=](MemoEditor& editor, Memo& memo) {
        editor.resize(400, 300);
        editor.show();
        memo.setCaret(0);
        for (const QKeyCombination key : combinations)
            test::press(editor, key.key(), key.keyboardModifiers());
    };
}

Edit thenUndo(const Edit& edit) {
    return [=](MemoEditor& editor, Memo& memo) {
        edit(editor, memo);
        editor.undo();
    };
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TstMemoEditor : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksSurviveEdits_data();
    void lineBreaksSurviveEdits();
    void joinByBackspaceIsOneUndoStep();
    void replaceRangeLeavesTheView();
    void positionsCountUtf16_data();
    void positionsCountUtf16();
    void typingBeyondAsciiSwitchesPositions();
    void notUtf8IsReadAsWindows1252();
    void loadingLeavesNothingToUndo();
    void windowTextHasALimit_data();
    void windowTextHasALimit();
    void documentsAreMadeForLargeText();
    void menuKeysAreLeftToTheMenus();
    void inputMethodsSeeTheCaretLine();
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
    QTest::newRow("joining a line with an odd break takes the next line's break")
        << strayCr << replace(1, 2, QString()) << QByteArray("ab\nc\n");
    QTest::newRow("joining the line after it keeps the odd break")
        << strayCr << replace(4, 2, QString()) << QByteArray("a\rbc\n");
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
    QTest::newRow("undoing Remove Tags over the whole page")
        << QByteArray("<P>a\r<B>b</B>\nc\n") << thenUndo([](MemoEditor&, Memo& memo) {
               memo.setSelection(0, memo.textLength());
               memo.replaceSelection(u"plain"_qs);
           })
        << QByteArray("<P>a\r<B>b</B>\nc\n");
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
    QTest::newRow("a break typed over a selected break takes the usual style")
        << QByteArray("x\ny\r\nz\n")
        << keys({Qt::ControlModifier | Qt::Key_Home, Qt::Key_End, Qt::ShiftModifier | Qt::Key_Down,
                 Qt::Key_Return})
        << QByteArray("x\n\r\nz\n");
    QTest::newRow("pasted text of mixed breaks takes the usual one")
        << QByteArray("a\r\nb") << replace(3, 0, u"1\n2\r3"_qs) << QByteArray("a\r\n1\r\n2\r\n3b");
}

void TstMemoEditor::lineBreaksSurviveEdits() {
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    Page page(bytes);
    QCOMPARE(page.saved(), bytes);
    edit(page.editor, page.memo);
    QTEST(page.saved(), "saved");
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
    page.memo.setCaret(3);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&page.editor, &backspace);
    QCOMPARE(page.memo.text(), u"ab\r\nc\r\n"_qs);
    page.editor.undo();
    QVERIFY(!page.editor.isUndoAvailable());
    QCOMPARE(page.saved(), QByteArray("a\rb\nc\n"));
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
    QTest::newRow("NUL and no-break space") << QString::fromUtf16(u"a\0b\u00A0c", 5);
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

void TstMemoEditor::typingBeyondAsciiSwitchesPositions() {
    Page page("<P>abc\n");
    page.memo.setCaret(3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u00E9"_qs);
    QApplication::sendEvent(&page.editor, &press);
    QCOMPARE(page.memo.text(), u"<P>\u00E9abc\r\n"_qs);
    QCOMPARE(page.memo.selStart(), 4);
    page.memo.setSelection(4, 3);
    QCOMPARE(page.memo.selectedText(), u"abc"_qs);
    QCOMPARE(page.saved(), QByteArray("<P>\xC3\xA9"
                                      "abc\n"));
}

void TstMemoEditor::notUtf8IsReadAsWindows1252() {
    Page page("caf\xE9 \x80\r\n");
    QCOMPARE(page.format.encoding, TextEncoding::Windows1252);
    QCOMPARE(page.memo.text(), u"caf\u00E9 \u20AC\r\n"_qs);
    QVERIFY(canStore(page.editor, page.format));
    page.memo.setCaret(0);
    page.memo.replaceSelection(u"\u0100"_qs);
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
    page.memo.setModified(true);
    QVERIFY(page.memo.isModified());
}

void TstMemoEditor::windowTextHasALimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<bool>("loads");
    QTest::newRow("text as long as the limit") << QByteArray("abcdefghij") << qsizetype(10) << true;
    QTest::newRow("one byte more") << QByteArray("abcdefghijk") << qsizetype(10) << false;
    QTest::newRow("LF breaks grow into CR LF")
        << QByteArray("a\nb\nc\nd\ne\n") << qsizetype(14) << false;
    QTest::newRow("LF breaks grown up to the limit")
        << QByteArray("a\nb\nc\nd\ne\n") << qsizetype(15) << true;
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
        QVERIFY(loaded.failure.isEmpty());
        return;
    }
    QCOMPARE(loaded.failure,
             u"The page is too large: a document window holds at most 2 GB of text."_qs);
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
    const QWidget& widget = editor;
    QCOMPARE(widget.inputMethodQuery(Qt::ImSurroundingText).toString(), u"\u00E9t\u00E9 line"_qs);
    QCOMPARE(widget.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    QCOMPARE(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    QCOMPARE(widget.inputMethodQuery(Qt::ImCurrentSelection).toString(), u"t\u00E9"_qs);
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
}

QTEST_MAIN(TstMemoEditor)
#include "tst_memo_editor.moc"
