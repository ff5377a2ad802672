/// @file Fields filled only through a dialog: a directory or file chooser opens on a click or a
/// typed key.
#pragma once

#include <functional>

class QLineEdit;

namespace korvel {

/// Makes field read-only and opens the dialog through open on a left click or on any key that
/// would edit it; that key is dropped. Keys that move between controls or end the form (Tab,
/// Return, Escape) and modifiers pressed alone keep their ordinary use.
void fillThroughDialog(QLineEdit& field, std::function<void()> open);

} // namespace korvel
