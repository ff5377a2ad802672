/*
 * Pulls in a QtGui header yet uses nothing from it.
 */
#include <QtGui/QColor>

int colour() {
    return 0;
}
