/*
 * Decides whether a position lies between two word characters, and from that whether a range is a
 * whole word. For a memo, up to two UTF-16 units are read on each side, enough for a surrogate
 * pair, so the cost does not grow with the text.
 */
#include "editor/expressions/word_bounds.h"

#include <algorithm>

#include "common/memo/memo.h"

namespace korvel {

namespace {

/// Whether a word goes on across position of the memo's text.
bool memoSplitsWord(const Memo& memo, qsizetype position) {
    if (position <= 0 || position >= memo.textLength())
        return false;
    // The range before ends at position, so its length tells where it starts.
    const qsizetype from = std::max<qsizetype>(0, position - 2);
    const QString before = memo.textRange(from, position - from);
    return splitsWord(before + memo.textRange(position, 2), before.size());
}

} // namespace

bool isWordCharacter(char32_t c) {
    // Marks count too, so a letter and the combining accent after it are not taken for a word's
    // end.
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool splitsWord(QStringView text, qsizetype position) {
    if (position <= 0 || position >= text.size())
        return false;
    // Surrogate pairs are joined first, as half a pair has no letter category; a lone surrogate is
    // tested as it is and ends a word.
    char32_t before = text[position - 1].unicode();
    if (position >= 2 && QChar::isLowSurrogate(before) && text[position - 2].isHighSurrogate())
        before = QChar::surrogateToUcs4(text[position - 2], text[position - 1]);
    char32_t after = text[position].unicode();
    if (position + 1 < text.size() && text[position].isHighSurrogate() &&
        text[position + 1].isLowSurrogate())
        after = QChar::surrogateToUcs4(text[position], text[position + 1]);
    return isWordCharacter(before) && isWordCharacter(after);
}

bool isWholeWord(const Memo& memo, qsizetype start, qsizetype length) {
    // An empty range asks about the same position twice, so it passes unless it lies inside a
    // word.
    return !memoSplitsWord(memo, start) && !memoSplitsWord(memo, start + length);
}

} // namespace korvel
