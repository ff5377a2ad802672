/*
 * Builds a label and returns 1 if it is visible.
 */
#include <QLabel>

int widget() {
    return QLabel().isVisible() ? 1 : 0;
}
