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
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<TEditForm*> windows = frame_.children();
    const QList<QUrl> files = TEditForm::droppableFiles(drop->mimeData());
    if (windows.isEmpty() || files.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        windows.last()->dropFiles(files);
    return true;
}

} // namespace korvel
