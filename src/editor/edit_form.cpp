#include "editor/edit_form.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "common/ask/asker.h"
#include "common/menus/menu_items.h"
#include "editor/document_file.h"
#include "platform/paths.h"
#include "shell/frame_form.h"

namespace korvel {

namespace {

const QString saveFilter = QStringLiteral(
    "HTML Files (*.htm)(*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

QString withoutDirectory(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

TEditForm::TEditForm(TFrameForm& frame)
    : frame_(frame)
    , Memo1(new QPlainTextEdit(this))
    , memo_(*Memo1) {
    setObjectName(QStringLiteral("EditForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setTabChangesFocus(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->document()->setDocumentMargin(3);
    memo_.setModified(false); // a margin is layout, not a change of the text
    setWidget(Memo1);
    setWindowTitle(QStringLiteral("Untitled"));

    buildMenus();
    const EditorOptions& options = frame_.settings().options;
    setMemoFont(QFont(options.fontName, options.fontSize));
    applyWordWrap(options.wordWrap);
    item(QStringLiteral("Wordweb1"))->setVisible(options.wordWeb);
    item(QStringLiteral("RetainOpenFiles1"))->setChecked(options.retainOpenFiles);
    item(QStringLiteral("URLDialog1"))->setChecked(options.urlDialog);
}

QAction* TEditForm::item(const QString& name) const {
    return findItem(menus_, name);
}

void TEditForm::setMemoFont(const QFont& font) {
    // A new font relays the text out, which is not a change of the text.
    const bool modified = memo_.isModified();
    Memo1->setFont(font);
    // One tab stop every 10 dialog units: two and a half average characters.
    Memo1->setTabStopDistance(Memo1->fontMetrics().averageCharWidth() * 2.5);
    memo_.setModified(modified);
}

void TEditForm::applyWordWrap(bool wrap) {
    Memo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    item(QStringLiteral("WordWrap1"))->setChecked(wrap);
}

bool TEditForm::Open(const QString& path) {
    fileName_ = path;
    const LoadResult loaded = loadDocument(*Memo1->document(), path);
    if (!loaded.ok) {
        if (frame_.reopenPending())
            frame_.removeRetained(path);
        return false;
    }
    format_ = loaded.format;
    memo_.setCaret(0);
    setWindowTitle(withoutDirectory(path));
    memo_.setModified(false);
    return true;
}

bool TEditForm::confirmEncoding() {
    if (canStore(*Memo1->document(), format_))
        return true;
    const Answer answer = frame_.asker().message(
        MessageKind::Confirmation,
        QStringLiteral("%1 holds characters that Windows-1252 cannot store. Save it as UTF-8?")
            .arg(fileName_),
        Buttons::YesNo);
    if (answer != Answer::Yes)
        return false;
    format_.encoding = TextEncoding::Utf8;
    return true;
}

bool TEditForm::Save1Click() {
    if (fileName_.isEmpty())
        return SaveAs1Click();
    if (!confirmEncoding())
        return false;
    const SaveResult saved = saveDocument(*Memo1->document(), fileName_, format_);
    if (!saved.ok) {
        frame_.asker().error(saved.errorText);
        return false;
    }
    if (projectFileMark_ < 1) {
        memo_.setModified(false);
        return true;
    }
    QString entry = fileName_;
    if (frame_.CheckForRoot(entry)) {
        frame_.ProjectIni(entry);
        memo_.setModified(false);
    }
    return true;
}

bool TEditForm::SaveAs1Click() {
    const FileRequest request{saveFilter, frame_.htmlDirectory(), fileName_};
    const std::optional<QString> chosen = frame_.asker().saveFileName(request);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    QString entry = fileName_;
    if (projectFileMark_ >= 1 && !frame_.CheckForRoot(entry))
        return false;
    setWindowTitle(withoutDirectory(fileName_));
    return Save1Click();
}

bool TEditForm::mayClose() {
    if (!memo_.isModified())
        return true;
    const Answer answer = frame_.asker().message(
        MessageKind::Confirmation, QStringLiteral("Save Changes to '%1'?").arg(windowTitle()),
        Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    // A save that fails or is cancelled keeps the window, so nothing is lost.
    return answer == Answer::No || Save1Click();
}

void TEditForm::discard() {
    discarded_ = true;
    close();
}

void TEditForm::closeEvent(QCloseEvent* event) {
    if (!discarded_) {
        if (!mayClose()) {
            event->ignore();
            return;
        }
        if (projectFileMark_ > 0)
            frame_.removeRetained(fileName_);
    }
    QMdiSubWindow::closeEvent(event);
}

void TEditForm::CloseAll1Click() {
    frame_.closeAll();
}

void TEditForm::CutToClipboard() {
    Memo1->cut();
}

void TEditForm::CopyToClipboard() {
    Memo1->copy();
}

void TEditForm::PasteFromClipboard() {
    Memo1->paste();
}

void TEditForm::SelectAll1Click() {
    Memo1->selectAll();
}

void TEditForm::WordWrap1Click() {
    applyWordWrap(Memo1->lineWrapMode() == QPlainTextEdit::NoWrap);
    bool& option = frame_.settings().options.wordWrap;
    option = !option;
}

void TEditForm::Font1Click() {
    const std::optional<QFont> font = frame_.asker().font(Memo1->font());
    if (!font)
        return;
    setMemoFont(*font);
    EditorOptions& options = frame_.settings().options;
    options.fontName = font->family();
    options.fontSize = font->pointSize();
}

void TEditForm::SetURLDialog() {
    frame_.settings().options.urlDialog = item(QStringLiteral("URLDialog1"))->isChecked();
}

void TEditForm::RetainOpenFiles1Click() {
    frame_.settings().options.retainOpenFiles =
        item(QStringLiteral("RetainOpenFiles1"))->isChecked();
}

} // namespace korvel
