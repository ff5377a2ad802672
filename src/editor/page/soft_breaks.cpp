/*
 * Splits overlong lines of window text with lone LFs and keeps track of where those stand. Two
 * routes share cutPoint: withSoftBreaks cuts a text held whole, while SoftBreaker takes one in
 * pieces and holds back the unfinished line until it knows whether to cut it. SoftBreaker notes
 * the output position and the input line of each LF it adds. SoftBreakTable shifts such positions
 * through edits; its binary searches need them in ascending order.
 */
#include "editor/page/soft_breaks.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

// True for the UTF-8 bytes 0x80 to 0xBF, which go on with a character: of C3 A9, only A9.
bool continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// Calls fn with each run of text between its line breaks, whether it is the first, and the
/// line break after it (empty after the last).
template <typename Fn> void forEachRun(QByteArrayView text, Fn fn) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = text.indexOf('\r', from);
        if (cr < 0) {
            fn(text.sliced(from), from == 0, QByteArrayView());
            return;
        }
        // The byte after a CR is taken as its LF; min covers a text that ends right after the CR.
        const qsizetype next = std::min(cr + 2, text.size());
        fn(text.sliced(from, cr - from), from == 0, text.sliced(cr, next - cr));
        from = next;
    }
}

/// Appends run to out, cut as withSoftBreaks cuts it: head bytes of the line come before it
/// and tail bytes after it.
void appendRun(QByteArray& out, QByteArrayView run, qsizetype head, qsizetype tail,
               const LineCut& cut) {
    if (head + run.size() + tail <= cut.longest) {
        out.append(run);
        return;
    }
    qsizetype shown = head; // bytes of the line as shown so far
    if (shown >= cut.piece && (!run.isEmpty() || tail > 0)) {
        out.append('\n');
        shown = 0;
    }
    while (shown + run.size() > cut.piece) {
        // The first piece gets only what head leaves of it: with piece 1024 and head 1000 the
        // budget is 24, then 1024 after the break.
        const qsizetype at = cutPoint(run, cut.piece - shown);
        if (at >= run.size())
            break;
        out.append(run.first(at));
        out.append('\n');
        run = run.sliced(at);
        shown = 0;
    }
    out.append(run);
    shown += run.size();
    // The tail is not cut here, only parted from the last piece when the two would pass longest:
    // 928 bytes shown and a tail of 500 stay joined under 4096.
    if (tail > 0 && shown > 0 && shown + tail > cut.longest)
        out.append('\n');
}

} // namespace

qsizetype cutPoint(QByteArrayView run, qsizetype budget) {
    budget = std::max<qsizetype>(budget, 1);
    // A budget of 1024 gives a reach of 256: ends from 1024 down to 769 are tried.
    const qsizetype reach = std::max<qsizetype>(budget / 4, 1);
    for (qsizetype at = budget; at > budget - reach && at > 0; --at)
        if (run[at - 1] == '>' || run[at - 1] == ' ' || run[at - 1] == '\t')
            return at;
    // run[at] would open the next piece, so it must begin a character. The first look is at
    // run[budget], which is why run must be longer than budget.
    for (qsizetype at = budget; at > 0; --at)
        if (!continues(run[at]))
            return at;
    qsizetype at = budget + 1;
    while (at < run.size() && continues(run[at]))
        ++at;
    return at;
}

QByteArray withSoftBreaks(QByteArray text, const LineCut& cut, qsizetype head, qsizetype tail) {
    // Most insertions are short: they come back untouched.
    if (head + text.size() + tail <= cut.longest)
        return text;
    auto before = [&](bool first) { return first ? head : 0; };
    auto after = [&](QByteArrayView lineBreak) { return lineBreak.isEmpty() ? tail : 0; };
    bool needed = false;
    // This pass only measures, so that a text of many short lines comes back without being
    // rebuilt.
    forEachRun(text, [&](QByteArrayView run, bool first, QByteArrayView lineBreak) {
        needed = needed || before(first) + run.size() + after(lineBreak) > cut.longest;
    });
    if (!needed)
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / cut.piece + 2);
    forEachRun(text, [&](QByteArrayView run, bool first, QByteArrayView lineBreak) {
        appendRun(out, run, before(first), after(lineBreak), cut);
        out.append(lineBreak);
    });
    return out;
}

QByteArray withoutSoftBreaks(QByteArrayView bytes) {
    QByteArray text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    for (qsizetype at = bytes.indexOf('\n'); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        // from stays put, so the CR LF is copied with the run around it: "ab\ncd\r\n" becomes
        // "abcd\r\n".
        if (at > 0 && bytes[at - 1] == '\r')
            continue;
        text.append(bytes.sliced(from, at - from));
        from = at + 1;
    }
    text.append(bytes.sliced(from));
    return text;
}

void SoftBreaker::hand(QByteArrayView bytes, const Sink& sink) {
    if (bytes.isEmpty() || refused_)
        return;
    refused_ = !sink(bytes);
    handed_ += bytes.size();
}

bool SoftBreaker::add(QByteArrayView piece, const Sink& sink) {
    // Lines that end in the piece and need no cut go out as they are, in one block.
    const char* const end = piece.data() + piece.size();
    // Start of the bytes passed over but not yet handed out; they must go out before addToLine
    // hands out anything, or the order breaks.
    const char* block = piece.data();
    const char* at = piece.data();
    while (at < end) {
        if (*at == '\n') {
            ++line_;
            ++at;
            continue;
        }
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
        const char* const lineEnd = cr ? cr : end;
        // A line without its CR goes to addToLine even when short, since the next piece may make
        // it too long.
        if (!held_.isEmpty() || cutting_ || !cr || lineEnd - at > cut_.longest) {
            hand(QByteArrayView(block, at), sink);
            addToLine(QByteArrayView(at, lineEnd), cr, sink);
            block = lineEnd;
        }
        if (!cr)
            break;
        at = cr + 1;
    }
    hand(QByteArrayView(block, end), sink);
    return !refused_;
}

void SoftBreaker::addToLine(QByteArrayView text, bool ends, const Sink& sink) {
    held_.append(text);
    if (!cutting_ && held_.size() <= cut_.longest) {
        if (ends) {
            hand(held_, sink);
            held_.clear();
        }
        return;
    }
    // Stays set until the line ends. Otherwise the short rest would count as a new line and could
    // grow to longest before the next cut.
    cutting_ = true;
    QByteArrayView rest(held_);
    while (rest.size() > cut_.piece) {
        const qsizetype at = cutPoint(rest, cut_.piece);
        if (at >= rest.size())
            break;
        hand(rest.first(at), sink);
        // Noted before the LF goes out, so it is the LF's own position. A first line of 5000 bytes
        // without blanks or ">", cut at 1024, gives 1024, 2049, 3074 and 4099, with 904 bytes left
        // over.
        positions_.push_back(handed_);
        lines_.push_back(line_);
        hand("\n", sink);
        rest = rest.sliced(at);
    }
    if (ends) {
        hand(rest, sink);
        held_.clear();
        cutting_ = false;
    } else {
        // rest points into held_, so its bytes are copied out before held_ is replaced.
        held_ = rest.toByteArray();
    }
}

bool SoftBreaker::finish(const Sink& sink) {
    hand(held_, sink);
    held_.clear();
    cutting_ = false;
    return !refused_;
}

std::vector<OddBreak> SoftBreaker::shownLines(std::vector<OddBreak> lines) const {
    auto soft = lines_.begin();
    for (OddBreak& odd : lines) {
        while (soft != lines_.end() && *soft <= odd.line)
            ++soft;
        odd.line += soft - lines_.begin();
    }
    return lines;
}

void SoftBreakTable::inserting(qsizetype position, qsizetype length) {
    for (auto at = std::lower_bound(at_.begin(), at_.end(), position); at != at_.end(); ++at)
        *at += length;
}

// Call after inserting() has moved the later breaks: found goes in as one block, which keeps the
// order only if no older break lies between its positions.
void SoftBreakTable::inserted(const std::vector<qsizetype>& found) {
    if (found.empty())
        return;
    at_.insert(std::lower_bound(at_.begin(), at_.end(), found.front()), found.begin(), found.end());
}

// Breaks inside the range go and later ones move down: 10, 20, 30 after deleting(15, 10) leaves 10
// and 20, the latter being the old 30.
void SoftBreakTable::deleting(qsizetype position, qsizetype length) {
    const auto from = std::lower_bound(at_.begin(), at_.end(), position);
    const auto to = std::lower_bound(from, at_.end(), position + length);
    for (auto at = at_.erase(from, to); at != at_.end(); ++at)
        *at -= length;
}

qsizetype SoftBreakTable::before(qsizetype byte) const {
    return std::lower_bound(at_.begin(), at_.end(), byte) - at_.begin();
}

bool SoftBreakTable::at(qsizetype byte) const {
    return std::binary_search(at_.begin(), at_.end(), byte);
}

} // namespace korvel
