/// @file What the search needs to know of a regular expression's text without running it:
/// which of its characters stand for themselves.
#pragma once

#include <QString>
#include <QStringView>

namespace korvel {

/// The expression as it runs on a memo's text, where every line break is CR LF, meaning there
/// what it means to the user: \n stands for a whole line break (\R), and in a class for both
/// of its characters; only in a lookbehind it stays the line feed alone, which needs a fixed
/// length. With foldLetters, every letter A to Z that stands for itself becomes a to z, as a
/// search folds the text it looks in. Everything else is kept as written: escapes (\D, \x41,
/// \p{Lu}), group headers ((?<Name>, (?i)), verbs ((*UCP)) and quantifiers.
QString memoExpression(QStringView expression, bool foldLetters);

/// The longest run of characters that every match of the expression holds, one after another:
/// printable ASCII only, so that it stands for the same bytes in UTF-8 and in Windows-1252.
/// Empty when there is none, or when the expression sets options or uses verbs that could
/// change what its literal characters match ((?i), (?x), (*ACCEPT)).
QString requiredLiteral(QStringView expression);

} // namespace korvel
