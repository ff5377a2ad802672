// The document window's link and image commands, and files dropped onto it.
#include <QDropEvent>
#include <QMimeData>

#include "assistants/image_size.h"
#include "assistants/link_form.h"
#include "assistants/root_dir.h"
#include "assistants/url_form.h"
#include "browser/browser_conversation.h"
#include "common/ask/asker.h"
#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/memo/memo_editor.h"
#include "platform/ini_file.h"

namespace korvel {

namespace {

using Handler = void (TEditForm::*)(QObject*);

const QString closeLink = QStringLiteral("</A>");

/// The files of a drag from the file manager; none when it carries anything
/// but local files.
QList<QUrl> localFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (!url.isLocalFile())
            return {};
    return urls;
}

} // namespace

void TEditForm::buildLinksMenu(QMenu& links) {
    // The connection captures the action and passes it to the handler as sender. URL1Click
    // compares the sender's name with the names given below, so an item renamed here must be
    // renamed there too.
    const auto add = [&](const char* name, const QString& caption, Handler handler,
                         const QKeySequence& shortcut = {}) {
        QAction* action = addItem(links, name, caption, shortcut);
        connect(action, &QAction::triggered, this,
                [this, action, handler] { (this->*handler)(action); });
        return action;
    };
    add("URL1", QStringLiteral("&URL"), &TEditForm::URL1Click, QKeySequence(Qt::CTRL | Qt::Key_U));
    add("RelativeURL1", QStringLiteral("&Relative URL"), &TEditForm::URL1Click)->setVisible(false);
    add("Anchor1", QStringLiteral("&Anchor"), &TEditForm::URL1Click);
    add("Email1", QStringLiteral("&Email"), &TEditForm::URL1Click);
    add("Newsgroup1", QStringLiteral("&Newsgroup"), &TEditForm::URL1Click);
    add("Image1", QStringLiteral("&Image"), &TEditForm::Image1Click);
}

void TEditForm::URL1Click(QObject* sender) {
    // A null sender gives an empty name, which matches no branch, and the command ends with the
    // tag fields unchanged.
    const QString command = sender ? sender->objectName() : QString();
    if (command == u"URL1") {
        // With the dialog option on, insertLink does the whole job, including the replacement in
        // the memo. With it off, the tag gets an empty address for the user to fill in.
        if (host_.options().urlDialog) {
            insertLink(QString(), QString());
            return;
        }
        openTag_ = QStringLiteral("<A HREF=\"\">");
    } else if (command == u"Anchor1") {
        openTag_ =
            QStringLiteral("<A NAME=\"") + anchorName(memo_.selectedText()) + QStringLiteral("\">");
    } else if (command == u"Email1") {
        openTag_ =
            QStringLiteral("<A HREF=\"mailto:") + host_.emailAddress() + QStringLiteral("\">");
    } else if (command == u"Newsgroup1") {
        openTag_ = QStringLiteral("<A HREF=\"newsgroup:\">");
    } else if (command == u"RelativeURL1") {
        TLinkForm form(IniFile(host_.GetIniPathName()).readSection(QStringLiteral("AllHTML")),
                       this);
        host_.asker().showForm(form);
        return;
    } else {
        return;
    }
    // Reached by the branches that have set openTag_; the others have returned, so the two fields
    // always form a pair when CenterCursor is called.
    closeTag_ = closeLink;
    CenterCursor(sender);
}

bool TEditForm::DoURLDialog(QString& url, QString& linkText) {
    TURLForm form(url, linkText, target_, this);
    if (!host_.asker().showForm(form))
        return false;
    url = form.openTag();
    linkText = form.linkText();
    target_ = form.target();
    return true;
}

void TEditForm::insertLink(const QString& url, const QString& linkText) {
    // Starts as the bare address. With the dialog off it is wrapped here, page.htm becoming <A
    // HREF="page.htm">; with it on, DoURLDialog replaces it by a finished tag, which must not be
    // wrapped again.
    QString openTag = url;
    QString text = linkText;
    if (!host_.options().urlDialog)
        openTag = QStringLiteral("<A HREF=\"") + url + QStringLiteral("\">");
    else if (!DoURLDialog(openTag, text))
        return;
    openTag_ = openTag;
    closeTag_ = closeLink;
    // The selection is replaced by the whole link in one step: the text Home gives <A
    // HREF="page.htm">Home</A>.
    MemoEdit edit(memo_);
    memo_.replaceSelection(openTag + text + closeLink);
}

void TEditForm::GetURLClick(QObject*) {
    DdeClientConv1.setLink(browserService(Browser::Netscape), topicWindowInfo);
    if (!DdeClientConv1.openLink())
        return;
    const std::optional<QString> reply = DdeClientConv1.requestData(u'"' + mostRecentWindow + u'"');
    // Closed before insertLink, which may wait for the user in a dialog, so the conversation is
    // not held open meanwhile. A missing reply is parsed as an empty string.
    DdeClientConv1.closeLink();
    const WindowInfo info = parseWindowInfo(reply.value_or(QString()));
    insertLink(info.url, info.linkText);
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
    // The constructor installs this filter on the viewport. Returning true stops the event there,
    // so the memo does not handle the same drop a second time.
    if (watched == Memo1->viewport() && takeFileDrop(event, *this))
        return true;
    return QMdiSubWindow::eventFilter(watched, event);
}

bool TEditForm::takeFileDrop(QEvent* event, TEditForm& window) {
    // Entering, moving over and dropping all come as drop events.
    auto* drop = dynamic_cast<QDropEvent*>(event);
    // A drag leaving the window is a plain QEvent in Qt, not a drop event, and ends here with the
    // rest.
    if (!drop)
        return false;
    const QList<QUrl> files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    // Entering and moving must be accepted too, or Qt would not deliver the drop. Links are
    // inserted for the drop alone, since move events arrive many times during one drag.
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        window.dropFiles(files);
    return true;
}

void TEditForm::dropFiles(const QList<QUrl>& files) {
    // A refused file does not stop the others. With the URL dialog on, each accepted shortcut
    // brings up a dialog of its own, and cancelling one skips only that link.
    for (const QUrl& file : files) {
        const QString path = file.toLocalFile();
        if (!isInternetShortcut(path)) {
            host_.asker().error(
                QStringLiteral("Sorry, only an URL will be accepted.Use File| Open Project File "
                               "for dropping other files."));
            continue;
        }
        const QString url = shortcutURL(path);
        if (url.isEmpty()) {
            host_.asker().error(QStringLiteral("%1 holds no URL.").arg(path));
            continue;
        }
        // The file's name, extension included, serves as link text: news.url is offered as
        // news.url.
        insertLink(url, file.fileName());
    }
}

void TEditForm::Image1Click(QObject*) {
    const bool projectFile = projectFileMark_ == 1;
    if (projectFile && fileName_.isEmpty()) {
        host_.asker().error(imageSaveMessage);
        return;
    }
    const std::optional<QString> image =
        host_.asker().openFileName({imageFilter, host_.imagesDirectory(), QString()});
    if (!image)
        return;
    QString address = fileAddress(*image);
    if (projectFile) {
        TRootDir root(host_.pathPolicy());
        root.SetRoot(host_.projectRoot());
        const ImageAddress url = root.ImageURL(*image, fileName_);
        if (!url.relative())
            host_.asker().message(url.error ? MessageKind::Error : MessageKind::Information,
                                  url.notice, Buttons::Ok);
        address = url.url;
    }
    const ImageSizeRead size = readImageSize(*image);
    if (!size.failure.isEmpty()) {
        host_.asker().error(size.failure);
        return;
    }
    const QString tag = imgTag(host_.pathPolicy().fold(address),
                               projectFile ? std::optional(size.size) : std::nullopt);
    MemoEdit edit(memo_);
    memo_.replaceSelection(tag);
    memo_.setCaret(memo_.selStart() - altTextFromEnd);
}

} // namespace korvel
