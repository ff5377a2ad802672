/*
 * Pushes a cursor onto the application's override stack and pops the top one on destruction, so
 * nested objects must end in reverse order.
 */
#include "common/forms/override_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace korvel {

OverrideCursor::OverrideCursor(Qt::CursorShape shape) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

OverrideCursor::~OverrideCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace korvel
