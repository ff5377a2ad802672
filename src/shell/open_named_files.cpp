#include "shell/open_named_files.h"

#include <QMdiArea>

#include "editor/edit_form.h"
#include "platform/editor_instance.h"
#include "shell/frame_form.h"
#include "shell/hand_over.h"

namespace korvel {

namespace {

TEditForm* windowHolding(TFrameForm& frame, const QString& path) {
    for (TEditForm* form : frame.children())
        if (!form->fileName().isEmpty() && frame.paths().same(form->fileName(), path))
            return form;
    return nullptr;
}

/// Where line (from 1) begins; the end of the text when it has fewer lines.
qsizetype lineStart(const Memo& memo, int line) {
    const QString text = memo.text();
    qsizetype position = 0;
    for (int passed = 1; passed < line; ++passed) {
        const qsizetype lineBreak = text.indexOf(QStringLiteral("\r\n"), position);
        if (lineBreak < 0)
            return text.size();
        position = lineBreak + 2;
    }
    return position;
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
            form->memo().setCaret(lineStart(form->memo(), file.line));
    }
    frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.raise();
    frame.activateWindow();
}

void acceptHandOvers(EditorInstance& instance, TFrameForm& frame) {
    instance.deliverTo([&frame](const QByteArray& request) {
        if (const std::optional<QList<FileToOpen>> files = filesOfRequest(request))
            openNamedFiles(frame, *files);
    });
}

} // namespace korvel
