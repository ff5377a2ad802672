/// @file The list commands: list item, numbered, bulleted and definition lists.
#pragma once

namespace korvel {

class Memo;

/// Replaces the selection, if any, by "<LI>"; the caret follows it.
void insertListItem(Memo& memo);

/// Makes every selected line an item of an "<OL>" list; the caret ends after
/// "</OL>". With nothing selected, inserts an empty list with one item and
/// leaves the caret after its "<LI>".
void insertNumberedList(Memo& memo);

/// As insertNumberedList, with "<UL>" and "</UL>".
void insertBulletedList(Memo& memo);

/// Makes the selection's first line the term and the rest the definition of a
/// "<DL>" list. Without a line break the selection is the term and the caret
/// waits after the new "<DD>"; with one the caret ends after "</DL>". With
/// nothing selected, inserts an empty list and leaves the caret after "<DT>".
void insertDefinitionList(Memo& memo);

} // namespace korvel
