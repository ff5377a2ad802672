/// @file The Project Manager: where projects are made, named, edited and
/// chosen.
#pragma once

#include <QDialog>

#include <optional>

#include "platform/paths.h"
#include "projects/project_registry.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace korvel {

class Asker;

/// What the Project Manager is given by the main window.
struct ProjectManSetup {
    QString editorDirectory;
    /// The main window's current project number (0: none).
    int currentProject;
    Asker& asker;
    PathPolicy paths;
};

/// "Project Manager": the name list of the projects in number order, and the
/// fields of the project shown. Nothing is written before OK: OK hands the
/// main window the choice to store and make current, with what a new root
/// discards once the user has agreed to it.
class TProjectMan : public QDialog {
    Q_OBJECT
public:
    explicit TProjectMan(const ProjectManSetup& setup, QWidget* parent = nullptr);

    /// What OK decided to store; nothing after Cancel or a refused OK.
    const std::optional<ProjectChoice>& choice() const { return choice_; }

    /// OK: decides the choice, then ends the dialog whatever it decided.
    void accept() override;

    void Button1Click();
    void RenameButtonClick();
    /// The directory chooser for RootEdit, HTMLEdit or ImagesEdit.
    void EditClick(QLineEdit* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GetSettings(int number);
    void ComboBox1Change(int index);
    void BitBtn1Click();
    /// Before a new root for a project with a list file: the user's word that
    /// the list may go once OK stores the new root.
    bool mayChangeRoot();
    QList<QLineEdit*> fields() const;
    void showFtpChoices(const ProjectFtpChoices& choices);
    ProjectFtpChoices ftpChoices() const;
    /// Passive data connections are FTP's alone.
    void ProtocolComboChange();

    const ProjectManSetup setup_;
    const QString settingsPath_;
    int shown_ = 0;
    QString loadedRoot_;
    /// The project whose list file the user agreed to give up for a new root;
    /// 0 for none.
    int listGivenUp_ = 0;
    std::optional<ProjectChoice> choice_;
    /// The TLS choice of the project shown, kept while SFTP is chosen.
    FtpTlsChoice shownTls_ = FtpTlsChoice::Required;

    QComboBox* ComboBox1;
    QLineEdit* RootEdit;
    QLineEdit* EmailEdit;
    QLineEdit* FTPLoginNameEdit;
    QLineEdit* FTPAddressEdit;
    QLineEdit* FTPDirEdit;
    QCheckBox* FTPPassiveCheck;
    /// FTP with TLS required, FTP with TLS when offered, plain FTP, each
    /// holding its FtpTlsChoice as item data, and SFTP, holding kSftpItem.
    QComboBox* ProtocolCombo;
    /// Seconds; 0 shows as waiting for ever.
    QSpinBox* FTPTimeoutSpin;
    /// Files that go at once.
    QSpinBox* ConnectionsSpin;
    QCheckBox* ListChangedCheck;
    /// Patterns of files changed outside the editor never to list.
    QLineEdit* NeverUploadEdit;
    QLineEdit* HTMLEdit;
    QLineEdit* ImagesEdit;
};

} // namespace korvel
