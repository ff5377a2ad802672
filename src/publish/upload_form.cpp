/*
 * Runs the dialog in which the user picks files, starts an upload and watches it. The constructor
 * builds SFTP clients or the FTP helpers beside Ftp1, and walk_ gets them through sessions().
 * Button1Click starts the walk, which reports back through the UploadView methods; log lines and
 * progress are only stored there, and two timers bring them to the screen, with flushLog and
 * showProgress called early where the order matters. lists_ holds the state of the files, and
 * showLists makes the widgets match it. Questions from the clients about trust and passwords are
 * put to the user here.
 */
#include "publish/upload_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "common/dialogs/get_string_form.h"
#include "common/forms/screen_centre.h"
#include "projects/project_files.h"
#include "projects/root_paths.h"
#include "publish/ftp_address.h"
#include "publish/sftp/host_key_texts.h"
#include "publish/winsock_library.h"

namespace korvel {

namespace {

/// The gauge of the current file counts in thousandths, so that files
/// beyond what an int holds fit.
constexpr int kFileSteps = 1000;

MessageKind messageKind(UploadNote kind) {
    switch (kind) {
    case UploadNote::Error:
        return MessageKind::Error;
    case UploadNote::Information:
    case UploadNote::Plain:
        break;
    }
    return MessageKind::Information;
}

// The list gets no parent here; it passes to the form when the constructor adds its layout to the
// form's own.
QListWidget* newList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QPushButton* newButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button takes over Enter while it has the focus. With this off,
    // Enter stays with BitBtn1, the default button.
    button->setAutoDefault(false);
    return button;
}

QProgressBar* newGauge(const char* name) {
    auto* gauge = new QProgressBar;
    gauge->setObjectName(QString::fromLatin1(name));
    // A new QProgressBar stands below its minimum and shows no text until it is given a value.
    gauge->setValue(0);
    gauge->setTextVisible(true);
    return gauge;
}

// Required is the value after the switch, so a choice that matches no case gets the strictest
// setting rather than plain FTP.
FtpSecurity security(FtpTlsChoice tls) {
    switch (tls) {
    case FtpTlsChoice::Plain:
        return FtpSecurity::Plain;
    case FtpTlsChoice::WhenOffered:
        return FtpSecurity::WhenOffered;
    case FtpTlsChoice::Required:
        break;
    }
    return FtpSecurity::Required;
}

/// The first line of the Log: how the project asks the upload to connect.
/// What the server agrees to is logged after the login.
QString connectionNote(const UploadSetup& setup) {
    // Lines the Log shows whole: it does not wrap.
    if (setup.ftp.protocol == UploadProtocol::Sftp)
        return QStringLiteral("SFTP: the login and the files go over SSH; the server's host key is "
                              "checked\nagainst ~/.ssh/known_hosts.");
    // Tested only after SFTP has returned, because the passive and TLS choices concern FTP alone.
    if (!setup.ftpChosen)
        return QStringLiteral(
            "This project uploads as it always has: plain FTP, the password in the clear,\n"
            "and the server connecting back for each file (active mode), which often fails\n"
            "behind a home router. Choose passive data connections and TLS in the Project\n"
            "Manager (File menu, Project Manager). This note is shown once.");
    switch (setup.ftp.tls) {
    case FtpTlsChoice::Plain:
        return QStringLiteral("Plain FTP: the password and the files go in the clear.");
    case FtpTlsChoice::WhenOffered:
        return QStringLiteral("TLS when the server offers it, plain FTP when it does not.");
    case FtpTlsChoice::Required:
        break;
    }
    return QStringLiteral("TLS required: this project uploads over TLS or not at all.");
}

/// Each line of the upload list with why its file is listed, in a paler colour at its right
/// end; a line too long for both loses the middle of its name on screen. The line's text
/// stays the entry or name alone.
class ReasonDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Works in two passes: the style draws the line with a shortened name, then the reason is
    // painted over the space left free at the right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A copy, since option is const and initStyleOption fills in the text, which is shortened
        // below.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // showLists stores the reason under this role; the two must use the same one.
        const QString reason = index.data(Qt::AccessibleDescriptionRole).toString();
        const int gap = item.fontMetrics.horizontalAdvance(QStringLiteral("  "));
        const int reasonWidth = reason.isEmpty() ? 0 : item.fontMetrics.horizontalAdvance(reason);
        item.text = item.fontMetrics.elidedText(item.text, Qt::ElideMiddle,
                                                item.rect.width() - reasonWidth - 3 * gap);
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        if (reason.isEmpty())
            return;
        // The painter is shared with the lines drawn after this one, so its pen must be put back.
        painter->save();
        QColor colour = item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        // Paling the palette's own text colour, rather than naming a fixed one, keeps the reason
        // readable on a selected line and under a dark theme.
        colour.setAlphaF(0.6);
        painter->setPen(colour);
        painter->drawText(item.rect.adjusted(0, 0, -gap, 0), Qt::AlignRight | Qt::AlignVCenter,
                          reason);
        painter->restore();
    }
};

/// Sets a client up as the project asks.
void setUp(TFtp& client, const QString& loginName, const ProjectFtpChoices& ftp,
           const QString& trustedCertificate, const FtpAddress& address) {
    // Used for Ftp1 and for each helper, so that the connections of one upload do not differ in
    // their settings.
    client.FtpPort = address.port;
    client.TransferMode = BinaryTransfer;
    // Progress every 64 KiB, and the speed of a file copy on a fast line.
    client.BlockSize = 64 * 1024;
    client.UserName = loginName;
    client.Passive = ftp.passive;
    // The project's choice is in seconds and is multiplied by 1000 here: 30 becomes 30000.
    client.Timeout = ftp.timeoutSeconds * 1000;
    client.Security = security(ftp.tls);
    client.TrustedCertificate = trustedCertificate;
    client.setFtpServer(address.server);
}

/// Text from the server's certificate as one line: a line break in a name
/// must not draw a line of its own in the question, such as a fingerprint
/// that is not the certificate's.
QString oneLine(QString text) {
    // Works on the function's own copy and replaces character for character, so "a", carriage
    // return, line feed, "b" becomes "a", two spaces, "b". Format characters go as well, since
    // some of them change the direction in which text is shown.
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// sessions() reads helpers_ and sftp_ and fills transfers_, so these and Ftp1 must be declared
// before walk_. That order also destroys walk_ before the sessions it points to.
TUploadForm::TUploadForm(const UploadSetup& setup, Asker& asker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , asker_(asker)
    , beforeUpload_(setup.beforeUpload)
    , root_(setup.site.root)
    , paths_(setup.paths)
    , rememberCertificate_(setup.rememberCertificate)
    , helpers_(makeHelpers(setup))
    , sftp_(makeSftpClients(setup))
    , walk_(sessions(), lists_, *this, setup.site, setup.ledger)
    , DirectoryLabel(new QLabel)
    , DirectoryListBox1(newList("DirectoryListBox1"))
    , FileListBox1(newList("FileListBox1"))
    , Add(newButton("Add", tr("&Add")))
    , Remove(newButton("Remove", tr("&Remove")))
    , ComboBox1(new QComboBox)
    , Upload(newList("Upload"))
    , FileProgress(newGauge("FileProgress"))
    , TotalProgress(newGauge("TotalProgress"))
    , Log(new QPlainTextEdit(QStringLiteral("Log")))
    , Button1(newButton("Button1", tr("&Upload")))
    , BitBtn1(newButton("BitBtn1", tr("OK")))
    , BitBtn2(newButton("BitBtn2", tr("Cancel"))) {
    setObjectName(QStringLiteral("UploadForm"));
    setWindowTitle(QStringLiteral("Upload Manager"));
    DirectoryLabel->setObjectName(QStringLiteral("DirectoryLabel"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Log->setObjectName(QStringLiteral("Log"));
    // No labels stand beside the lists and the Log; these names say what each holds.
    DirectoryListBox1->setAccessibleName(tr("Folders"));
    FileListBox1->setAccessibleName(tr("Files"));
    Upload->setAccessibleName(tr("Files to upload"));
    Log->setAccessibleName(tr("Log"));
    Log->setReadOnly(true);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    FileProgress->setRange(0, kFileSteps);
    FileProgress->setFormat(QString());
    // No count until an upload has one.
    TotalProgress->setFormat(QString());
    BitBtn1->setDefault(true);
    // Single shot: the first line logged starts the 100 ms, and the lines that come meanwhile are
    // written along with it.
    logTimer_.setSingleShot(true);
    logTimer_.setInterval(100);
    connect(&logTimer_, &QTimer::timeout, this, &TUploadForm::flushLog);
    progressTimer_.setSingleShot(true);
    progressTimer_.setInterval(50);
    connect(&progressTimer_, &QTimer::timeout, this, &TUploadForm::showProgress);

    // A child to be found by name; as a member it goes before the form does.
    Ftp1.setParent(this);
    Ftp1.setObjectName(QStringLiteral("Ftp1"));
    // No default port is passed here, unlike in makeSftpClients, so splitFtpAddress uses its own.
    setUp(Ftp1, setup.loginName, setup.ftp, setup.trustedCertificate,
          splitFtpAddress(setup.ftpAddress));
    Ftp1.OnCertificateCheck = [this](QObject*, const FtpCertificate& certificate) {
        return certificateCheck(certificate);
    };
    // A view does not take ownership of its delegate; the parent given here deletes it with the
    // list.
    Upload->setItemDelegate(new ReasonDelegate(Upload));
    // One line each: the list need not measure thousands of lines as files leave it.
    Upload->setUniformItemSizes(true);

    auto* files = new QGridLayout;
    files->addWidget(DirectoryLabel, 0, 0, 1, 2);
    files->addWidget(DirectoryListBox1, 1, 0);
    files->addWidget(FileListBox1, 1, 1);
    auto* addRemove = new QVBoxLayout;
    addRemove->addStretch();
    addRemove->addWidget(Add);
    addRemove->addWidget(Remove);
    addRemove->addStretch();
    // Column 2 gets no stretch below, so it stays as wide as its two buttons while the lists share
    // the rest.
    files->addLayout(addRemove, 1, 2);
    auto* upload = new QVBoxLayout;
    upload->addWidget(ComboBox1);
    upload->addWidget(Upload);
    // Spans both rows, so that ComboBox1 starts level with the folder label and the upload list
    // reaches down as far as the other lists.
    files->addLayout(upload, 0, 3, 2, 1);
    files->setColumnStretch(0, 1);
    files->setColumnStretch(1, 1);
    // The upload list has room for each file's reason beside its name.
    files->setColumnStretch(3, 2);

    auto* gauges = new QHBoxLayout;
    gauges->addWidget(FileProgress, 1);
    gauges->addWidget(TotalProgress, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files, 3);
    layout->addLayout(gauges);
    layout->addWidget(Log, 2);
    layout->addLayout(buttons);
    setFixedSize(640, 520);
    centreOnScreen(*this);

    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            &TUploadForm::DirectoryListBox1DblClick);
    connect(FileListBox1, &QListWidget::itemActivated, this, &TUploadForm::AddClick);
    connect(Add, &QPushButton::clicked, this, &TUploadForm::AddClick);
    connect(Remove, &QPushButton::clicked, this, &TUploadForm::RemoveClick);
    // Activating a line, by double click or Enter, does the opposite on each side: a file at the
    // left is added, a line of the upload list is removed.
    connect(Upload, &QListWidget::itemActivated, this, &TUploadForm::RemoveClick);
    // activated is sent only for a choice by the user. The setCurrentIndex in showLists does not
    // send it, so refreshing the lists does not come back here.
    connect(ComboBox1, &QComboBox::activated, this, &TUploadForm::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TUploadForm::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TUploadForm::BitBtn2Click);

    Log->appendPlainText(connectionNote(setup));
    if (!setup.listingNote.isEmpty())
        Log->appendPlainText(setup.listingNote);
    // The lists are filled before FormShow, which shows them and enables Button1 only if there is
    // something to upload.
    lists_.fill(setup.files);
    FormShow();
    openDirectory(root_);
}

// Runs while the members are still being initialised, so it works from setup alone. Ftp1 counts as
// the first connection: with connections at 3 this makes Ftp2 and Ftp3, with 1 or less none.
std::vector<std::unique_ptr<ThreadedSession>> TUploadForm::makeHelpers(const UploadSetup& setup) {
    std::vector<std::unique_ptr<ThreadedSession>> helpers;
    if (setup.ftp.protocol == UploadProtocol::Sftp)
        return helpers;
    const FtpAddress address = splitFtpAddress(setup.ftpAddress);
    for (int number = 2; number <= setup.ftp.connections; ++number) {
        const QString name = QStringLiteral("Ftp%1").arg(number);
        // Each on a thread of its own, so that the connections go side by side. The
        // certificate question is asked at the first connection's login, on this thread;
        // these follow its answer.
        auto make = [name, address, loginName = setup.loginName, ftp = setup.ftp,
                     trusted = setup.trustedCertificate] {
            // The client is created inside the function the helper is given, from values copied
            // into it, so nothing here refers back to setup. This FtpTransfer owns its client,
            // whereas the one made in sessions() only refers to Ftp1.
            auto client = std::make_unique<TFtp>();
            client->setObjectName(name);
            setUp(*client, loginName, ftp, trusted, address);
            return std::make_unique<FtpTransfer>(std::move(client));
        };
        helpers.push_back(std::make_unique<ThreadedSession>(make, name));
    }
    return helpers;
}

std::vector<std::unique_ptr<SftpClient>> TUploadForm::makeSftpClients(const UploadSetup& setup) {
    std::vector<std::unique_ptr<SftpClient>> clients;
    if (setup.ftp.protocol != UploadProtocol::Sftp)
        return clients;
    // 22 is the standard SSH port, for an address that names none.
    const FtpAddress address = splitFtpAddress(setup.ftpAddress, 22);
    // Loaded once and shared by the clients, which hold it through the shared pointer.
    const std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load();
    for (int number = 1; number <= setup.ftp.connections; ++number) {
        // Each its own SSH connection, on a thread of its own.
        auto client = std::make_unique<SftpClient>(library);
        // The client has two owners on paper, the form and the vector. The vector is a member and
        // is destroyed first; a deleted child leaves its parent's list, so it is not deleted
        // twice.
        client->setParent(this);
        client->setObjectName(QStringLiteral("Sftp%1").arg(number));
        client->Server = address.server;
        client->Port = address.port;
        client->UserName = setup.loginName;
        client->Timeout = setup.ftp.timeoutSeconds * 1000;
        client->OnHostKeyCheck = [this](const QString& host, const HostKey& key) {
            return hostKeyCheck(host, key);
        };
        // The number goes with the question, so that secretNeeded knows which connection is
        // asking.
        client->OnSecretNeeded = [this, number](SftpSecret secret, const QString& subject) {
            return secretNeeded(number, secret, subject);
        };
        clients.push_back(std::move(client));
    }
    return clients;
}

// Meant to be called once, for walk_: each call for an FTP project adds another FtpTransfer over
// Ftp1. The pointers handed out stay owned by this form.
QList<TransferSession*> TUploadForm::sessions() {
    QList<TransferSession*> sessions;
    if (!sftp_.empty()) {
        for (const std::unique_ptr<SftpClient>& client : sftp_)
            sessions << client.get();
        return sessions;
    }
    transfers_.push_back(std::make_unique<FtpTransfer>(Ftp1));
    for (const std::unique_ptr<FtpTransfer>& transfer : transfers_)
        sessions << transfer.get();
    for (const std::unique_ptr<ThreadedSession>& helper : helpers_)
        sessions << helper.get();
    return sessions;
}

void TUploadForm::FormShow() {
    showLists();
    // Depends on the full list, not on the part ComboBox1 has chosen, which may be empty while
    // files remain.
    Button1->setEnabled(!lists_.full().isEmpty());
}

void TUploadForm::openDirectory(const QString& path) {
    // Kept absolute, because names picked later are joined to it.
    directory_ = QDir(path).absolutePath();
    DirectoryLabel->setText(QDir::toNativeSeparators(directory_));
    const QDir dir(directory_);
    DirectoryListBox1->clear();
    // The filter below leaves out "..", so it is added by hand and comes first; the top of a drive
    // has no parent to offer. The user may browse above root_, but AddClick refuses files from
    // there.
    if (!dir.isRoot())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                              QDir::Name | QDir::IgnoreCase));
    FileListBox1->clear();
    FileListBox1->addItems(
        dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void TUploadForm::DirectoryListBox1DblClick(QListWidgetItem* item) {
    // The path is put together before openDirectory clears the list, which deletes item.
    openDirectory(pathInFolder(directory_, item->text()));
}

void TUploadForm::AddClick() {
    const QListWidgetItem* chosen = FileListBox1->currentItem();
    // A list can have a current item that is not selected, so both are checked. With nothing
    // chosen the path is empty and the refusal below is the same as for a file outside the root.
    const QString path =
        chosen && chosen->isSelected() ? pathInFolder(directory_, chosen->text()) : QString();
    const std::optional<RootEntry> below = entryBelowRoot(path, root_, paths_);
    if (path.isEmpty() || !below) {
        asker_.error(QStringLiteral("Sorry, not in the root"));
        return;
    }
    // A file can lie below the root and still have no form the project list can hold; the reason
    // is then in unlistable.
    const std::optional<ProjectEntry> entry = below->projectEntry();
    if (!entry) {
        asker_.error(unlistableRefusal(path, below->unlistable));
        return;
    }
    lists_.add(*entry);
    Button1->setEnabled(true);
    showLists();
}

void TUploadForm::RemoveClick() {
    const QListWidgetItem* chosen = Upload->currentItem();
    if (!chosen || !chosen->isSelected()) {
        asker_.error(QStringLiteral("Select a file first."));
        return;
    }
    // The row counts lines of the list as shown, so the widget must match lists_.visible() at this
    // point. showLists sees to that after each change.
    lists_.remove(Upload->row(chosen));
    Button1->setEnabled(!lists_.full().isEmpty());
    showLists();
}

void TUploadForm::ComboBox1Change(int item) {
    lists_.choose(item);
    showLists();
}

void TUploadForm::Button1Click() {
    // Without a check the upload goes ahead. The check comes before the password prompt, so the
    // user is not asked for a password in vain.
    switch (beforeUpload_ ? beforeUpload_(*this) : UploadCheck::Upload) {
    case UploadCheck::Stay:
        return;
    case UploadCheck::Close:
        reject();
        return;
    case UploadCheck::Upload:
        break;
    }
    if (!sftp_.empty()) {
        // Each connection asks what it needs as it logs in; the answers are given
        // to the others of this upload.
        loginAnswers_.forget();
        // Only uploadDone enables OK again, so it stays disabled after an upload that was cut
        // short.
        BitBtn1->setEnabled(false);
        // The empty password is deliberate: the SFTP clients ask through secretNeeded once they
        // need one.
        walk_.start(QString());
        return;
    }
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("Password"));
    prompt.setPasswordMode(true);
    // An empty password is a valid answer, so OK is available from the start.
    prompt.setTextRequired(false);
    prompt.setOkEnabled(true);
    // Cancelling the prompt leaves the form as it was, which is why OK is disabled only after it.
    if (!asker_.showForm(prompt))
        return;
    BitBtn1->setEnabled(false);
    walk_.start(prompt.result());
}

void TUploadForm::BitBtn2Click() {
    reject();
}

bool TUploadForm::certificateCheck(const FtpCertificate& certificate) {
    // The question comes after what led to it.
    flushLog();
    QString problem = oneLine(certificate.problem);
    // The question puts its own full stop after the problem; "expired." would otherwise end in
    // two.
    if (problem.endsWith(u'.'))
        problem.chop(1);
    // The four texts go in through a single arg call, which replaces the places in one pass. With
    // chained calls, a "%2" inside the certificate's name would be filled in as well.
    const QString question =
        QStringLiteral("The server's certificate is not trusted: %1.\n\nIssued to: %2\nIssued by: "
                       "%3\nSHA-256 fingerprint: %4\n\nTrust this certificate for this project?")
            .arg(problem, oneLine(certificate.subject), oneLine(certificate.issuer),
                 oneLine(certificate.fingerprint));
    if (asker_.message(MessageKind::Warning, question, Buttons::YesNo) != Answer::Yes)
        return false;
    // Later sessions of this Upload Manager, and its other connections, trust it too.
    Ftp1.TrustedCertificate = certificate.fingerprint;
    // Each helper's client lives on the helper's thread, so the change is posted there with its
    // own copy of the fingerprint. The cast holds because makeHelpers gives each helper an
    // FtpTransfer.
    for (const std::unique_ptr<ThreadedSession>& helper : helpers_)
        helper->post([fingerprint = certificate.fingerprint](TransferSession& session) {
            static_cast<FtpTransfer&>(session).client().TrustedCertificate = fingerprint;
        });
    if (rememberCertificate_)
        rememberCertificate_(certificate.fingerprint);
    return true;
}

bool TUploadForm::hostKeyCheck(const QString& host, const HostKey& key) {
    // The clients are set up with the same port, so the first one's serves whichever is asking.
    const quint16 port = sftp_.front()->Port;
    const QString knownHosts = QStringLiteral("~/.ssh/known_hosts");
    // The question comes after what led to it.
    flushLog();
    // Any state but Unknown ends in a refusal: the user is only told, with no way to accept. This
    // comes before the look at earlier answers, so a yes given before cannot let such a key
    // through.
    if (key.state != HostKeyState::Unknown) {
        asker_.message(MessageKind::Warning, changedHostKeyWarning(host, port, key, knownHosts),
                       Buttons::Ok);
        return false;
    }
    // The other connections of the upload follow the first's answer.
    if (loginAnswers_.accepted(host, key))
        return true;
    if (asker_.message(MessageKind::Warning, unknownHostKeyQuestion(host, port, key, knownHosts),
                       Buttons::YesNo) != Answer::Yes)
        return false;
    loginAnswers_.accept(host, key);
    return true;
}

std::optional<QString> TUploadForm::secretNeeded(int connection, SftpSecret secret,
                                                 const QString& subject) {
    // given is empty when the question has not been answered yet.
    if (const std::optional<SftpLoginAnswers::Answer> given =
            loginAnswers_.answerFor(connection, secret, subject))
        return *given;
    flushLog();
    TGetStringForm prompt(this);
    prompt.setWindowTitle(secret == SftpSecret::Password
                              ? QStringLiteral("Password")
                              : QStringLiteral("Passphrase for ") + subject);
    prompt.setPasswordMode(true);
    prompt.setTextRequired(false);
    prompt.setOkEnabled(true);
    SftpLoginAnswers::Answer answer;
    if (asker_.showForm(prompt))
        answer = prompt.result();
    // An answer is kept even when the prompt was cancelled, in which case it is still as it was
    // created.
    loginAnswers_.keep(connection, secret, subject, answer);
    return answer;
}

// Each way of leaving without OK passes here, also when nothing is running. The walk is stopped
// before the dialog closes.
void TUploadForm::reject() {
    walk_.cancel();
    QDialog::reject();
}

void TUploadForm::showLists() {
    // Compares only the count and the last item, which is cheap enough for each refresh.
    // lists_.items() must not be empty, since last() needs an element.
    if (ComboBox1->count() != lists_.items().size() ||
        ComboBox1->itemText(ComboBox1->count() - 1) != lists_.items().last()) {
        ComboBox1->clear();
        ComboBox1->addItems(lists_.items());
    }
    ComboBox1->setCurrentIndex(lists_.chosen());
    const QStringList& visible = lists_.visible();
    // Files sent leave the list; nothing else changes, so only their lines go.
    QList<int> gone;
    qsizetype kept = 0;
    // Walks the shown lines and the wanted ones side by side. If a, b, c, d are shown and b, d are
    // wanted, a and c do not match, so gone is 0 and 2 and kept ends at 2. kept reaches the full
    // count only if the wanted lines are all there in the same order.
    for (int row = 0; row < Upload->count(); ++row) {
        if (kept < visible.size() && Upload->item(row)->text() == visible.at(kept))
            ++kept;
        else
            gone << row;
    }
    if (kept == visible.size() && !gone.isEmpty()) {
        // From the bottom up, as taking a line moves those below it: rows 2 and then 0 in the
        // example. takeItem hands the item over, so it is deleted here.
        for (qsizetype i = gone.size() - 1; i >= 0; --i)
            delete Upload->takeItem(gone.at(i));
        return;
    }
    // Nothing has changed; leaving the list alone keeps its selection and scroll position.
    if (kept == visible.size() && Upload->count() == visible.size())
        return;
    // A line was added or another part chosen, so the list is built anew.
    Upload->clear();
    for (qsizetype row = 0; row < visible.size(); ++row) {
        auto* item = new QListWidgetItem(visible.at(row), Upload);
        const QString reason = reasonText(lists_.reasonOf(static_cast<int>(row)));
        item->setData(Qt::AccessibleDescriptionRole, reason);
        item->setToolTip(reason);
    }
}

void TUploadForm::logLine(const QString& line) {
    pendingLog_ << line;
    // A running timer is not started again: a steady stream of lines would otherwise keep putting
    // off the moment they are shown.
    if (!logTimer_.isActive())
        logTimer_.start();
}

void TUploadForm::flushLog() {
    // Also called ahead of the timer, which then has nothing left to do.
    logTimer_.stop();
    if (pendingLog_.isEmpty())
        return;
    // Joined into one append, so that the Log is laid out once for the whole batch.
    Log->appendPlainText(pendingLog_.join(u'\n'));
    pendingLog_.clear();
}

void TUploadForm::note(UploadNote kind, const QString& text) {
    // The box comes after what led to it.
    flushLog();
    showProgress();
    asker_.message(messageKind(kind), text, Buttons::Ok);
}

void TUploadForm::listsChanged() {
    listsChanged_ = true;
    if (!progressTimer_.isActive())
        progressTimer_.start();
}

void TUploadForm::progress(const UploadProgress& progress) {
    // Only the latest state is kept; those between two turns of the timer are never drawn.
    progress_ = progress;
    if (!progressTimer_.isActive())
        progressTimer_.start();
}

void TUploadForm::showProgress() {
    progressTimer_.stop();
    if (listsChanged_) {
        listsChanged_ = false;
        showLists();
    }
    const UploadProgress& progress = progress_;
    // Multiplied before dividing, as whole numbers would lose the fraction: 300 of 400 bytes gives
    // 300000 / 400 = 750. An empty file, or none, shows 0 and avoids a division by zero.
    const int done = progress.fileSize > 0
                         ? static_cast<int>(progress.fileBytes * kFileSteps / progress.fileSize)
                         : 0;
    FileProgress->setValue(done);
    // The bar fills in %p itself: 750 of the 1000 steps reads 75%.
    FileProgress->setFormat(progress.file.isEmpty() ? QString()
                                                    : progress.file + QStringLiteral(": %p%"));
    // At least 1, because a bar whose minimum and maximum are both 0 turns into a busy indicator.
    TotalProgress->setMaximum(qMax(1, progress.filesTotal));
    TotalProgress->setValue(progress.filesDone);
    TotalProgress->setFormat(tr("%v of %m files"));
}

void TUploadForm::sessionRunning(bool running) {
    // At the end the answers, passwords among them, are dropped, and what still waits for a timer
    // is shown at once.
    if (!running) {
        loginAnswers_.forget();
        flushLog();
        showProgress();
    }
    // Locked so that the user cannot change lists_ while the walk works from it. The folder list
    // is left out, so browsing stays possible. The casts give the braced list one common type.
    for (QWidget* control : {static_cast<QWidget*>(Add), static_cast<QWidget*>(Remove),
                             static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Upload),
                             static_cast<QWidget*>(FileListBox1)})
        control->setEnabled(!running);
    Button1->setEnabled(!running && !lists_.full().isEmpty());
}

void TUploadForm::uploadDone() {
    flushLog();
    showProgress();
    // The session may have ended while "Now logging out." was open, with
    // the files still listed.
    Button1->setEnabled(!walk_.running() && !lists_.full().isEmpty());
    // The one place that enables OK again after Button1Click has disabled it.
    BitBtn1->setEnabled(true);
}

} // namespace korvel
