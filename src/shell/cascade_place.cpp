/*
 * Puts each new window one step diagonally beyond the last, and starts over at the corner when it
 * would stick out.
 */
#include "shell/cascade_place.h"

#include <QRect>

namespace korvel {

QPoint cascadePlace(QSize area, QSize window, std::optional<QPoint> previous, int step) {
    if (!previous)
        return {0, 0};
    const QPoint next = *previous + QPoint(step, step);
    if (!QRect(QPoint(0, 0), area).contains(QRect(next, window)))
        return {0, 0};
    return next;
}

} // namespace korvel
