/*
 * Creates menus and items with object names, and finds items again by those names. Qt parents own
 * what is created here, so callers must not delete the returned pointers while the menu lives.
 */
#include "common/menus/menu_items.h"

namespace korvel {

QAction* addItem(QMenu& menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QMenu* addSubmenu(QMenu& menu, const char* name, const QString& caption) {
    QMenu* sub = menu.addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    // findItem() compares action names, so a submenu's entry is found as its name plus "Item", not
    // by the bare name.
    sub->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return sub;
}

QMenu* newMenu(QWidget* parent, const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Searches depth first in menu order and returns the first match, so a repeated name hides later
// items; an entry is tested before its own submenu. Null when nothing matches.
QAction* findItem(const QList<QMenu*>& menus, const QString& name) {
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                return action;
            if (QMenu* sub = action->menu())
                if (QAction* found = findItem({sub}, name))
                    return found;
        }
    }
    return nullptr;
}

} // namespace korvel
