// Qt6::Core puts the folder above QtWidgets on the include path, so this
// would compile without the guard.
#include <QtWidgets/QLabel>

int widget() {
    return 0;
}
