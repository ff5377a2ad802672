/// @file Putting a pair of tags around the selection of a memo.
#pragma once

#include <QString>

namespace korvel {

class Memo;

/// Inserts closeTag after the selection and openTag before it, as one undo
/// step. With a selection the caret ends after the close tag; with none it
/// ends between the two tags. Nothing is selected afterwards.
void centerCursor(Memo& memo, const QString& openTag, const QString& closeTag);

/// The close tag that matches openTag: "</" and openTag without its first
/// character, so "<H2>" gives "</H2>".
QString derivedCloseTag(const QString& openTag);

} // namespace korvel
