/// @file Where a new document window goes in the main window's client area.
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

namespace korvel {

/// The top left corner for a new window of size window in a client area of size area: one step
/// down and to the right of the window made before it (previous; none for the first), or the
/// top left of the area again where the window would not fit there.
QPoint cascadePlace(QSize area, QSize window, std::optional<QPoint> previous, int step);

} // namespace korvel
