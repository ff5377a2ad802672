/// @file A regular expression as Find and Replace runs it.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace korvel {

/// A regular expression in PCRE2 syntax, compiled once for a search. "^" and "$" match at the
/// start and end of every line (and of the text), "." matches any character but a line break,
/// \n and \R match a whole line break (CR LF in a memo), and \w, \d and \b know the letters and
/// digits of every script.
/// Without case sensitivity it matches the text folded as a search folds it (A to Z as a to z,
/// nothing else): an accented capital matches only itself. With whole words every match is a
/// whole word (see isWholeWord).
class Expression {
public:
    Expression(QStringView pattern, bool caseSensitive, bool wholeWords);

    bool isValid() const { return errorText_.isEmpty(); }
    /// What is wrong with the pattern as the library names it; empty when it is valid.
    const QString& errorText() const { return errorText_; }
    /// Where in the pattern the fault was found, counting characters from 0.
    qsizetype errorOffset() const { return errorOffset_; }

    int captureCount() const { return captureCount_; }
    bool caseSensitive() const { return caseSensitive_; }
    /// Whether every match is a whole word. The compiled expression bounds the end of a match;
    /// a match that starts inside a word is for its user to pass over.
    bool wholeWords() const { return wholeWords_; }
    /// The compiled expression; for a match that begins where the search begins, emptyAtStart
    /// false allows only one that is not empty.
    const QRegularExpression& regex(bool emptyAtStart) const {
        return emptyAtStart ? regex_ : notEmptyAtStart_;
    }
    /// Printable ASCII text that every match holds (see requiredLiteral); may be empty.
    const QString& requiredLiteral() const { return requiredLiteral_; }

private:
    QRegularExpression regex_;
    QRegularExpression notEmptyAtStart_;
    QString errorText_;
    qsizetype errorOffset_ = 0;
    int captureCount_ = 0;
    bool caseSensitive_;
    bool wholeWords_;
    QString requiredLiteral_;
};

} // namespace korvel
