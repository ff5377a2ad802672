/*
 * Turns the search settings into a pattern and finds its matches in a memo. A pattern works as
 * either a plain text or an expression; PatternFinder sets up the finder for it once, and next and
 * at pass expressions straight on. For plain text they add the whole-word test themselves.
 */
#include "editor/search/search_pattern.h"

#include "common/memo/memo.h"
#include "editor/expressions/word_bounds.h"
#include "platform/paths.h"

namespace korvel {

// An expression is kept as typed, since folding could change its meaning: \W would become \w.
SearchPattern::SearchPattern(const QString& text, bool caseSensitive, bool regularExpression,
                             bool wholeWords)
    : text_(caseSensitive || regularExpression ? text : lowerAsciiLetters(text))
    , caseSensitive_(caseSensitive)
    , wholeWords_(wholeWords) {
    if (regularExpression && !text.isEmpty())
        expression_.emplace(text, caseSensitive, wholeWords);
}

bool SearchPattern::mayHold(QByteArrayView bytes) const {
    if (!expression_)
        return pageMayHold(bytes, text_, caseSensitive_);
    // An expression without a required literal cannot be ruled out by the bytes.
    const QString& literal = expression_->requiredLiteral();
    return literal.isEmpty() || pageMayHold(bytes, literal, caseSensitive_);
}

PatternFinder::PatternFinder(const Memo& memo, const SearchPattern& pattern)
    : memo_(memo)
    , pattern_(pattern) {
    if (pattern.expression_)
        expression_.emplace(memo, *pattern.expression_);
    else
        text_.emplace(memo, pattern.text_, pattern.caseSensitive_);
}

std::optional<TextMatch> PatternFinder::next(qsizetype from, bool emptyAtFrom) {
    if (pattern_.isEmpty())
        return std::nullopt;
    if (expression_)
        return expression_->next(from, emptyAtFrom);
    const qsizetype length = pattern_.text_.size();
    // With cat as a whole word in "concat cat", the hit at 3 fails, the search resumes at 4 and 7
    // is returned.
    for (std::optional<qsizetype> at = text_->next(from); at;) {
        if (!pattern_.wholeWords_ || isWholeWord(memo_, *at, length))
            return TextMatch{*at, length, {}};
        // The next candidate begins one character on: a line break or a character beyond the
        // first plane counts two.
        const QStringView first = QStringView(pattern_.text_).first(std::min<qsizetype>(2, length));
        // Stepping by one would land inside the pair, where the memo cannot place its caret and
        // TextFinder::next may not start.
        const bool pair = first == u"\r\n" || (first.size() == 2 && first[0].isHighSurrogate() &&
                                               first[1].isLowSurrogate());
        at = text_->next(*at + (pair ? 2 : 1));
    }
    return std::nullopt;
}

std::optional<TextMatch> PatternFinder::at(qsizetype position, bool emptyAtPosition) {
    if (pattern_.isEmpty())
        return std::nullopt;
    if (expression_)
        return expression_->at(position, emptyAtPosition);
    const qsizetype length = pattern_.text_.size();
    const QString there = memo_.textRange(position, length);
    // The pattern's text was folded when it was built, so only the memo's side is folded here.
    if ((pattern_.caseSensitive_ ? there : lowerAsciiLetters(there)) != pattern_.text_ ||
        (pattern_.wholeWords_ && !isWholeWord(memo_, position, length)))
        return std::nullopt;
    return TextMatch{position, length, {}};
}

} // namespace korvel
