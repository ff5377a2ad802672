#include "editor/expressions/word_bounds.h"

#include "common/memo/memo.h"

namespace korvel {

namespace {

/// The character that ends text, or 0 when it is empty.
char32_t lastOf(QStringView text) {
    if (text.isEmpty())
        return 0;
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 2].isHighSurrogate() && text[n - 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

/// The character that begins text, or 0 when it is empty.
char32_t firstOf(QStringView text) {
    if (text.isEmpty())
        return 0;
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

/// Whether a word goes on across position: the characters on its two sides are both part of one.
bool splitsWord(const Memo& memo, qsizetype position) {
    if (position <= 0 || position >= memo.textLength())
        return false;
    const qsizetype from = std::max<qsizetype>(0, position - 2);
    return isWordCharacter(lastOf(memo.textRange(from, position - from))) &&
           isWordCharacter(firstOf(memo.textRange(position, 2)));
}

} // namespace

bool isWordCharacter(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool isWholeWord(const Memo& memo, qsizetype start, qsizetype length) {
    return !splitsWord(memo, start) && !splitsWord(memo, start + length);
}

} // namespace korvel
