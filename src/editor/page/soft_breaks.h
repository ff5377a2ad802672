/// @file Soft breaks: line breaks that a document window shows inside a very long line, so
/// that the text component never holds a line it would lay out slowly on every key. In window
/// form every line break of the text is CR LF, so a lone LF, one that no CR comes before, is
/// free to be a soft break: shown, but no part of the text.
#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

#include "editor/page/page_codec.h"

namespace korvel {

/// Which lines a window shows in pieces, in bytes of window form. A line longer than longest
/// is cut into pieces of at most piece bytes; pieces that edits join stay so while they are no
/// longer than longest. The component lays out a line at about half a microsecond a byte, on
/// every key that changes it and for every line a fresh screen shows: a line of 4 KB costs a
/// key 2 ms, and a screen of pieces of 1 KB about 10 ms.
struct LineCut {
    qsizetype longest = 4096;
    qsizetype piece = 1024;
};

/// Where a piece of run, window bytes without line breaks longer than budget, should end: just
/// after the last ">" or blank in the last quarter of budget, else at the start of the last
/// character that begins within budget (or of the second character, when the first is longer).
/// Never 0; run.size() when run is one character.
qsizetype cutPoint(QByteArrayView run, qsizetype budget);

/// text, in window form, with a soft break wherever it would make a line longer than
/// cut.longest, given that head bytes of its line come before it and tail bytes after it.
/// Text that needs none comes back as it was.
QByteArray withSoftBreaks(QByteArray text, const LineCut& cut, qsizetype head = 0,
                          qsizetype tail = 0);

/// Window bytes without their soft breaks: every LF that no CR comes before.
QByteArray withoutSoftBreaks(QByteArrayView bytes);

/// Cuts the long lines of a text in window form handed over piece by piece, as a page is
/// loaded. Pieces may end anywhere.
class SoftBreaker {
public:
    /// Takes the bytes handed out, in order, without keeping them; false refuses them, and
    /// every byte after them.
    using Sink = std::function<bool(QByteArrayView)>;

    explicit SoftBreaker(const LineCut& cut) : cut_(cut) {}

    /// Hands piece to sink with soft breaks in its long lines, the lines that need none as
    /// they are; a line not yet ended may be held back, up to cut.longest bytes of it. False
    /// once sink has refused.
    bool add(QByteArrayView piece, const Sink& sink);
    /// Ends the text: hands on what is held back.
    bool finish(const Sink& sink);

    /// The positions of the soft breaks in the bytes handed out, in order.
    const std::vector<qsizetype>& positions() const { return positions_; }
    /// Lines counted in the text handed in, as the lines of the text handed out: a line shown
    /// in pieces is the last of them, which ends in its break.
    std::vector<OddBreak> shownLines(std::vector<OddBreak> lines) const;

private:
    void addToLine(QByteArrayView text, bool ends, const Sink& sink);
    void hand(QByteArrayView bytes, const Sink& sink);

    LineCut cut_;
    /// The bytes of the current line not yet handed out.
    QByteArray held_;
    /// Whether the current line has been cut.
    bool cutting_ = false;
    bool refused_ = false;
    qsizetype handed_ = 0;
    qsizetype line_ = 0;
    std::vector<qsizetype> positions_;
    /// The line of the text handed in that each soft break falls in.
    std::vector<qsizetype> lines_;
};

/// The soft breaks of a window's text, by byte position, kept in order through its edits.
class SoftBreakTable {
public:
    void reset(std::vector<qsizetype> positions) { at_ = std::move(positions); }
    const std::vector<qsizetype>& positions() const { return at_; }
    bool empty() const { return at_.empty(); }

    /// length bytes are about to be inserted at position: the soft breaks from there on move.
    void inserting(qsizetype position, qsizetype length);
    /// Soft breaks found in the bytes inserted, in order.
    void inserted(const std::vector<qsizetype>& found);
    /// [position, position + length) is about to be deleted.
    void deleting(qsizetype position, qsizetype length);

    /// How many soft breaks come before byte.
    qsizetype before(qsizetype byte) const;
    /// Whether byte holds a soft break.
    bool at(qsizetype byte) const;

private:
    std::vector<qsizetype> at_;
};

} // namespace korvel
