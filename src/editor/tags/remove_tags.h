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

/// Replaces the whole text by itself without tags, as one undo step; the
/// caret goes to the start of the text.
void removeTagsFromText(Memo& memo);

} // namespace korvel
