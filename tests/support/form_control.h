/// @file Finding a control of a form by its object name in tests.
#pragma once

#include <QAnyStringView>
#include <QObject>
#include <QtGlobal>

namespace korvel::test {

/// The control of form named name; a test cannot go on without it.
template <typename T> T* child(const QObject& form, QAnyStringView name) {
    T* found = form.findChild<T*>(name.toString());
    if (!found)
        qFatal("no control %s", qPrintable(name.toString()));
    return found;
}

} // namespace korvel::test
