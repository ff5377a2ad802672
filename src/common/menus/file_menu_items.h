/// @file The File menu items that the main window and document windows share.
#pragma once

class QAction;
class QMenu;

namespace korvel {

/// The four project commands and the two plain file commands, in menu order.
struct FileMenuItems {
    QAction* newProjectFile;
    QAction* openProjectFile;
    QAction* addFile;
    QAction* removeFile;
    QAction* newFile;
    QAction* openFile;
};

/// Adds the project commands, a separator and the plain file commands.
FileMenuItems addFileMenuItems(QMenu& file);

} // namespace korvel
