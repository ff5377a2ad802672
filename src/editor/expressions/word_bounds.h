/// @file Where words begin and end, for "Whole words".
#pragma once

#include <QString>

namespace korvel {

class Memo;

/// Whether c is part of a word: a letter, a combining mark or a digit of any script, or "_".
bool isWordCharacter(char32_t c);

/// The same characters as a class of a regular expression.
inline const QString wordCharacterClass = QStringLiteral("[\\p{L}\\p{M}\\p{N}_]");

/// Whether position lies inside a word of text: the characters on its two sides are both part
/// of one.
bool splitsWord(QStringView text, qsizetype position);

/// Whether [start, start + length) of the memo's text is a whole word: at each of its ends the
/// characters on the two sides are not both part of a word. "x" is a whole word in "a x-b" and
/// not in "ax b"; "-x-" is one in "a-x-b" too, since its ends are no part of a word.
bool isWholeWord(const Memo& memo, qsizetype start, qsizetype length);

} // namespace korvel
