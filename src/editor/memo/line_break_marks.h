/// @file Which lines of a page end in a line break other than its usual one.
#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

#include "editor/page/page_codec.h"

class QsciScintillaBase;

namespace korvel {

/// Whether a change is the user's own or the replay of one by undo or redo.
enum class Replay { None, Undo, Redo };

/// Keeps a mark on every line of a document window whose break differs from
/// the page's usual style, so that saving writes each break back as the file
/// had it. The window holds every break as CR LF and keeps the marks with
/// their lines as the text changes, except in the cases it is told of: an
/// insertion that splits a marked line, a deletion that joins lines, and
/// the undoing of such a deletion, which brings its marks back.
class LineBreakMarks {
public:
    explicit LineBreakMarks(QsciScintillaBase& text);

    /// Replaces every mark by the given ones and forgets what undo would
    /// bring back.
    void mark(const std::vector<OddBreak>& odd);
    /// The first marked line at or after line.
    std::optional<OddBreak> next(qsizetype line) const;

    /// Calls for an insertion: one before it is made, one after.
    void beforeInsert(qsizetype position, Replay replay);
    void afterInsert(qsizetype position, qsizetype length);
    /// Call for a deletion, before it is made.
    void beforeDelete(qsizetype position, qsizetype length, Replay replay);

private:
    /// The marks of a line that an insertion splits; they belong to the last
    /// line of the insertion once it is made.
    struct Insertion {
        std::optional<qsizetype> splitLine;
        int marks = 0;
        Replay replay = Replay::None;
    };
    /// The marks a deletion that joined lines took away, by line.
    using Removed = std::vector<std::pair<qsizetype, int>>;

    long send(unsigned int message, unsigned long w = 0, long l = 0) const;
    int marksOn(qsizetype line) const;
    void setMarks(qsizetype line, int marks) const;

    QsciScintillaBase& text_;
    Insertion insertion_;
    /// One entry for each joining deletion that undo, or redo, would replay,
    /// in the order of the component's own undo history.
    std::vector<Removed> undoable_;
    std::vector<Removed> redoable_;
};

} // namespace korvel
