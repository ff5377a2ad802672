/*
 * Lets the search engine work on the main window by answering its questions about document
 * windows, project files and the user with calls on the frame. The engine receives this one object
 * under three interfaces and calls back through them. The decision on a replacement is the
 * stateful part: awaitDecision blocks in a nested event loop, and a button click or abortWait
 * stores the answer before ending that loop.
 */
#include "shell/frame_search.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QMdiArea>

#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "platform/paths.h"
#include "shell/frame_form.h"
#include "shell/toolbar.h"

namespace korvel {

// search_ is built before decision_ and wait_ are initialised, so its constructor may keep these
// references but must not ask for a decision through them.
FrameSearch::FrameSearch(TFrameForm& frame)
    : QObject(&frame)
    , frame_(frame)
    , search_(*this, *this, *this) {}

void FrameSearch::findNextSoon() {
    // With this object as the context, Qt drops the queued call if the object is destroyed before
    // the event loop reaches it.
    QMetaObject::invokeMethod(
        this, [this] { search_.FindNext(); }, Qt::QueuedConnection);
}

// The window that was active last, also while a dialog or another program has the focus.
TEditForm* FrameSearch::currentChild() const {
    // Null when there is no current subwindow or when it is not a TEditForm, so callers test the
    // result.
    return qobject_cast<TEditForm*>(frame_.clientArea().currentSubWindow());
}

int FrameSearch::count() const {
    return int(frame_.children().size());
}

Memo* FrameSearch::activeMemo() {
    TEditForm* child = currentChild();
    return child ? &child->memo() : nullptr;
}

void FrameSearch::focusActive() {
    if (TEditForm* child = currentChild()) {
        child->memoControl().setFocus();
        child->memoControl().ensureCursorVisible();
    }
}

void FrameSearch::activateNext() {
    const QList<TEditForm*> windows = frame_.children();
    if (windows.isEmpty())
        return;
    // Without a current child, indexOf gives -1 and the first window is chosen: (-1 + 1) % 3 = 0.
    // From the last of three windows the step wraps as (2 + 1) % 3 = 0.
    const qsizetype at = windows.indexOf(currentChild());
    frame_.clientArea().setActiveSubWindow(windows.at((at + 1) % windows.size()));
}

bool FrameSearch::isRetained(const QString& path) const {
    return frame_.childList().contains(path);
}

bool FrameSearch::activateFile(const QString& path) {
    TEditForm* child = frame_.childShowing(path);
    if (child)
        frame_.clientArea().setActiveSubWindow(child);
    return child;
}

bool FrameSearch::openProjectFile(const QString& path) {
    TEditForm* child = frame_.OpenProjectFile(path);
    if (child)
        frame_.clientArea().setActiveSubWindow(child);
    return child;
}

int FrameSearch::number() const {
    return frame_.settings().project.number;
}

QStringList FrameSearch::entries() {
    // Without a root the project's files cannot be found on the disk.
    if (frame_.settings().project.root.isEmpty())
        return {};
    return entries_.read(frame_.GetIniPathName());
}

QString FrameSearch::pathOf(const QString& entry) const {
    return nativeBelowRoot(frame_.settings().project.root, entry);
}

void FrameSearch::pageWritten(const QString& path) {
    frame_.pageWritten(path);
}

void FrameSearch::inform(const QString& text) {
    frame_.asker().inform(text);
}

void FrameSearch::warn(const QString& text) {
    frame_.asker().message(MessageKind::Warning, text, Buttons::Ok);
}

void FrameSearch::error(const QString& text) {
    frame_.asker().error(text);
}

bool FrameSearch::confirm(const QString& text) {
    return frame_.asker().message(MessageKind::Confirmation, text, Buttons::YesNo) == Answer::Yes;
}

Decision FrameSearch::awaitDecision() {
    // Clears the answer of an earlier wait, which would otherwise be returned if this loop ended
    // without a click.
    decision_ = Decision::Abort;
    frame_.toolbar().showReplaceSection(true);
    QEventLoop loop;
    wait_ = &loop;
    // The wait also ends when the program quits: the decision then stays Abort.
    loop.exec();
    // The loop lives on this stack frame, so the pointer must be cleared before returning; later
    // clicks test it.
    wait_ = nullptr;
    frame_.toolbar().showReplaceSection(false);
    return decision_;
}

void FrameSearch::ReplaceSectionClick(QObject* sender) {
    const auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button)
        return;
    const QString caption = button->text();
    // The captions are compared with their ampersands, exactly as the buttons hold them. Any other
    // text, "A&bort" included, means Abort, so a renamed button must be changed here too.
    decision_ = caption == u"&Replace" ? Decision::Replace
                : caption == u"&All"   ? Decision::All
                : caption == u"&Skip"  ? Decision::Skip
                                       : Decision::Abort;
    if (wait_)
        wait_->quit();
}

void FrameSearch::abortWait() {
    decision_ = Decision::Abort;
    if (wait_)
        wait_->quit();
}

} // namespace korvel
