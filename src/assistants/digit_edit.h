/// @file Edit boxes that take digits only.
#pragma once

class QLineEdit;

namespace korvel {

/// Lets edit take the digits 0-9 only, however the text arrives (typed or
/// pasted); backspace and the other editing keys work as ever.
void acceptDigitsOnly(QLineEdit& edit);

} // namespace korvel
