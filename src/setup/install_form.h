/// @file The getting-started wizard, the setup program's main window.
#pragma once

#include <QDialog>

#include <array>

#include "browser/browser_detection.h"
#include "platform/conversation.h"
#include "platform/paths.h"
#include "setup/setup_choices.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace korvel {

class Asker;
class TImportForm;
struct SetupChoices;

/// What the wizard is given at start.
struct InstallSetup {
    /// Where the setup program and the files it copies are.
    QString setupDirectory;
    /// What the three directory labels show at start.
    QString startDirectory;
    Asker& asker;
    /// Serves "Progman", the program groups.
    const ConversationServices& services;
    PathPolicy paths;
    /// Where the browser buttons look for WIN.INI and MOSAIC.INI.
    BrowserEnvironment browsers;
    /// The installed editor's files, which Finish leaves where they are; nothing to copy them.
    std::optional<InstalledEditor> installed = {};
};

/// Seven pages that ask where the editor lives, the first project, an
/// existing site (imported through the import window), the provider's FTP
/// data, the browser and the program group; Finish then leaves the editor's
/// files, settings and program group. Owns the import window.
class TInstallForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstallForm(InstallSetup setup, QWidget* parent = nullptr);
    ~TInstallForm() override;

    /// Shows page 7 with the program groups listed afresh.
    void InitiatePage7();
    TImportForm& importForm() { return *importForm_; }
    /// What the controls hold, as Finish uses it.
    SetupChoices choices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPage(int number, const QString& title, QGroupBox*& box);
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildPage5();
    void buildPage6();
    void buildPage7();
    QPushButton* directoryButton(const char* name);

    void KorvelDirBtnClick();
    void NextButtonClick();
    void PreviousButtonClick();
    void GroupListBoxClick(QListWidgetItem* item);
    void EmailEditExit();
    void BrowserButtonClick(int browser);
    void ImportBtnClick();
    void FinishButtonClick();
    void showPage(int number);
    /// Shows dir in label, shortened in the middle where it is too long.
    void showDirectory(QLabel* label, QString& kept, const QString& dir);
    int page() const;
    bool settingsExist() const;

    InstallSetup setup_;
    DdeClientConv DdeClientConv1;
    QString browserDirectory_;
    /// What the three directory labels stand for, in full.
    QString korvelDir_;
    QString homepageDir_;
    QString importDir_;
    TImportForm* importForm_;
    QStackedWidget* Notebook1;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* FinishButton;
    QLabel* KorvelDirLabel;
    QLabel* HomepageDirLabel;
    QLabel* ImportDirLabel;
    QLineEdit* ProjectNameEdit;
    QRadioButton* YesFirstRadio;
    QRadioButton* NoFirstRadio;
    QLineEdit* EmailEdit;
    QLineEdit* DomainEdit;
    QLineEdit* InlogEdit;
    QLineEdit* UploadEdit;
    std::array<QRadioButton*, 3> browserRadios_{};
    std::array<QLabel*, 3> browserLabels_{};
    QLineEdit* GroupEdit;
    QRadioButton* ProgManYesRadio;
    QListWidget* GroupListBox;
};

} // namespace korvel
