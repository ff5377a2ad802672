/// @file The pictures of the toolbar buttons whose commands have one users know.
#pragma once

#include <QIcon>
#include <QString>

namespace korvel {

/// The icon that toolbar button buttonName shows in place of its caption:
/// the desktop's icon theme's, or our own drawing where the theme has none.
/// A null icon for the buttons that read best as text (B, I, H1, ...).
QIcon toolbarIcon(const QString& buttonName);

} // namespace korvel
