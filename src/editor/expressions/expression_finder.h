/// @file Finding a regular expression in a memo's text, read in pieces.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace korvel {

class Expression;
class Memo;

/// Part of a memo's text; start -1 for a group that took no part in a match.
struct TextSpan {
    qsizetype start = -1;
    qsizetype length = 0;
};

/// A match in a memo: where it is and, for a regular expression, where each capture group is
/// (groups[n] for group n, 0 the whole match; none for a plain text).
struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    std::vector<TextSpan> groups;
};

/// Finds an expression in a memo's text, match after match, while the text does not change. The
/// text is read in pieces as the plain search reads it, never as one whole-page copy: a match
/// that may go on past the end of what was read (a partial match) reads on until it is decided,
/// so that matches may cross line breaks and pieces. A match that begins or ends inside a line
/// break takes the whole line break. An expression looks back at most `lookBehind` characters
/// before the position a search starts from. The text of a memo held in memory (TextMemo) is
/// searched in one piece.
class ExpressionFinder {
public:
    static constexpr qsizetype lookBehind = 255;

    ExpressionFinder(const Memo& memo, const Expression& expression);

    /// The first match that begins at a position P >= from; with emptyAtFrom false, an empty
    /// match at from is passed over. from is a position the memo can place its caret at.
    std::optional<TextMatch> next(qsizetype from, bool emptyAtFrom);
    /// The match that begins at position, if there is one; an empty one only with
    /// emptyAtPosition. Reads no further than that match needs.
    std::optional<TextMatch> at(qsizetype position, bool emptyAtPosition);

private:
    std::optional<TextMatch> find(qsizetype from, bool emptyAtFrom, bool anchored);
    /// Reads the text from about lookBehind characters before from, to some way after it.
    void readAround(qsizetype from);
    /// Drops the text before keep, less lookBehind, and reads the next piece; false at the end.
    bool readOn(qsizetype keep, bool partial);
    QString piece(qsizetype start, qsizetype length) const;
    TextMatch matchAt(const QRegularExpressionMatch& found) const;

    const Memo& memo_;
    const Expression& expression_;
    qsizetype length_;
    /// The text of [start_, start_ + window_.size()), folded as the expression wants it.
    QString window_;
    qsizetype start_ = 0;
    qsizetype pieceSize_;
    /// window_ holds all of the text.
    bool whole_ = false;
};

} // namespace korvel
