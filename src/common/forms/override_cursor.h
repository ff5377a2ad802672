/// @file A cursor shown over every window of the program for as long as a piece of work lasts.
#pragma once

#include <Qt>

namespace korvel {

/// Shows shape over the program's windows while it lives (the hourglass during long work, the
/// arrow again while that work asks the user something); the cursor before comes back on every
/// way out.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape);
    ~OverrideCursor();
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace korvel
