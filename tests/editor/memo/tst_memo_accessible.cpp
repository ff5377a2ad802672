/*
 * Drives a document window by keys and compares what a screen reader would hear with the exact
 * lines expected, in order and with positions in UTF-16 units. Listener switches accessibility on
 * and routes Qt's events to hear, which lets told put those of a MemoEditor into words and adds
 * them to the shared list heard. Window empties that list before a key goes out, then waits for
 * the answer. A second test covers the editor while nobody listens, by the changes it asks
 * Scintilla to report.
 */
#include <QAccessible>
#include <QTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <private/qguiapplication_p.h>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

using Sci = QsciScintillaBase;

/// What a screen reader heard of the memo's text, one line an event; each
/// line ends in "?" when the text did not yet say so as the event arrived.
QStringList heard;

// Reads the text back through the event's own interface while the event is being delivered, so an
// event sent too early or with a wrong position gets its "?". The lines wanted by the tests have
// no "?", so such an event fails them. Kinds of event not handled here give an empty string, which
// hear drops.
QString told(QAccessibleEvent& event) {
    QAccessibleTextInterface* text = event.accessibleInterface()->textInterface();
    switch (event.type()) {
    case QAccessible::TextCaretMoved: {
        const int at = static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition();
        return QStringLiteral("caret %1%2").arg(at).arg(text->cursorPosition() == at ? "" : "?");
    }
    case QAccessible::TextInserted: {
        auto& inserted = static_cast<QAccessibleTextInsertEvent&>(event);
        const int at = inserted.changePosition();
        const QString added = inserted.textInserted();
        return QStringLiteral("insert %1 %2%3")
            .arg(at)
            .arg(added)
            .arg(text->text(at, at + int(added.size())) == added ? "" : "?");
    }
    // The removed text is gone by now and cannot be read back, so this line carries no "?".
    case QAccessible::TextRemoved: {
        auto& removed = static_cast<QAccessibleTextRemoveEvent&>(event);
        return QStringLiteral("remove %1 %2")
            .arg(removed.changePosition())
            .arg(removed.textRemoved());
    }
    case QAccessible::TextUpdated: {
        auto& updated = static_cast<QAccessibleTextUpdateEvent&>(event);
        return QStringLiteral("update %1 %2 %3")
            .arg(updated.changePosition())
            .arg(updated.textRemoved(), updated.textInserted());
    }
    case QAccessible::TextSelectionChanged: {
        auto& selected = static_cast<QAccessibleTextSelectionEvent&>(event);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        // Without a selection there is no range to compare with, so the event is right when its
        // own range is empty, wherever that lies: "select 8-8" passes after typing has replaced a
        // selection.
        const bool same =
            text->selectionCount() == 0
                ? selected.selectionStart() == selected.selectionEnd()
                : start == selected.selectionStart() && end == selected.selectionEnd();
        return QStringLiteral("select %1-%2%3")
            .arg(selected.selectionStart())
            .arg(selected.selectionEnd())
            .arg(same ? "" : "?");
    }
    default:
        return {};
    }
}

// Qt hands over the events of all widgets here; those of the frame and other controls would upset
// the exact comparison in waitFor.
void hear(QAccessibleEvent* event) {
    if (!qobject_cast<MemoEditor*>(event->object()))
        return;
    const QString line = told(*event);
    if (!line.isEmpty())
        heard << line;
}

// Takes the place of the platform's handler for the root object, so that news of it ends here
// while a Listener lives.
void noRoot(QObject*) {}

/// A screen reader listening, as long as it lives.
struct Listener {
    Listener() {
        QAccessible::installUpdateHandler(hear);
        QAccessible::installRootObjectHandler(noRoot);
        platform().setActive(true);
        // Comes last, so that nothing told while accessibility was switched on stays in the list.
        heard.clear();
    }
    // Accessibility goes off before the handlers do, and null gives both back to Qt's default
    // handling, so the next test starts with no listener.
    ~Listener() {
        platform().setActive(false);
        QAccessible::installRootObjectHandler(nullptr);
        QAccessible::installUpdateHandler(nullptr);
    }
    static QPlatformAccessibility& platform() {
        return *QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
};

// Notice before text goes in or out, and none after it: the mask expected without a listener, and
// again at the end of the test with one.
const long beforeChanges = Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE;

/// A document window with a page of "<P>été 😀 x</P>": é is one UTF-16
/// code unit and two bytes, 😀 two units and four bytes.
struct Window {
    // Declared before frame and so destroyed after it: the window closes while its home still
    // exists.
    EditorHome home;
    std::unique_ptr<TFrameForm> frame;
    TEditForm* form = nullptr;

    Window() {
        home.writeFile(u"page.htm"_qs, u"<P>\u00E9t\u00E9 \U0001F600 x</P>\n"_qs.toUtf8());
        frame = home.startWithoutProject();
        frame->openPlainFile(home.path(u"page.htm"_qs));
        form = frame->children().last();
        QApplication::setActiveWindow(frame.get());
        memo().setFocus();
    }
    MemoEditor& memo() { return form->memoControl(); }
    /// Presses key and waits until the screen reader has heard lines.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QStringList& lines) {
        heard.clear();
        QTest::keyClick(&memo(), key, modifiers);
        return waitFor(lines);
    }
    bool type(const QString& text, const QStringList& lines) {
        heard.clear();
        // The whole string travels in a single key event, so the two UTF-16 units of an emoji
        // arrive together.
        QTest::sendKeyEvent(QTest::Click, &memo(), Qt::Key_unknown, text, Qt::NoModifier);
        return waitFor(lines);
    }
    static bool waitFor(const QStringList& lines) {
        // The caret is told once the memo is painted, which the event loop
        // brings about; nothing more may come of what it has left to do.
        if (!QTest::qWaitFor([&] { return heard.size() >= lines.size(); }, 2000))
            qWarning() << "heard only" << heard;
        // The wait above ends as soon as enough lines are there. Running the pending events lets a
        // surplus one show up, and the comparison then fails on it.
        QCoreApplication::processEvents();
        if (heard != lines)
            qWarning() << "heard" << heard << "wanted" << lines;
        return heard == lines;
    }
};

} // namespace

class TstMemoAccessible : public QObject {
    Q_OBJECT
private slots:
    void withoutListenerChangesAreFollowedBeforehandOnly();
    void listenerHearsCaretSelectionAndChanges();
};

// Editing has to work with accessibility off and leave the event mask as it was. The page was
// written with LF, yet the memo's text ends in CR LF.
void TstMemoAccessible::withoutListenerChangesAreFollowedBeforehandOnly() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(window.frame.get()));
    QVERIFY(!QAccessible::isActive());
    QCOMPARE(window.memo().send(Sci::SCI_GETMODEVENTMASK), beforeChanges);
    QTest::keyClick(&window.memo(), Qt::Key_End);
    QTest::keyClicks(&window.memo(), u"ab"_qs);
    QTest::keyClick(&window.memo(), Qt::Key_Backspace);
    QCOMPARE(window.form->memo().text(), u"<P>\u00E9t\u00E9 \U0001F600 x</P>a\r\n"_qs);
    QCOMPARE(window.memo().send(Sci::SCI_GETMODEVENTMASK), beforeChanges);
}

void TstMemoAccessible::listenerHearsCaretSelectionAndChanges() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(window.frame.get()));
    const Listener listener;
    QVERIFY(QAccessible::isActive());
    // The line has 15 UTF-16 units but 19 bytes in UTF-8: each é adds one and the emoji two. A
    // byte position told by mistake would read 19.
    QVERIFY(window.press(Qt::Key_End, Qt::NoModifier, {u"caret 15"_qs}));
    QVERIFY(window.press(Qt::Key_Home, Qt::NoModifier, {u"caret 0"_qs}));
    // Seven steps lead to just before the emoji, past both é, each of which counts as one.
    for (int at = 1; at <= 7; ++at)
        QVERIFY(window.press(Qt::Key_Right, Qt::NoModifier, {QStringLiteral("caret %1").arg(at)}));
    QVERIFY(window.press(Qt::Key_Right, Qt::NoModifier, {u"caret 9"_qs})); // past the pair

    QVERIFY(window.type(u"a"_qs, {u"insert 9 a"_qs, u"caret 10"_qs}));
    // The caret moves by two, from 10 to 12, for one character typed; Backspace then removes both
    // units at once.
    QVERIFY(window.type(u"\U0001F600"_qs, {u"insert 10 \U0001F600"_qs, u"caret 12"_qs}));
    QVERIFY(window.press(Qt::Key_Backspace, Qt::NoModifier,
                         {u"remove 10 \U0001F600"_qs, u"caret 10"_qs}));
    QVERIFY(window.press(Qt::Key_Left, Qt::ShiftModifier, {u"caret 9"_qs, u"select 9-10"_qs}));
    // One step to the left crosses the emoji, so the caret goes from 9 to 7 while the anchor stays
    // at 10.
    QVERIFY(window.press(Qt::Key_Left, Qt::ShiftModifier, {u"caret 7"_qs, u"select 7-10"_qs}));
    // Typing over the selection takes it away, then types.
    QVERIFY(window.type(u"\u00E9"_qs, {u"remove 7 \U0001F600a"_qs, u"insert 7 \u00E9"_qs,
                                       u"caret 8"_qs, u"select 8-8"_qs}));
    // A single undo takes back both halves of the typing: the é goes, and the emoji and the "a"
    // return as one insertion at 7, which leaves the caret behind them at 10.
    QVERIFY(window.press(Qt::Key_Z, Qt::ControlModifier,
                         {u"remove 7 \u00E9"_qs, u"insert 7 \U0001F600a"_qs, u"caret 10"_qs}));
    QCOMPARE(window.form->memo().text(), u"<P>\u00E9t\u00E9 \U0001F600a x</P>\r\n"_qs);
    // The listener is still alive here, so the mask has to be back to the two flags even while
    // someone listens.
    QCOMPARE(window.memo().send(Sci::SCI_GETMODEVENTMASK), beforeChanges);
}

QTEST_MAIN(TstMemoAccessible)
#include "tst_memo_accessible.moc"
