#include "editor/memo/line_break_marks.h"

#include <Qsci/qsciscintillabase.h>

#include <array>
#include <utility>

namespace korvel {

namespace {

// Scintilla markers 0-24 are free for programs; 25-31 belong to folding.
constexpr std::array<std::pair<LineBreak, int>, 3> markers = {
    {{LineBreak::Lf, 22}, {LineBreak::Cr, 23}, {LineBreak::CrLf, 24}}};
constexpr int allMarks = (1 << 22) | (1 << 23) | (1 << 24);

int markOf(LineBreak lineBreak) {
    for (const auto& [style, marker] : markers)
        if (style == lineBreak)
            return 1 << marker;
    return 0;
}

} // namespace

LineBreakMarks::LineBreakMarks(QsciScintillaBase& text) : text_(text) {
    for (const auto& [style, marker] : markers)
        send(QsciScintillaBase::SCI_MARKERDEFINE, marker, QsciScintillaBase::SC_MARK_EMPTY);
}

long LineBreakMarks::send(unsigned int message, unsigned long w, long l) const {
    return text_.SendScintilla(message, w, l);
}

int LineBreakMarks::marksOn(qsizetype line) const {
    return int(send(QsciScintillaBase::SCI_MARKERGET, line)) & allMarks;
}

void LineBreakMarks::setMarks(qsizetype line, int marks) const {
    for (const auto& [style, marker] : markers) {
        const bool want = marks & (1 << marker);
        if (want != bool(marksOn(line) & (1 << marker)))
            send(want ? QsciScintillaBase::SCI_MARKERADD : QsciScintillaBase::SCI_MARKERDELETE,
                 line, marker);
    }
}

void LineBreakMarks::mark(const std::vector<OddBreak>& odd) {
    insertion_ = {};
    undoable_.clear();
    redoable_.clear();
    for (const auto& [style, marker] : markers)
        send(QsciScintillaBase::SCI_MARKERDELETEALL, marker);
    for (const OddBreak& line : odd)
        setMarks(line.line, markOf(line.lineBreak));
}

std::optional<OddBreak> LineBreakMarks::next(qsizetype line) const {
    const long found = send(QsciScintillaBase::SCI_MARKERNEXT, line, allMarks);
    if (found < 0)
        return std::nullopt;
    const int marks = marksOn(found);
    for (const auto& [style, marker] : markers)
        if (marks & (1 << marker))
            return OddBreak{found, style};
    return std::nullopt;
}

void LineBreakMarks::beforeInsert(qsizetype position, Replay replay) {
    // Text inserted at the start of a line pushes the line and its mark
    // down. Inside a line, the window keeps the mark where it is, but the
    // line's own break will end the last inserted line.
    insertion_ = {std::nullopt, 0, replay};
    if (replay == Replay::None)
        redoable_.clear();
    const qsizetype line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    if (position != send(QsciScintillaBase::SCI_POSITIONFROMLINE, line))
        insertion_ = {line, marksOn(line), replay};
}

void LineBreakMarks::afterInsert(qsizetype position, qsizetype length) {
    const Insertion insertion = std::exchange(insertion_, {});
    const qsizetype first = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const qsizetype last = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position + length);
    if (last == first)
        return;
    if (insertion.splitLine && insertion.marks) {
        setMarks(*insertion.splitLine, 0);
        setMarks(last, insertion.marks);
    }
    if (insertion.replay == Replay::Undo && !undoable_.empty()) {
        // Undo brings back lines only where a deletion joined them.
        for (const auto& [line, marks] : undoable_.back())
            setMarks(line, marks);
        redoable_.push_back(std::move(undoable_.back()));
        undoable_.pop_back();
    }
}

void LineBreakMarks::beforeDelete(qsizetype position, qsizetype length, Replay replay) {
    if (replay == Replay::None)
        redoable_.clear();
    const qsizetype first = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const qsizetype last = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position + length);
    if (last == first)
        return;
    // The window merges the marks of every joined line into the first one;
    // the joined line ends with the last line's break, so only its mark may
    // stay.
    Removed removed;
    const int kept = marksOn(last);
    for (long line = send(QsciScintillaBase::SCI_MARKERNEXT, first, allMarks);
         line >= 0 && line < last;
         line = send(QsciScintillaBase::SCI_MARKERNEXT, line + 1, allMarks)) {
        removed.emplace_back(line, marksOn(line));
        setMarks(line, 0);
    }
    setMarks(first, kept);
    if (replay == Replay::None) {
        undoable_.push_back(std::move(removed));
    } else if (replay == Replay::Redo && !redoable_.empty()) {
        undoable_.push_back(std::move(redoable_.back()));
        redoable_.pop_back();
    }
}

} // namespace korvel
