/// @file Forms that appear centred on the screen rather than over their parent.
#pragma once

class QWidget;

namespace korvel {

/// Each time form is shown, its frame stands centred on the free area of its
/// screen (the one its parent is on), not over its parent window as dialogs
/// stand by default.
void centreOnScreen(QWidget& form);

} // namespace korvel
