#include "editor/expressions/expression_finder.h"

#include <QRegularExpressionMatch>

#include <algorithm>

#include "common/memo/text_memo.h"
#include "editor/expressions/expression.h"
#include "editor/expressions/word_bounds.h"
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

/// Puts U+FFFD in place of every half of a surrogate pair that stands alone, so that the
/// library may take the text as valid UTF-16 without checking it at every match. Positions stay.
void replaceLoneSurrogates(QString& text) {
    const ushort* p = text.utf16();
    const qsizetype n = text.size();
    // Most text holds no surrogate at all: it is looked for a block at a time, without a branch.
    constexpr qsizetype block = 64;
    qsizetype i = 0;
    for (; i + block <= n; i += block) {
        unsigned any = 0;
        for (qsizetype j = 0; j < block; ++j)
            any |= unsigned((p[i + j] & 0xF800) == 0xD800);
        if (any)
            break;
    }
    for (; i < n; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

} // namespace

ExpressionFinder::ExpressionFinder(const Memo& memo, const Expression& expression)
    : memo_(memo)
    , expression_(expression)
    , length_(memo.textLength())
    , pieceSize_(firstPiece) {
    // A memo that holds its text as a string hands it over at no cost: it is searched whole, or
    // a folded copy of it when that stays small.
    if (const auto* held = dynamic_cast<const TextMemo*>(&memo);
        held && (expression.caseSensitive() || length_ <= largestPiece)) {
        window_ = expression.caseSensitive() ? held->text() : lowerAsciiLetters(held->text());
        replaceLoneSurrogates(window_);
        whole_ = true;
    }
}

QString ExpressionFinder::piece(qsizetype start, qsizetype length) const {
    QString text = memo_.textRange(start, length);
    if (!expression_.caseSensitive())
        text = lowerAsciiLetters(std::move(text));
    replaceLoneSurrogates(text);
    return text;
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
    if (!whole_ && (window_.isEmpty() || from < start_ + std::min(from, lookBehind) ||
                    from > start_ + window_.size()))
        readAround(from);
    qsizetype at = from;
    for (;;) {
        const bool atEnd = start_ + window_.size() >= length_;
        qsizetype partialAt = -1;
        {
            // The match shares window_: it goes before window_ changes, or window_ is copied.
            const QRegularExpressionMatch found =
                expression_.regex(emptyAtFrom || at > from)
                    .match(window_, at - start_,
                           atEnd ? QRegularExpression::NormalMatch
                                 : QRegularExpression::PartialPreferFirstMatch,
                           // Checked as it was read: the library would check all the
                           // text after the offset again at every match.
                           QRegularExpression::DontCheckSubjectStringMatchOption |
                               (anchored ? QRegularExpression::AnchorAtOffsetMatchOption
                                         : QRegularExpression::NoMatchOption));
            if (found.hasMatch()) {
                const qsizetype start = found.capturedStart(0);
                if (!expression_.wholeWords() || !splitsWord(window_, start))
                    return matchAt(found);
                if (anchored)
                    return std::nullopt;
                // No match that starts there is a whole word: the search goes on after it.
                at = start_ + start + (window_[start].isHighSurrogate() ? 2 : 1);
                if (at > start_ + window_.size())
                    return std::nullopt;
                continue;
            }
            if (found.hasPartialMatch())
                partialAt = start_ + found.capturedStart(0);
        }
        if (atEnd || (anchored && partialAt < 0))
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
