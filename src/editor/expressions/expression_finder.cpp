#include "editor/expressions/expression_finder.h"

#include <QRegularExpressionMatch>

#include <algorithm>

#include "common/memo/memo.h"
#include "editor/expressions/expression.h"
#include "platform/paths.h"

namespace korvel {

namespace {

constexpr qsizetype firstPiece = 4096;
constexpr qsizetype largestPiece = 1 << 20;

/// Whether position i of text lies between the two halves of a line break or of a character
/// beyond the first plane.
bool inside(const QString& text, qsizetype i) {
    if (i <= 0 || i >= text.size())
        return false;
    return (text[i - 1] == u'\r' && text[i] == u'\n') ||
           (text[i - 1].isHighSurrogate() && text[i].isLowSurrogate());
}

} // namespace

ExpressionFinder::ExpressionFinder(const Memo& memo, const Expression& expression)
    : memo_(memo)
    , expression_(expression)
    , length_(memo.textLength())
    , pieceSize_(firstPiece) {}

QString ExpressionFinder::piece(qsizetype start, qsizetype length) const {
    QString text = memo_.textRange(start, length);
    return expression_.caseSensitive() ? text : lowerAsciiLetters(std::move(text));
}

void ExpressionFinder::readAround(qsizetype from) {
    const qsizetype wanted = std::max<qsizetype>(0, from - lookBehind);
    // The range ends at from, a caret position, so its length tells where it really starts.
    window_ = piece(wanted, from - wanted);
    start_ = from - window_.size();
    pieceSize_ = firstPiece;
    window_ += piece(from, pieceSize_);
}

bool ExpressionFinder::readOn(qsizetype keep, bool partial) {
    const qsizetype end = start_ + window_.size();
    if (end >= length_)
        return false;
    qsizetype drop = std::clamp<qsizetype>(keep - lookBehind - start_, 0, window_.size());
    if (inside(window_, drop))
        --drop;
    window_.remove(0, drop);
    start_ += drop;
    const QString more = piece(end, pieceSize_);
    if (more.isEmpty())
        return false;
    window_ += more;
    // A partial match is tried again over all of the text it spans: the text read grows by
    // half at least each time, so that a long one costs a few reads of its length.
    pieceSize_ = partial ? std::max(pieceSize_ * 2, window_.size() / 2)
                         : std::min(pieceSize_ * 2, largestPiece);
    return true;
}

TextMatch ExpressionFinder::matchAt(const QRegularExpressionMatch& found) const {
    qsizetype start = found.capturedStart(0);
    qsizetype end = found.capturedEnd(0);
    if (start == end) {
        if (inside(window_, start))
            start = end = start + 1;
    } else {
        if (inside(window_, start))
            --start;
        if (inside(window_, end))
            ++end;
    }
    TextMatch match{start_ + start, end - start, {}};
    const int groups = expression_.captureCount();
    match.groups.reserve(std::size_t(groups) + 1);
    match.groups.push_back({match.start, match.length});
    for (int group = 1; group <= groups; ++group) {
        const qsizetype at = found.capturedStart(group);
        match.groups.push_back(at < 0 ? TextSpan{}
                                      : TextSpan{start_ + at, found.capturedLength(group)});
    }
    return match;
}

std::optional<TextMatch> ExpressionFinder::next(qsizetype from, bool emptyAtFrom) {
    return find(from, emptyAtFrom, false);
}

std::optional<TextMatch> ExpressionFinder::at(qsizetype position, bool emptyAtPosition) {
    return find(position, emptyAtPosition, true);
}

std::optional<TextMatch> ExpressionFinder::find(qsizetype from, bool emptyAtFrom, bool anchored) {
    if (!expression_.isValid() || from < 0 || from > length_)
        return std::nullopt;
    if (window_.isEmpty() || from < start_ + std::min(from, lookBehind) ||
        from > start_ + window_.size())
        readAround(from);
    qsizetype at = from;
    for (;;) {
        const bool whole = start_ + window_.size() >= length_;
        qsizetype partialAt = -1;
        {
            // The match shares window_: it goes before window_ changes, or window_ is copied.
            const QRegularExpressionMatch found =
                expression_.regex(emptyAtFrom || at > from)
                    .match(window_, at - start_,
                           whole ? QRegularExpression::NormalMatch
                                 : QRegularExpression::PartialPreferFirstMatch,
                           anchored ? QRegularExpression::AnchorAtOffsetMatchOption
                                    : QRegularExpression::NoMatchOption);
            if (found.hasMatch())
                return matchAt(found);
            if (found.hasPartialMatch())
                partialAt = start_ + found.capturedStart(0);
        }
        if (whole || (anchored && partialAt < 0))
            return std::nullopt;
        // Every start before the partial match, or before the end of what was read, failed
        // without looking at the end: more text cannot change that.
        const qsizetype end = start_ + window_.size();
        at = partialAt >= 0 ? std::max(at, partialAt) : std::max(at, end);
        if (!readOn(at, partialAt >= 0))
            return std::nullopt;
    }
}

} // namespace korvel
