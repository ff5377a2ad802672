/*
 * Answers the questions of assistive technology about the editor's text, and tells it of changes
 * as they happen. The accessibility interface counts UTF-16 units while the component counts
 * bytes, so positions are converted through the editor on their way in and out. The announcer
 * holds at most one change: the notification before the next change, or the next update, tells it,
 * and the update then goes on to caret and selection.
 */
#include "editor/memo/memo_accessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

// Pages longer than this give no whole text as their value.
constexpr qsizetype valueLimit = 1 << 16;

// Keeps no text or selection of its own: each question is answered from the editor as it is at
// that moment.
class MemoAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoAccessible(MemoEditor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText) {}

    // Qt finds the text interface through this call, not through the inheritance. The cast matters
    // because the result is a void pointer, which has to point at that very base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        // The length is in bytes: a page of 65536 still gives its text, one of 65537 gets the base
        // class's answer.
        if (t == QAccessible::Value && editor().length() <= valueLimit)
            return editor().text(0, editor().length());
        return QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !hasSelection())
            return;
        *start = offset(editor().send(Sci::SCI_GETSELECTIONSTART));
        *end = offset(editor().send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override { return hasSelection() ? 1 : 0; }
    // There is a single selection, so adding one replaces what was selected.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Going to where the caret already is drops the selection and leaves the caret in place.
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override {
        // start becomes the anchor and end the caret.
        editor().send(Sci::SCI_SETSEL, position(start), position(end));
    }
    int cursorPosition() const override { return offset(editor().send(Sci::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int at) override { editor().send(Sci::SCI_GOTOPOS, position(at)); }
    QString text(int start, int end) const override {
        return editor().text(position(start), position(end));
    }
    int characterCount() const override { return offset(editor().length()); }

    QString textAtOffset(int at, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return around(at, type, start, end, 0);
    }
    QString textBeforeOffset(int at, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return around(at, type, start, end, -1);
    }
    QString textAfterOffset(int at, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return around(at, type, start, end, 1);
    }

    // The result is a line one pixel wide at the character's left edge, in screen coordinates, as
    // tall as the text of the first line.
    QRect characterRect(int at) const override {
        const long pos = position(at);
        const int x = int(editor().send(Sci::SCI_POINTXFROMPOSITION, 0, pos));
        const int y = int(editor().send(Sci::SCI_POINTYFROMPOSITION, 0, pos));
        const int height = int(editor().send(Sci::SCI_TEXTHEIGHT, 0));
        const QPoint origin = editor().viewport()->mapToGlobal(QPoint(x, y));
        return QRect(origin, QSize(1, height));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = editor().viewport()->mapFromGlobal(point);
        // The component answers -1 when no character is close to the point, and that is passed on
        // without being converted as a position.
        const long at = editor().send(Sci::SCI_POSITIONFROMPOINTCLOSE, local.x(), local.y());
        return at < 0 ? -1 : offset(at);
    }
    void scrollToSubstring(int start, int end) override {
        // The second position is the one the component keeps in view when the range does not fit,
        // so the start wins over the end.
        editor().send(Sci::SCI_SCROLLRANGE, position(end), position(start));
    }
    QString attributes(int at, int* start, int* end) const override {
        *start = *end = at;
        return {};
    }

private:
    MemoEditor& editor() const { return *static_cast<MemoEditor*>(widget()); }
    bool hasSelection() const {
        return editor().send(Sci::SCI_GETSELECTIONSTART) != editor().send(Sci::SCI_GETSELECTIONEND);
    }
    // In UTF-8 text an "é" is two bytes but one unit, so the two counts drift apart after the
    // first such character.
    int offset(qsizetype byte) const { return int(editor().utf16Position(byte)); }
    qsizetype position(int utf16) const { return editor().bytePosition(utf16); }

    // Text units are looked for within the line of the offset (a line step
    // moves to the neighbouring line), so no question reads the whole page.
    QString around(int at, QAccessible::TextBoundaryType type, int* start, int* end,
                   int step) const {
        *start = *end = -1;
        long line = editor().send(Sci::SCI_LINEFROMPOSITION, position(at));
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            line += step;
            if (line < 0 || line >= editor().send(Sci::SCI_GETLINECOUNT))
                return {};
            // A line runs to the start of the next one and so includes its break; the last line
            // has no next one and ends with the text.
            const long from = editor().send(Sci::SCI_POSITIONFROMLINE, line);
            const long to = editor().send(Sci::SCI_POSITIONFROMLINE, line + 1);
            *start = offset(from);
            *end = offset(line + 1 < editor().send(Sci::SCI_GETLINECOUNT) ? to : editor().length());
            return text(*start, *end);
        }
        // Smaller units are sought in the line without its break, and base turns positions in
        // lineText into offsets in the page.
        const long from = editor().send(Sci::SCI_POSITIONFROMLINE, line);
        const long to = editor().send(Sci::SCI_GETLINEENDPOSITION, line);
        const int base = offset(from);
        const QString lineText = editor().text(from, to);
        QTextBoundaryFinder::BoundaryType finderType = QTextBoundaryFinder::Grapheme;
        if (type == QAccessible::WordBoundary)
            finderType = QTextBoundaryFinder::Word;
        else if (type == QAccessible::SentenceBoundary)
            finderType = QTextBoundaryFinder::Sentence;
        else if (type == QAccessible::NoBoundary) {
            *start = base;
            *end = base + int(lineText.size());
            return lineText;
        }
        QTextBoundaryFinder finder(finderType, lineText);
        // An offset inside the line's break lies beyond lineText and is pulled back to its end.
        finder.setPosition(std::clamp(at - base, 0, int(lineText.size())));
        // From the start of the unit that holds the offset, one unit on or back.
        if (!finder.isAtBoundary())
            finder.toPreviousBoundary();
        // In "ab cd" by words, an offset 4 into the line first moves back to 3. Step 0 then gives
        // 3 to 5, "cd"; step -1 moves on to 2 and gives the space, as gaps between words are units
        // too.
        if (step > 0)
            finder.toNextBoundary();
        if (step < 0)
            finder.toPreviousBoundary();
        const int first = finder.position();
        const int last = finder.toNextBoundary();
        // The finder gives -1 once it has left the line, as step 1 does from the last unit. The
        // answer is then empty with start and end still -1, and the neighbouring line is not
        // searched.
        if (first < 0 || last < 0)
            return {};
        *start = base + first;
        *end = base + last;
        return lineText.mid(first, last - first);
    }
};

QAccessibleInterface* memoFactory(const QString& className, QObject* object) {
    // A null result leaves the object to other factories. An interface made here passes into Qt's
    // keeping.
    if (className == QLatin1String(MemoEditor::staticMetaObject.className()))
        if (auto* editor = qobject_cast<MemoEditor*>(object))
            return new MemoAccessible(editor);
    return nullptr;
}

} // namespace

void MemoAnnouncer::beforeChange(qsizetype position, int type, qsizetype length) {
    if (!QAccessible::isActive()) {
        // A change kept from when something listened is dropped, since its position would no
        // longer fit the text once others have gone untold.
        change_.reset();
        return;
    }
    // The change before this one is made by now.
    tellChange();
    // An inserted text cannot be read yet, so only its place and length in bytes are kept. A
    // removed text is copied now, while it is there, and its inserted count of 0 marks it as a
    // removal. Notifications of other types store nothing.
    if (type & Sci::SC_MOD_BEFOREINSERT)
        change_ = Change{offset(position), position, length, {}};
    else if (type & Sci::SC_MOD_BEFOREDELETE)
        change_ = Change{offset(position), position, 0, editor_.text(position, position + length)};
}

void MemoAnnouncer::updated() {
    if (!QAccessible::isActive()) {
        change_.reset();
        return;
    }
    // The text goes first, so that the caret and selection offsets that follow refer to a text the
    // listener already knows.
    tellChange();
    const int caret = offset(editor_.send(Sci::SCI_GETCURRENTPOS));
    const int start = offset(editor_.send(Sci::SCI_GETSELECTIONSTART));
    const int end = offset(editor_.send(Sci::SCI_GETSELECTIONEND));
    if (caret != caret_) {
        QAccessibleTextCursorEvent moved(&editor_, caret);
        QAccessible::updateAccessibility(&moved);
    }
    // A selection is told as it changes and once as it goes.
    const bool wasSelected = selectionStart_ != selectionEnd_;
    // Going from 3–7 to 5–5 is told, because something was selected before; going on from 5–5 to
    // 6–6 is not, as that is only the caret moving.
    if ((start != end || wasSelected) && (start != selectionStart_ || end != selectionEnd_)) {
        QAccessibleTextSelectionEvent selected(&editor_, start, end);
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    }
    caret_ = caret;
    selectionStart_ = start;
    selectionEnd_ = end;
}

void MemoAnnouncer::forget() {
    change_.reset();
    // No real offset is -1, so the next update tells the caret even at 0, while the equal ends
    // count as no selection.
    caret_ = selectionStart_ = selectionEnd_ = -1;
}

void MemoAnnouncer::tellChange() {
    if (!change_)
        return;
    // The change is taken out before it is told, so a call that comes back here meanwhile finds
    // nothing to tell twice.
    const Change change = std::move(*change_);
    change_.reset();
    if (change.inserted > 0) {
        // The inserted bytes are in the text by now and are read from there; this has to happen
        // before a further change moves them.
        const QString text = editor_.text(change.position, change.position + change.inserted);
        QAccessibleTextInsertEvent inserted(&editor_, change.offset, text);
        QAccessible::updateAccessibility(&inserted);
    } else {
        QAccessibleTextRemoveEvent removed(&editor_, change.offset, change.removed);
        QAccessible::updateAccessibility(&removed);
    }
}

int MemoAnnouncer::offset(qsizetype byte) const {
    return int(editor_.utf16Position(byte));
}

void installMemoAccessibility() {
    // The initialiser of a local static runs on the first call only, so later calls register
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(memoFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace korvel
