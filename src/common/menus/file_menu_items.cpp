/*
 * Fills a File menu through addItem() in display order and returns the actions unconnected, for
 * the caller to attach its own behaviour.
 */
#include "common/menus/file_menu_items.h"

#include "common/menus/menu_items.h"

namespace korvel {

FileMenuItems addFileMenuItems(QMenu& file) {
    FileMenuItems items{};
    // The ampersands mark six different letters (N, O, D, R, W, P); a caption added here needs a
    // free one.
    items.newProjectFile = addItem(file, "NewProjectFile1", QStringLiteral("&New Project File"),
                                   QKeySequence(Qt::CTRL | Qt::Key_N));
    // The object name differs from the field name, so a lookup by name must use
    // "SelectProjectFile1".
    items.openProjectFile =
        addItem(file, "SelectProjectFile1", QStringLiteral("&Open Project File..."),
                QKeySequence(Qt::CTRL | Qt::Key_O));
    items.addFile = addItem(file, "AddFile1", QStringLiteral("A&dd File..."));
    items.removeFile = addItem(file, "RemoveFile1", QStringLiteral("&Remove File..."));
    file.addSeparator();
    items.newFile = addItem(file, "NewFile1", QStringLiteral("Ne&w File"));
    items.openFile = addItem(file, "OpenFile1", QStringLiteral("O&pen File..."));
    return items;
}

} // namespace korvel
