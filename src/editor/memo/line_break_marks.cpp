#include "editor/memo/line_break_marks.h"

#include <algorithm>

namespace korvel {

namespace {

bool before(const OddBreak& odd, qsizetype line) {
    return odd.line < line;
}

} // namespace

void LineBreakMarks::Taken::push(std::vector<OddBreak>::const_iterator from,
                                 std::vector<OddBreak>::const_iterator to, qsizetype first) {
    starts_.push_back(breaks_.size());
    for (; from != to; ++from)
        breaks_.push_back({from->line - first, from->lineBreak});
}

std::vector<OddBreak> LineBreakMarks::Taken::pop(qsizetype first) {
    if (starts_.empty())
        return {};
    const auto start = breaks_.begin() + std::ptrdiff_t(starts_.back());
    std::vector<OddBreak> back(start, breaks_.end());
    for (OddBreak& odd : back)
        odd.line += first;
    breaks_.erase(start, breaks_.end());
    starts_.pop_back();
    return back;
}

void LineBreakMarks::Taken::clear() {
    breaks_.clear();
    starts_.clear();
}

void LineBreakMarks::mark(std::vector<OddBreak> odd) {
    odd_ = std::move(odd);
    taken_.clear();
}

std::optional<OddBreak> LineBreakMarks::next(qsizetype line) const {
    const auto found = std::lower_bound(odd_.begin(), odd_.end(), line, before);
    if (found == odd_.end())
        return std::nullopt;
    return *found;
}

void LineBreakMarks::shift(std::vector<OddBreak>::iterator from, qsizetype by) {
    for (; from != odd_.end(); ++from)
        from->line += by;
}

void LineBreakMarks::inserted(qsizetype line, qsizetype count, Replay replay) {
    if (count == 0 && replay != Replay::Undo)
        return;
    // Inserted at the start of the line or inside it, the line's own break
    // ends up on the last inserted line: either way it moves down with
    // every line after it.
    const auto at = std::lower_bound(odd_.begin(), odd_.end(), line, before);
    shift(at, count);
    if (replay != Replay::Undo)
        return;
    // The breaks of the lines the insertion brings back.
    const std::vector<OddBreak> back = taken_.pop(line);
    odd_.insert(at, back.begin(), back.end());
}

void LineBreakMarks::deleting(qsizetype first, qsizetype last, Replay replay) {
    const auto from = std::lower_bound(odd_.begin(), odd_.end(), first, before);
    const auto to = std::lower_bound(from, odd_.end(), last, before);
    // A deletion that undo makes takes away what an insertion brought,
    // usual breaks only; every other one keeps its breaks for the undo that
    // brings them back.
    if (replay != Replay::Undo)
        taken_.push(from, to, first);
    shift(odd_.erase(from, to), first - last);
}

} // namespace korvel
