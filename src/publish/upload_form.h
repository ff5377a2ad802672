/// @file TUploadForm: the Upload Manager.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/paths.h"
#include "projects/project_entry.h"
#include "projects/project_ftp.h"
#include "publish/ftp.h"
#include "publish/ftp_transfer.h"
#include "publish/ledger/change_listing.h"
#include "publish/sftp/sftp_client.h"
#include "publish/sftp/sftp_login_answers.h"
#include "publish/threaded_session.h"
#include "publish/upload_lists.h"
#include "publish/upload_walk.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace korvel {

class Asker;
class UploadLedger;

/// What a look at the site before an upload decided: upload, do nothing yet, or close the
/// Upload Manager (without erasing the list) for the user to see to the site.
enum class UploadCheck { Upload, Stay, Close };

/// What the Upload Manager is opened with.
struct UploadSetup {
    /// The files to offer, with why each is offered.
    QList<ListedFile> files;
    QString loginName;
    /// The server, optionally followed by ":" and a port.
    QString ftpAddress;
    UploadSite site;
    PathPolicy paths;
    /// The protocol, FTP's data connections and TLS, the time-out and the
    /// connections at once.
    ProjectFtpChoices ftp;
    /// False for a project from before these choices: the Log says how it
    /// uploads (active, plain FTP) and where to change that.
    bool ftpChosen = true;
    /// The certificate the user has trusted for the project; empty when none.
    QString trustedCertificate{};
    /// Keeps the fingerprint of a certificate the user has just trusted, for
    /// the uploads to come.
    std::function<void(const QString& fingerprint)> rememberCertificate{};
    /// Where each file stored is recorded; nullptr when the project keeps no
    /// record.
    UploadLedger* ledger = nullptr;
    /// A line for the Log on how the list was made; empty for none.
    QString listingNote{};
    /// Runs when Upload is pressed, before the password is asked for, over the Upload
    /// Manager; none uploads at once.
    std::function<UploadCheck(QWidget& manager)> beforeUpload{};
};

/// The Upload Manager: the files to upload with Add and Remove, each marked
/// with why it is listed, the project's folders to add files from, the Log of
/// the conversation with the server, and the progress of a running upload.
/// Upload asks for the password and starts the walk, over as many connections
/// as the project sends files at once (Ftp1, then Ftp2 and on; over SFTP
/// Sftp1, Sftp2 and on, the password asked only where the server wants one,
/// after the agent and the key files, and once for all of them); while it
/// runs, the lists stay as they are and Upload and OK are disabled. OK comes
/// back once every file has been stored.
class TUploadForm : public QDialog, private UploadView {
    Q_OBJECT
public:
    TUploadForm(const UploadSetup& setup, Asker& asker, QWidget* parent = nullptr);

    const UploadLists& lists() const { return lists_; }
    /// The entries stored by the last upload.
    const QList<ProjectEntry>& stored() const { return walk_.stored(); }
    /// Cancel, the close box and Escape: a running upload ends at once.
    void reject() override;

private:
    void FormShow();
    void openDirectory(const QString& path);
    void DirectoryListBox1DblClick(QListWidgetItem* item);
    void AddClick();
    void RemoveClick();
    void ComboBox1Change(int item);
    void Button1Click();
    void BitBtn2Click();
    /// Asks whether to trust a certificate the system does not.
    bool certificateCheck(const FtpCertificate& certificate);
    /// Asks whether to accept an unknown host key; warns of a changed one.
    bool hostKeyCheck(const QString& host, const HostKey& key);
    /// The password prompt, for the SFTP password or a key's passphrase, as
    /// connection (1 on) asks for it: once for all of them.
    std::optional<QString> secretNeeded(int connection, SftpSecret secret, const QString& subject);
    /// The FTP clients beyond Ftp1, set up as it is, each on a thread of its own.
    std::vector<std::unique_ptr<ThreadedSession>> makeHelpers(const UploadSetup& setup);
    /// The SFTP clients, Sftp1 on; none for an FTP project.
    std::vector<std::unique_ptr<SftpClient>> makeSftpClients(const UploadSetup& setup);
    QList<TransferSession*> sessions();
    void showLists();
    /// Appends the lines logged since the last turn to the Log.
    void flushLog();
    /// Shows the latest progress on the gauges, and the lists where the walk
    /// has changed them.
    void showProgress();

    void logLine(const QString& line) override;
    void note(UploadNote kind, const QString& text) override;
    void listsChanged() override;
    void progress(const UploadProgress& progress) override;
    void sessionRunning(bool running) override;
    void uploadDone() override;

    Asker& asker_;
    const std::function<UploadCheck(QWidget&)> beforeUpload_;
    const QString root_;
    const PathPolicy paths_;
    const std::function<void(const QString&)> rememberCertificate_;
    QString directory_;
    UploadLists lists_;
    TFtp Ftp1;
    std::vector<std::unique_ptr<ThreadedSession>> helpers_;
    std::vector<std::unique_ptr<FtpTransfer>> transfers_;
    std::vector<std::unique_ptr<SftpClient>> sftp_;
    /// What the SFTP connections of the running upload were told, so that each
    /// question is asked once.
    SftpLoginAnswers loginAnswers_;
    UploadWalk walk_;
    /// Lines for the Log, written a few times a second rather than one by
    /// one: thousands of lines a second would cost more than the upload.
    QStringList pendingLog_;
    QTimer logTimer_;
    /// The gauges and the lists likewise follow the walk a few times a
    /// second: a repaint after every block and every file would cost more
    /// than the upload.
    UploadProgress progress_;
    bool listsChanged_ = false;
    QTimer progressTimer_;

    QLabel* DirectoryLabel;
    QListWidget* DirectoryListBox1;
    QListWidget* FileListBox1;
    QPushButton* Add;
    QPushButton* Remove;
    QComboBox* ComboBox1;
    QListWidget* Upload;
    QProgressBar* FileProgress;
    QProgressBar* TotalProgress;
    QPlainTextEdit* Log;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace korvel
