/// @file The text control of a document window.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <array>
#include <functional>
#include <limits>

#include "editor/memo/line_break_marks.h"
#include "editor/memo/memo_accessible.h"
#include "editor/page/soft_breaks.h"

class QsciLexerHTML;

namespace korvel {

/// QScintilla set up for pages of any size. It holds the text as UTF-8 with
/// every line break as CR LF and follows changes only through the
/// notifications sent before them (the ones sent after them make every
/// keystroke cost time in proportion to the caret's position), looking at
/// what an insertion brought when it next needs to know. It keeps its
/// own modified flag (the component's cannot be set), the marks of the
/// lines whose breaks differ from the page's usual one, and the soft breaks
/// that show very long lines in pieces (the component lays out a whole line
/// on every change to it and on every paint). Positions in the text (text(),
/// utf16Position, bytePosition) leave soft breaks out; the component's
/// byte positions count them.
class MemoEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit MemoEditor(QWidget* parent = nullptr);

    /// The most text, in bytes, that a page may bring into the window: the
    /// component's Qt layer speaks int for positions and lays out a line in
    /// int counts. Every document is made for large text all the same, so
    /// that a page that edits make longer keeps its lines.
    static constexpr qsizetype maxLength = std::numeric_limits<int>::max();

    /// The component takes positions as long, which holds every position
    /// of a page up to maxLength.
    long send(unsigned int message, unsigned long w = 0, long l = 0) const {
        static_assert(maxLength <= std::numeric_limits<long>::max());
        return SendScintilla(message, w, l);
    }

    /// Shows a document made by a loader: nothing is modified and the undo
    /// history starts empty. ascii tells whether every byte is below 0x80;
    /// soft holds the positions of its soft breaks. Colours, if wanted, are
    /// set again afterwards.
    void adoptDocument(void* document, bool ascii, std::vector<OddBreak> odd,
                       std::vector<qsizetype> soft);

    /// Which lines are shown in pieces, from the next page loaded or text
    /// inserted on.
    void setLineCut(const LineCut& cut) { cut_ = cut; }
    const LineCut& lineCut() const { return cut_; }

    /// Length of the component's text in bytes, soft breaks counted.
    qsizetype length() const;
    /// Bytes [from, to) in one piece, soft breaks and all; the component may
    /// move its gap for it.
    QByteArrayView bytes(qsizetype from, qsizetype to) const;
    /// The bytes of the text in [from, to), soft breaks left out, handed to
    /// fn in pieces of at most most bytes that never cross the gap of the
    /// component's buffer, so that reading moves nothing. False when fn is.
    bool forEachPiece(qsizetype from, qsizetype to, qsizetype most,
                      const std::function<bool(QByteArrayView)>& fn) const;
    /// The text of the bytes [from, to), soft breaks left out.
    QString text(qsizetype from, qsizetype to) const;
    /// Bytes [from, to) copied as the component holds them, each soft break an LF alone, without
    /// moving its gap: for looking around a component position.
    QByteArray copyBytes(qsizetype from, qsizetype to) const;
    /// Replaces the component's target by bytes in window form, with soft
    /// breaks wherever the line it makes would be longer than lineCut() allows
    /// and none left to show an empty line.
    void replaceTarget(QByteArray bytes);

    /// A byte position as a position in the text in UTF-16 code units, and
    /// back. Pages of ASCII need no conversion; others use the component's
    /// UTF-16 line index, made when first needed. Both clamp to the text; a
    /// code unit position between the two halves of a surrogate pair is the
    /// pair's start. A position at a soft break is the end of the piece
    /// before it, or with after the start of the piece after it.
    qsizetype utf16Position(qsizetype byte) const;
    qsizetype bytePosition(qsizetype utf16, bool after = false) const;

    bool isTextModified() const { return modified_; }
    void setTextModified(bool modified);

    /// The first line at or after line whose break differs from the page's
    /// usual one.
    std::optional<OddBreak> nextOddBreak(qsizetype line) const;

    /// Frees the keys of the component's own key map that our menus use.
    void giveUpKeys(const QList<QKeySequence>& keys);

    /// Pastes the clipboard's text over the selection, its long lines in
    /// pieces.
    void paste() override;

    void setWrapped(bool wrap);
    bool isWrapped() const;
    /// Colours the page as HTML, or stops; false when a page loaded
    /// without room for colours cannot be coloured.
    bool setColoured(bool coloured);
    bool isColoured() const;
    void setTextFont(const QFont& font);
    const QFont& textFont() const { return font_; }
    /// Gives the margins and the fold markers the palette's colours; a change of the fold
    /// style takes them away.
    void colourMargins();

signals:
    /// The modified flag rose or fell.
    void textModifiedChanged(bool modified);

protected:
    /// Keys whose text is a character beyond the first plane type it; the
    /// component takes only text that starts with a printable code unit.
    /// Deleting keys at a soft break delete the character beyond it, and
    /// Enter there puts a line break in its place.
    void keyPressEvent(QKeyEvent* event) override;
    /// A palette changed at run time colours the page anew.
    void changeEvent(QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    /// What is copied or dragged holds no soft break.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    /// Dropped text that makes a line too long is shown in pieces.
    void dropEvent(QDropEvent* event) override;

private:
    struct Insertion {
        qsizetype position;
        qsizetype length;
        qsizetype line;
        qsizetype lines; ///< in the text before it
        Replay replay;
    };

    void beforeChange(qsizetype position, int type, qsizetype length);
    void noteModified(bool modified);
    /// Takes account of the last insertion, which the component announces
    /// before it is made but not after.
    void settle() const;
    /// Moves an empty selection over the soft breaks beside it, as command,
    /// one of the component's key commands, needs.
    void stepOverSoftBreaks(int command);
    /// Cuts the lines of [from, to) longer than lineCut() allows.
    void cutLongLines(qsizetype from, qsizetype to);
    /// The component's bytes, soft breaks and all, in the two pieces they
    /// are kept in, without moving them.
    std::array<QByteArrayView, 2> pieces() const;
    void useUtf16Index() const;
    /// utf16Position and bytePosition as the component counts, soft breaks
    /// included.
    qsizetype componentUtf16(qsizetype byte) const;
    qsizetype componentByte(qsizetype utf16) const;
    /// The end of the characters that fill up to units UTF-16 code units
    /// from byte from on: a count that ends inside a surrogate pair stops
    /// before the pair. (The component finds no position there: it looks on
    /// to the end of the page and answers 0.)
    qsizetype afterCodeUnits(qsizetype from, qsizetype units) const;
    /// The start of the character that holds byte.
    qsizetype characterStart(qsizetype byte) const;
    void applyFont();
    /// Colours every style, the caret and the selection from the palette: the HTML colouring on
    /// a light palette as designed, on a dark one in its dark set, each style's text at least
    /// leastContrast against its paper; without colours, the palette's text on its paper.
    void applyColours();

    QsciLexerHTML* lexer_;
    mutable LineBreakMarks marks_;
    MemoAnnouncer announcer_{*this};
    mutable SoftBreakTable soft_;
    LineCut cut_;
    /// Insertions the component has announced, to tell whether an event
    /// brought text.
    quint64 insertions_ = 0;
    mutable std::optional<Insertion> inserted_;
    QFont font_;
    mutable bool ascii_ = true;
    mutable bool utf16Index_ = false;
    bool modified_ = false;
};

} // namespace korvel
