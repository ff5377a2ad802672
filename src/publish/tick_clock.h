/// @file The millisecond tick count that transfers are timed with.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace korvel {

/// Milliseconds from an arbitrary start; never goes backwards.
using TickClock = std::function<qint64()>;

inline qint64 monotonicTicks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace korvel
