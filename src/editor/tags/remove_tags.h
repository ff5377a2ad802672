/// @file Remove Tags: strips every "<" up to the next ">" from the selection or the text.
#pragma once

#include <QString>

namespace korvel {

class Memo;

/// text without its tags. A tag runs from a "<" to the next ">", both
/// included, whatever lies between (line breaks, comments, other "<"). A "<"
/// with no ">" after it drops the rest of the text; a ">" outside a tag stays.
/// Works in text's own characters when it holds them alone.
QString removeTags(QString text);

/// Replaces the selection by itself without tags, even when it holds none;
/// the caret ends after the result.
void removeTagsFromSelection(Memo& memo);

/// Pieces of the text removeTagsFromText reads at a time.
constexpr qsizetype removeTagsPiece = 1 << 20;

/// Replaces the whole text by itself without tags, as one undo step; the
/// caret goes to the start of the text. The text is read piece by piece, so
/// that a large page in a window is never copied whole; a tag may span
/// pieces.
void removeTagsFromText(Memo& memo, qsizetype pieceLength = removeTagsPiece);

} // namespace korvel
