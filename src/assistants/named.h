/// @file Giving a control of an assistant its designed name as it is made.
#pragma once

#include <QObject>
#include <QString>

namespace korvel {

/// widget with the object name name, by which tests and readers find it.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace korvel
