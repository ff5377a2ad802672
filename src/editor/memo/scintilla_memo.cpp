/*
 * Answers the memo's calls by turning its UTF-16 positions into byte positions, messaging the
 * control, and turning the byte positions it reports back into UTF-16. Ranges go through
 * byteRange(), which leans on bytePosition() to keep CR LF pairs whole. Text on its way in gets CR
 * LF breaks and becomes UTF-8 before it replaces the control's target. The depth of nested edits
 * is the only state kept here besides the editor reference.
 */
#include "editor/memo/scintilla_memo.h"

#include <algorithm>

#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {
using Sci = QsciScintillaBase;
}

ScintillaMemo::ScintillaMemo(MemoEditor& editor) : editor_(editor) {}

QString ScintillaMemo::text() const {
    return editor_.text(0, editor_.length());
}

qsizetype ScintillaMemo::textLength() const {
    return editor_.utf16Position(editor_.length());
}

qsizetype ScintillaMemo::bytePosition(qsizetype position, bool after) const {
    const qsizetype at = editor_.bytePosition(position, after);
    // In "a\r\nb" position 2 falls between CR and LF and becomes 1, so a range cannot split the
    // pair.
    if (at > 0 && editor_.send(Sci::SCI_GETCHARAT, at - 1) == '\r' &&
        editor_.send(Sci::SCI_GETCHARAT, at) == '\n')
        return at - 1;
    return at;
}

QString ScintillaMemo::textRange(qsizetype start, qsizetype length) const {
    const Range range = byteRange(start, length);
    return editor_.text(range.from, range.to);
}

void ScintillaMemo::setText(const QString& text) {
    MemoEdit edit(*this);
    editor_.send(Sci::SCI_SELECTALL);
    replaceSelection(text);
    setCaret(0);
}

qsizetype ScintillaMemo::selStart() const {
    return editor_.utf16Position(editor_.send(Sci::SCI_GETSELECTIONSTART));
}

qsizetype ScintillaMemo::selLength() const {
    // Each end is converted before subtracting, because bytes are not UTF-16 units: "é" is two
    // bytes but one unit.
    return editor_.utf16Position(editor_.send(Sci::SCI_GETSELECTIONEND)) - selStart();
}

ScintillaMemo::Range ScintillaMemo::byteRange(qsizetype start, qsizetype length) const {
    // A range that starts at a soft break starts after it, so that replacing
    // the range leaves it.
    const qsizetype from = bytePosition(start, length > 0);
    // A negative length counts as 0. The start may have moved past a soft break while the end
    // stays before one, so max() keeps the end from falling behind the start.
    return {from, std::max(from, bytePosition(start + std::max<qsizetype>(length, 0)))};
}

void ScintillaMemo::setSelection(qsizetype start, qsizetype length) {
    const Range range = byteRange(start, length);
    editor_.send(Sci::SCI_SETSEL, range.from, range.to);
}

QString ScintillaMemo::selectedText() const {
    return editor_.text(editor_.send(Sci::SCI_GETSELECTIONSTART),
                        editor_.send(Sci::SCI_GETSELECTIONEND));
}

void ScintillaMemo::replaceSelection(const QString& text) {
    editor_.send(Sci::SCI_TARGETFROMSELECTION);
    editor_.replaceTarget(withCrLf(text).toUtf8());
    // The control moves the target's end to the end of the new text, so the caret's place needs no
    // counting of converted bytes.
    const long end = editor_.send(Sci::SCI_GETTARGETEND);
    editor_.send(Sci::SCI_SETSEL, end, end);
}

void ScintillaMemo::replaceRange(qsizetype start, qsizetype length, const QString& text) {
    const Range range = byteRange(start, length);
    editor_.send(Sci::SCI_SETTARGETRANGE, range.from, range.to);
    editor_.replaceTarget(withCrLf(text).toUtf8());
    // Unlike SCI_SETSEL, this leaves the view alone: no line is laid out to show the caret.
    editor_.send(Sci::SCI_SETEMPTYSELECTION, editor_.send(Sci::SCI_GETTARGETEND));
}

bool ScintillaMemo::isModified() const {
    return editor_.isTextModified();
}

void ScintillaMemo::setModified(bool modified) {
    editor_.setTextModified(modified);
}

void ScintillaMemo::beginEdit() {
    // Only the outermost call opens an undo action, so nested edits are undone together.
    if (depth_++ == 0)
        editor_.send(Sci::SCI_BEGINUNDOACTION);
}

void ScintillaMemo::endEdit() {
    // An unmatched call finds the depth at 0 and sends nothing, which keeps the control's begin
    // and end messages paired.
    if (depth_ > 0 && --depth_ == 0)
        editor_.send(Sci::SCI_ENDUNDOACTION);
}

} // namespace korvel
