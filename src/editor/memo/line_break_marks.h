/// @file Which lines of a page end in a line break other than its usual one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "editor/page/page_codec.h"

namespace korvel {

/// Whether a change is the user's own or the replay of one by undo or redo.
enum class Replay { None, Undo, Redo };

/// The lines of a document window whose break differs from the page's usual
/// style, so that saving writes each break back as the file had it. The
/// window holds every break as CR LF and tells of each change in lines: a
/// break brought in by an edit is a usual one, a line split by an insertion
/// keeps its break on its last part, and lines joined by a deletion end
/// with the break of the last of them. The breaks a deletion takes away
/// come back when undo replays its insertion.
class LineBreakMarks {
public:
    /// Replaces every mark by the given ones, in order of their lines, and
    /// forgets what undo would bring back.
    void mark(std::vector<OddBreak> odd);
    /// The first marked line at or after line.
    std::optional<OddBreak> next(qsizetype line) const;

    /// count lines were inserted in line: it and every line after it moved
    /// down by count.
    void inserted(qsizetype line, qsizetype count, Replay replay);
    /// A deletion joined the lines [first, last] into one, whose break is
    /// that of last; first == last when it took no break away. Call before
    /// the lines are joined.
    void deleting(qsizetype first, qsizetype last, Replay replay);

private:
    /// The breaks that deletions took away, in the order of the component's
    /// own undo history, each by its line counted from the deletion's first.
    class Taken {
    public:
        void push(std::vector<OddBreak>::const_iterator from,
                  std::vector<OddBreak>::const_iterator to, qsizetype first);
        /// The newest deletion's breaks, placed from line first, and forgets
        /// them.
        std::vector<OddBreak> pop(qsizetype first);
        void clear();

    private:
        std::vector<OddBreak> breaks_;
        std::vector<std::size_t> starts_;
    };

    void shift(std::vector<OddBreak>::iterator from, qsizetype by);

    std::vector<OddBreak> odd_;
    Taken taken_;
};

} // namespace korvel
