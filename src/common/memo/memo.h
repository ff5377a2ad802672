/// @file The memo: a multi-line text as the editor's commands see it.
#pragma once

#include <QString>

namespace korvel {

/// A multi-line text with a selection. Positions count characters from 0 and a
/// line break counts as two characters (CR LF), whatever the text is shown in.
/// Tag commands, Remove Tags, searching and the list commands work on this
/// interface only, so they run without a display.
class Memo {
public:
    virtual ~Memo() = default;

    /// The whole text, line breaks as "\r\n".
    virtual QString text() const = 0;
    /// Length of text() in characters.
    virtual qsizetype textLength() const = 0;
    /// The text of [start, start + length), ends placed as setSelection
    /// places them. Commands that read a whole page read it in such pieces.
    virtual QString textRange(qsizetype start, qsizetype length) const = 0;
    /// Replace the whole text; the caret goes to 0.
    virtual void setText(const QString& text) = 0;

    virtual qsizetype selStart() const = 0;
    virtual qsizetype selLength() const = 0;
    /// Select [start, start + length); both ends are clamped to the text, and a
    /// position between CR and LF, or between the two halves of a character
    /// beyond the first plane, moves before the first of the two.
    virtual void setSelection(qsizetype start, qsizetype length) = 0;
    void setCaret(qsizetype position) { setSelection(position, 0); }
    virtual QString selectedText() const = 0;
    /// Replace the selection by text (every "\r\n", "\r" or "\n" in it is one
    /// line break); the caret ends after it and nothing is selected.
    virtual void replaceSelection(const QString& text) = 0;
    /// Replaces [start, start + length) as selecting it and replacing the selection does,
    /// without showing each step: a memo on screen may leave its view where it is.
    virtual void replaceRange(qsizetype start, qsizetype length, const QString& text) {
        setSelection(start, length);
        replaceSelection(text);
    }

    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;

    /// Changes between beginEdit and endEdit undo as one step. Pairs nest.
    virtual void beginEdit() = 0;
    virtual void endEdit() = 0;
};

/// Groups the memo changes of its lifetime into one undo step.
class MemoEdit {
public:
    explicit MemoEdit(Memo& memo) : memo_(memo) { memo_.beginEdit(); }
    ~MemoEdit() { memo_.endEdit(); }
    MemoEdit(const MemoEdit&) = delete;
    MemoEdit& operator=(const MemoEdit&) = delete;

private:
    Memo& memo_;
};

/// Every "\r\n", "\r" or "\n" of text as "\r\n".
QString withCrLf(const QString& text);

} // namespace korvel
