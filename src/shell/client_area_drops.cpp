/*
 * Filters the events of the MDI area's viewport and passes drops to the frame's newest document
 * window.
 */
#include "shell/client_area_drops.h"

#include <QDropEvent>
#include <QMdiArea>

#include "editor/edit_form.h"
#include "shell/frame_form.h"

namespace korvel {

ClientAreaDrops::ClientAreaDrops(TFrameForm& frame, QMdiArea& area)
    : QObject(&area)
    , frame_(frame) {
    area.viewport()->setAcceptDrops(true);
    area.viewport()->installEventFilter(this);
}

bool ClientAreaDrops::eventFilter(QObject*, QEvent* event) {
    // Drag-enter and drag-move events derive from QDropEvent, so they pass this test as well.
    if (!dynamic_cast<QDropEvent*>(event))
        return false;
    const QList<TEditForm*> windows = frame_.children();
    return !windows.isEmpty() && TEditForm::takeFileDrop(event, *windows.last());
}

} // namespace korvel
