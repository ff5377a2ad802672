/*
 * Runs the wizard: the constructor builds the pages into Notebook1, Next and Previous ask
 * pageAfter and pageBefore where to go, and Finish passes choices() to finishSetup. The controls
 * themselves hold the answers until choices() reads them. Directories are the exception: their
 * labels may be shortened, so the full paths live in korvelDir_, homepageDir_ and importDir_, and
 * showDirectory sets label and path together. Page 7 is entered through InitiatePage7, which also
 * fetches the program groups.
 */
#include "setup/install_form.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include "common/ask/asker.h"
#include "common/dialogs/default_dir.h"
#include "common/forms/screen_centre.h"
#include "setup/finish_setup.h"
#include "setup/import_form.h"
#include "setup/install_files.h"
#include "setup/setup_choices.h"
#include "setup/wizard_rules.h"

namespace korvel {

namespace {

// Programs here have no extension; the first entry shows them all.
const QString programFilter = QStringLiteral("Programs (*)|*|Executes (*.exe)|*.exe|*.* (*.*)|*.*");

// Given to setLink for both of its arguments; main adds the back end under the same name.
const QString progman = QStringLiteral("Progman");

/// How wide a directory label may grow before its middle is left out.
constexpr int labelRoom = 230;

QPushButton* sideButton(QVBoxLayout& layout, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    layout.addWidget(button);
    return button;
}

} // namespace

// The later initialisers read setup_, not the parameter, which has been moved from. Notebook1 has
// to exist before the pages are built, and the pages before showDirectory, because they create the
// labels it writes to.
TInstallForm::TInstallForm(InstallSetup setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , setup_(std::move(setup))
    , DdeClientConv1(setup_.services)
    , importForm_(new TImportForm(setup_.asker, setup_.paths, this))
    , Notebook1(new QStackedWidget) {
    setObjectName(QStringLiteral("InstallForm"));
    setWindowTitle(QStringLiteral("Getting started"));
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();
    buildPage6();
    buildPage7();

    auto* buttons = new QVBoxLayout;
    PreviousButton = sideButton(*buttons, QStringLiteral("<< Previous"), "PreviousButton");
    NextButton = sideButton(*buttons, QStringLiteral("Next >>"), "NextButton");
    FinishButton = sideButton(*buttons, QStringLiteral("Finish"), "FinishButton");
    QPushButton* cancel = sideButton(*buttons, tr("Cancel"), "CancelBtn");
    buttons->addStretch();
    PreviousButton->setEnabled(false);
    // InitiatePage7 enables Finish. Going back from page 7 does not disable it again.
    FinishButton->setEnabled(false);
    FinishButton->setDefault(true);
    connect(PreviousButton, &QPushButton::clicked, this, &TInstallForm::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TInstallForm::NextButtonClick);
    connect(FinishButton, &QPushButton::clicked, this, &TInstallForm::FinishButtonClick);
    // Cancel: the wizard closes and nothing is written.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);
    // Takes the larger value in each dimension: a size hint of 400 by 210 gives a window of 400 by
    // 230.
    setFixedSize(QSize(367, 230).expandedTo(sizeHint()));
    centreOnScreen(*this);

    const QString start = labelDirectory(setup_.startDirectory);
    showDirectory(KorvelDirLabel, korvelDir_, start);
    showDirectory(HomepageDirLabel, homepageDir_, start);
    showDirectory(ImportDirLabel, importDir_, start);
}

TInstallForm::~TInstallForm() = default;

void TInstallForm::showDirectory(QLabel* label, QString& kept, const QString& dir) {
    kept = dir;
    label->setText(label->fontMetrics().elidedText(dir, Qt::ElideMiddle, labelRoom));
    label->setToolTip(dir);
}

int TInstallForm::page() const {
    return Notebook1->currentIndex() + 1;
}

void TInstallForm::showPage(int number) {
    Notebook1->setCurrentIndex(number - 1);
}

bool TInstallForm::settingsExist() const {
    // The name is joined on without a separator, so korvelDir_ must end with one; labelDirectory
    // sees to that. The disk is asked at each call, so a directory changed on page 1 counts at
    // once.
    return QFileInfo::exists(korvelDir_ + QStringLiteral("KORVEL.INI"));
}

void TInstallForm::KorvelDirBtnClick() {
    TDefaultDir chooser(setup_.asker, this);
    if (!setup_.asker.showForm(chooser))
        return;
    const QString dir = QDir::toNativeSeparators(chooser.directory());
    // The three directory buttons share this slot, and the sender's name decides how far a choice
    // reaches. The editor's button sets all three directories, the homepage's button sets homepage
    // and import, and the import button sets its own alone.
    const QString name = sender()->objectName();
    if (name == u"KorvelDirBtn")
        showDirectory(KorvelDirLabel, korvelDir_, labelDirectory(dir));
    if (name != u"ImportDirBtn")
        showDirectory(HomepageDirLabel, homepageDir_, dir);
    showDirectory(ImportDirLabel, importDir_, dir);
}

void TInstallForm::NextButtonClick() {
    const std::optional<int> next = pageAfter({page(), settingsExist(), NoFirstRadio->isChecked()});
    if (!next)
        return;
    if (*next == 7) {
        InitiatePage7();
        return;
    }
    // This has to be tested before showPage changes page(). InitiatePage7 enables Previous for
    // itself, as the branch above returns before this point.
    if (page() == 1)
        PreviousButton->setEnabled(true);
    showPage(*next);
}

void TInstallForm::PreviousButtonClick() {
    const std::optional<int> before =
        pageBefore({page(), settingsExist(), NoFirstRadio->isChecked()});
    if (!before)
        return;
    if (page() == 2)
        PreviousButton->setEnabled(false);
    if (page() == 7)
        NextButton->setEnabled(true);
    showPage(*before);
}

void TInstallForm::InitiatePage7() {
    PreviousButton->setEnabled(true);
    NextButton->setEnabled(false);
    FinishButton->setEnabled(true);
    // The focus leaves the disabled Next for Finish, not for Cancel.
    FinishButton->setFocus();
    showPage(7);

    // Cleared before the link is tried, so a failed conversation leaves an empty list instead of
    // old groups. A group can still be typed into GroupEdit.
    GroupListBox->clear();
    DdeClientConv1.setLink(progman, progman);
    if (!DdeClientConv1.openLink())
        return;
    const std::optional<QString> groups = DdeClientConv1.requestData(QStringLiteral("progman"));
    // Closed before the answer is looked at, so the link ends whether or not data came.
    // finishSetup is later given this same conversation.
    DdeClientConv1.closeLink();
    // Empty parts are dropped, so a closing line break adds no blank row: "Main\r\nGames\r\n"
    // gives two groups.
    if (groups)
        GroupListBox->addItems(
            groups->split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts));
}

void TInstallForm::GroupListBoxClick(QListWidgetItem* item) {
    GroupEdit->setText(item->text());
}

// Leaving the field for another control of the wizard; a focus that goes to
// another window or a menu is no exit.
bool TInstallForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EmailEdit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EmailEditExit();
    }
    // The event is passed on, because the field must still handle its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TInstallForm::EmailEditExit() {
    const std::optional<FtpGuess> guess =
        guessFtpData(EmailEdit->text(), {DomainEdit->text(), InlogEdit->text()});
    if (!guess)
        return;
    DomainEdit->setText(guess->domain);
    InlogEdit->setText(guess->login);
    setup_.asker.inform(QStringLiteral("Tried to guess your FTP data."));
}

void TInstallForm::BrowserButtonClick(int browser) {
    const auto b = static_cast<Browser>(browser);
    // The third browser has no setting to look up, so its dialog opens in the folder left by an
    // earlier click, or with an empty one if there was none.
    if (b == Browser::Netscape)
        browserDirectory_ = folderOf(netscapeIniSetting(setup_.browsers));
    else if (b == Browser::Mosaic)
        browserDirectory_ = folderOf(mosaicHistorySetting(setup_.browsers));
    const std::optional<QString> program =
        setup_.asker.openFileName({programFilter, browserDirectory_, QString()});
    if (!program)
        return;
    // The radio button starts disabled and becomes available once a program is picked, so a
    // browser that can be selected has a path in its label.
    QRadioButton* radio = browserRadios_[static_cast<std::size_t>(browser)];
    radio->setEnabled(true);
    radio->setChecked(true);
    browserLabels_[static_cast<std::size_t>(browser)]->setText(
        QDir::toNativeSeparators(QFileInfo(*program).absoluteFilePath()));
}

void TInstallForm::ImportBtnClick() {
    hide();
    // Each import starts from an empty list, since entries are relative to a directory that may
    // have changed since the last one. The result of showForm is not needed: after Cancel the list
    // is empty.
    importForm_->clear();
    importForm_->setImportDirectory(importDir_);
    setup_.asker.showForm(*importForm_);
    show();
}

SetupChoices TInstallForm::choices() const {
    // The presets come first and the controls overwrite them. What is not assigned below keeps its
    // preset, as does the browser when no radio button is checked.
    SetupChoices c = SetupChoices::presets(setup_.setupDirectory, korvelDir_);
    c.editorDirectory = korvelDir_;
    c.homepageDirectory = homepageDir_;
    c.importDirectory = importDir_;
    c.projectName = ProjectNameEdit->text();
    c.firstPage = YesFirstRadio->isChecked();
    c.email = EmailEdit->text();
    c.domain = DomainEdit->text();
    c.login = InlogEdit->text();
    c.upload = UploadEdit->text();
    for (Browser b : allBrowsers) {
        const auto k = static_cast<std::size_t>(b);
        c.browserPaths[k] = browserLabels_[k]->text();
        if (browserRadios_[k]->isChecked())
            c.browser = b;
    }
    c.group = GroupEdit->text();
    c.addToGroup = ProgManYesRadio->isChecked();
    c.imported = importForm_->entries();
    c.installed = setup_.installed;
    return c;
}

void TInstallForm::FinishButtonClick() {
    const std::optional<QString> failure =
        finishSetup(choices(), setup_.paths, DdeClientConv1, [this](const QString& text) {
            setup_.asker.message(MessageKind::Warning, text, Buttons::Ok);
        });
    // A failure leaves the wizard open with its answers intact, so the user can change them and
    // press Finish again.
    if (failure) {
        setup_.asker.error(*failure);
        return;
    }
    accept();
}

} // namespace korvel
