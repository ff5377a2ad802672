// Every Qt Widgets header includes this one first. This copy stands before
// Qt's own in the include path of the libraries built without WIDGETS.
#error "A widget header is included in a library built without WIDGETS (cmake/KorvelTargets.cmake)"
