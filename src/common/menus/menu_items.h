/// @file Building menus whose items carry the program's own object names.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace korvel {

/// Adds an item named name (its object name, by which toolbar buttons and
/// tests find it) with a caption and an optional shortcut.
QAction* addItem(QMenu& menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {});

/// A submenu named name with a caption.
QMenu* addSubmenu(QMenu& menu, const char* name, const QString& caption);

/// A top-level menu owned by parent.
QMenu* newMenu(QWidget* parent, const char* name, const QString& caption);

/// The item of menus (searched with their submenus) whose object name is name.
QAction* findItem(const QList<QMenu*>& menus, const QString& name);

} // namespace korvel
