/// @file What a search looks for, as the Find and Replace dialogs set it.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

#include "editor/expressions/expression.h"
#include "editor/expressions/expression_finder.h"
#include "editor/search/text_search.h"

namespace korvel {

class Memo;

/// A text, or a regular expression (see Expression), looked for anywhere or only as a whole word
/// (see isWholeWord), under the search's case rule. An empty text is found nowhere.
class SearchPattern {
public:
    SearchPattern() = default;
    SearchPattern(const QString& text, bool caseSensitive, bool regularExpression, bool wholeWords);

    bool isEmpty() const { return text_.isEmpty(); }
    bool isExpression() const { return expression_.has_value(); }
    /// The expression, for a pattern that is one.
    const Expression& expression() const { return *expression_; }
    /// Capture groups of the expression; 0 for a plain text.
    int captureCount() const { return expression_ ? expression_->captureCount() : 0; }

    /// Whether a page whose file holds these bytes may hold a match once read into a memo: false
    /// only when it surely does not (see pageMayHold): a plain text, or the literal text every
    /// match of the expression holds, is not in the bytes.
    bool mayHold(QByteArrayView bytes) const;

private:
    friend class PatternFinder;

    /// Folded unless the search is case-sensitive, for a plain text.
    QString text_;
    bool caseSensitive_ = false;
    bool wholeWords_ = false;
    std::optional<Expression> expression_;
};

/// Finds a pattern in a memo, match after match, while the text does not change (see TextFinder
/// and ExpressionFinder).
class PatternFinder {
public:
    PatternFinder(const Memo& memo, const SearchPattern& pattern);

    /// The first match at a position P >= from; with emptyAtFrom false, not an empty one at from.
    std::optional<TextMatch> next(qsizetype from, bool emptyAtFrom = true);
    /// The match that begins at position, if there is one; an empty one only with
    /// emptyAtPosition. Reads no further than that match needs.
    std::optional<TextMatch> at(qsizetype position, bool emptyAtPosition);

private:
    const Memo& memo_;
    const SearchPattern& pattern_;
    std::optional<TextFinder> text_;
    std::optional<ExpressionFinder> expression_;
};

} // namespace korvel
