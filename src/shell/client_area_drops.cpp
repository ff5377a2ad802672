/*
 * Filters the events of the main window and of the client area's viewport and picks out the file
 * drags. Each such event sorts its files anew into shortcuts, documents and refused files.
 * Entering and moving are merely accepted, and the drop itself hands the files on.
 */
#include "shell/client_area_drops.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QMimeDatabase>

#include "assistants/link_tags.h"
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "shell/frame_form.h"
#include "shell/open_named_files.h"

namespace korvel {

namespace {

/// The dropped files, sorted by what becomes of them.
struct DroppedFiles {
    QList<QUrl> shortcuts;
    QList<FileToOpen> documents;
    QStringList refused;
};

DroppedFiles sorted(const QMimeData* data) {
    DroppedFiles files;
    if (!data || !data->hasUrls())
        return files;
    const QMimeDatabase types;
    for (const QUrl& url : data->urls()) {
        // Other addresses land in no list, so a drag of web links alone is passed on.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (isInternetShortcut(path))
            files.shortcuts << url;
        else if (types.mimeTypeForFile(path).inherits(QStringLiteral("text/plain")))
            files.documents << FileToOpen{path, 0};
        else
            files.refused << path;
    }
    return files;
}

} // namespace

ClientAreaDrops::ClientAreaDrops(TFrameForm& frame, QMdiArea& area)
    : QObject(&area)
    , frame_(frame) {
    area.viewport()->setAcceptDrops(true);
    area.viewport()->installEventFilter(this);
    frame.setAcceptDrops(true);
    frame.installEventFilter(this);
}

bool ClientAreaDrops::eventFilter(QObject*, QEvent* event) {
    // Entering, moving over and dropping all come as drop events.
    auto* drop = dynamic_cast<QDropEvent*>(event);
    if (!drop)
        return false;
    const DroppedFiles files = sorted(drop->mimeData());
    const QList<TEditForm*> windows = frame_.children();
    const bool shortcutsTaken = !files.shortcuts.isEmpty() && !windows.isEmpty();
    // Refused files count as well: the drag must be accepted for the drop, and with it the
    // message, to come.
    if (!shortcutsTaken && files.documents.isEmpty() && files.refused.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (event->type() != QEvent::Drop)
        return true;
    if (shortcutsTaken) {
        // The rebuilt event carries the shortcuts alone, so the document window does not see the
        // other files of a mixed drop. The event only points to this data, which must outlive the
        // call.
        QMimeData shortcuts;
        shortcuts.setUrls(files.shortcuts);
        QDropEvent passed(drop->position(), drop->possibleActions(), &shortcuts, drop->buttons(),
                          drop->modifiers());
        TEditForm::takeFileDrop(&passed, *windows.last());
    }
    for (const QString& path : files.refused)
        frame_.asker().error(QStringLiteral("%1 is not an HTML or text file.").arg(path));
    if (!files.documents.isEmpty())
        openNamedFiles(frame_, files.documents);
    return true;
}

} // namespace korvel
