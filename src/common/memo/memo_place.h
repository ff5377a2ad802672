/// @file Places in a memo named as a reader names them: a line and a column.
#pragma once

#include <QtGlobal>

namespace korvel {

class Memo;

/// Where line and column, both counted from 1, are in memo: the start of that line and column
/// - 1 characters further, but no further than the line's end. A line beyond the last gives
/// the end of the text; a line or column below 1 counts as 1.
qsizetype memoPlace(const Memo& memo, int line, int column = 1);

} // namespace korvel
