// A document window and its file on disk: changes made to the file by other programs while it
// is open.
#include <QEvent>

#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

// Ends in an empty line, so that the question each caller appends stands as a paragraph of its
// own.
QString changedOnDisk(const QString& path) {
    return path + QStringLiteral(" has been changed on disk since it was opened or last saved "
                                 "here.\n\n");
}

bool confirmed(Asker& asker, const QString& question) {
    return asker.message(MessageKind::Confirmation, question, Buttons::YesNo) == Answer::Yes;
}

} // namespace

bool TEditForm::mayWriteFile() {
    // No stamp means there is nothing to compare with, as after Save As to another file.
    if (!stamp_)
        return true;
    const std::optional<FileStamp> now = fileStamp(fileName_);
    // stamp_ holds a value here, so a missing file, which yields no stamp, never compares equal
    // and goes on to the questions.
    if (now == stamp_)
        return true;
    if (!now)
        return confirmed(host_.asker(),
                         fileName_ + QStringLiteral(" has been deleted or moved on disk since it "
                                                    "was opened or last saved here.\n\nSave this "
                                                    "window's text there again? No leaves this "
                                                    "window unsaved."));
    return confirmed(host_.asker(),
                     changedOnDisk(fileName_) +
                         QStringLiteral("Write this window's text over it? No leaves the file on "
                                        "disk as it is and this window unsaved."));
}

bool TEditForm::event(QEvent* event) {
    // Windows lying behind fail the state test; they make their offer when they are brought up,
    // through windowStateChanged.
    if (event->type() == QEvent::WindowActivate && (windowState() & Qt::WindowActive))
        offerReloadSoon();
    return QMdiSubWindow::event(event);
}

void TEditForm::offerReloadSoon() {
    // Several calls may queue up for one activation; offeredFor_ lets the later ones return
    // without a question.
    QMetaObject::invokeMethod(this, &TEditForm::offerReload, Qt::QueuedConnection);
}

void TEditForm::offerReload() {
    if (!stamp_ || memo_.isModified())
        return;
    // A file gone from the disk has nothing to reload; Save asks about it.
    const std::optional<FileStamp> now = fileStamp(fileName_);
    if (!now || now == stamp_ || now == offeredFor_)
        return;
    // Recorded before asking, because closing the message activates the window again and queues
    // another offer. Example: read as A, now B on disk. After No, B is not offered again, but a
    // later C is. stamp_ stays A, so Save still asks before writing over the file.
    offeredFor_ = now;
    if (confirmed(host_.asker(),
                  changedOnDisk(fileName_) + QStringLiteral("This window holds no unsaved changes. "
                                                            "Reload the file from disk?")))
        reload();
}

void TEditForm::reload() {
    // Both places are read before load() replaces the text they refer to.
    const long line = Memo1->send(Sci::SCI_LINEFROMPOSITION, Memo1->send(Sci::SCI_GETCURRENTPOS));
    const long firstShown = Memo1->send(Sci::SCI_GETFIRSTVISIBLELINE);
    const OpenResult loaded = load(fileName_);
    if (!loaded.ok) {
        host_.asker().error(loaded.errorText);
        return;
    }
    Memo1->send(Sci::SCI_GOTOLINE, line);
    // Comes last, since going to the line may scroll. If the file has become shorter, Scintilla
    // takes the last line instead.
    Memo1->send(Sci::SCI_SETFIRSTVISIBLELINE, firstShown);
}

} // namespace korvel
