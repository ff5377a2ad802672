/*
 * Shows files named from outside in document windows of the main window. Requests from later
 * starts are decoded in acceptHandOvers and then take the same path as the command line's files:
 * reuse a window or open one, set the caret, and bring the main window forward.
 */
#include "shell/open_named_files.h"

#include <QMdiArea>

#include "common/memo/memo_place.h"
#include "editor/edit_form.h"
#include "platform/editor_instance.h"
#include "shell/frame_form.h"
#include "shell/hand_over.h"

namespace korvel {

namespace {

TEditForm* windowHolding(TFrameForm& frame, const QString& path) {
    // Documents without a file name are passed over; names are compared by the frame's path rules,
    // not as plain text.
    for (TEditForm* form : frame.children())
        if (!form->fileName().isEmpty() && frame.paths().same(form->fileName(), path))
            return form;
    return nullptr;
}

} // namespace

void openNamedFiles(TFrameForm& frame, const QList<FileToOpen>& files) {
    for (const FileToOpen& file : files) {
        TEditForm* form = windowHolding(frame, file.path);
        if (!form) {
            frame.openPlainFile(file.path);
            form = frame.children().isEmpty() ? nullptr : frame.children().last();
        }
        if (!form)
            continue;
        frame.clientArea().setActiveSubWindow(form);
        if (file.line > 0)
            form->memo().setCaret(memoPlace(form->memo(), file.line));
    }
    // Clears only the minimized bit, so a maximized window stays maximized.
    frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.raise();
    frame.activateWindow();
}

void acceptHandOvers(EditorInstance& instance, TFrameForm& frame) {
    instance.deliverTo([&frame](const QByteArray& request) {
        // An undecodable request is dropped, while a valid one with an empty list still brings the
        // window forward.
        if (const std::optional<QList<FileToOpen>> files = filesOfRequest(request))
            openNamedFiles(frame, *files);
    });
}

} // namespace korvel
