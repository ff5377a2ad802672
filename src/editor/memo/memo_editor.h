/// @file The text control of a document window.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <array>
#include <limits>

#include "editor/memo/line_break_marks.h"
#include "editor/memo/memo_accessible.h"

class QsciLexerHTML;

namespace korvel {

/// QScintilla set up for pages of any size. It holds the text as UTF-8 with
/// every line break as CR LF and follows changes only through the
/// notifications sent before them (the ones sent after them make every
/// keystroke cost time in proportion to the caret's position), looking at
/// what an insertion brought when it next needs to know. It keeps its
/// own modified flag (the component's cannot be set) and the marks of the
/// lines whose breaks differ from the page's usual one.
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
    /// history starts empty. ascii tells whether every byte is below 0x80.
    /// Colours, if wanted, are set again afterwards.
    void adoptDocument(void* document, bool ascii, std::vector<OddBreak> odd);

    /// Length of the text in bytes.
    qsizetype length() const;
    /// Bytes [from, to) in one piece; the component may move its gap for it.
    QByteArrayView bytes(qsizetype from, qsizetype to) const;
    /// The whole text in the two pieces it is kept in, without moving them.
    std::array<QByteArrayView, 2> pieces() const;

    /// A byte position in UTF-16 code units, and back. Pages of ASCII need
    /// no conversion; others use the component's UTF-16 line index, made
    /// when first needed. Both clamp to the text; a code unit position
    /// between the two halves of a surrogate pair is the pair's start.
    qsizetype utf16Position(qsizetype byte) const;
    qsizetype bytePosition(qsizetype utf16) const;

    bool isTextModified() const { return modified_; }
    void setTextModified(bool modified);

    /// The first line at or after line whose break differs from the page's
    /// usual one.
    std::optional<OddBreak> nextOddBreak(qsizetype line) const;

    /// Frees the keys of the component's own key map that our menus use.
    void giveUpKeys(const QList<QKeySequence>& keys);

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
    void keyPressEvent(QKeyEvent* event) override;
    /// A palette changed at run time colours the page anew.
    void changeEvent(QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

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
    void useUtf16Index() const;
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
    mutable std::optional<Insertion> inserted_;
    QFont font_;
    mutable bool ascii_ = true;
    mutable bool utf16Index_ = false;
    bool modified_ = false;
};

} // namespace korvel
