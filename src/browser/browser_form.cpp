#include "browser/browser_form.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "common/forms/screen_centre.h"
#include "platform/ini_edit.h"

namespace korvel {

namespace {

// Programs here have no extension; the first entry shows them all.
const QString programFilter =
    QStringLiteral("Programs (*)|*|Execute Files (*.exe)|*.exe|*.* (*.*)|*.*");

// The dialog lists them in this order.
constexpr Browser shown[] = {Browser::Netscape, Browser::Explorer, Browser::Mosaic};

} // namespace

TBrowserForm::TBrowserForm(BrowserSettings& browsers, QString settingsPath,
                           BrowserEnvironment environment, Asker& asker, QWidget* parent)
    : QDialog(parent)
    , browsers_(browsers)
    , settingsPath_(std::move(settingsPath))
    , environment_(std::move(environment))
    , asker_(asker) {
    setObjectName(QStringLiteral("BrowserForm"));
    setWindowTitle(QStringLiteral("Test Preferences"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    centreOnScreen(*this);

    auto* choice = new QGroupBox(QStringLiteral("Choise of Browser"));
    choice->setObjectName(QStringLiteral("GroupBox1"));
    auto* choiceGrid = new QGridLayout(choice);
    auto* remote = new QGroupBox(QStringLiteral("DevTools port on 127.0.0.1 (empty for none)"));
    remote->setObjectName(QStringLiteral("GroupBox2"));
    auto* remoteGrid = new QGridLayout(remote);
    int row = 0;
    for (Browser b : shown) {
        const QString name = browserName(b);
        auto* box = new QCheckBox(name);
        box->setObjectName(name + QStringLiteral("Check"));
        // A browser without a known program cannot be switched on until Install has supplied one.
        box->setEnabled(browsers_.path(b) != QLatin1String("None"));
        box->setChecked(browsers_.run(b));
        auto* install = new QPushButton(QStringLiteral("Install ") + name);
        install->setObjectName(name + QStringLiteral("Button"));
        auto* port = new QLineEdit(portText(browsers_.port(b)));
        port->setObjectName(name + QStringLiteral("PortEdit"));
        // Saving reads the text without asking the validator, so an empty field also reaches
        // portFromText.
        port->setValidator(new QIntValidator(1, 65535, port));
        port->setMaxLength(5);
        auto* label = new QLabel(name + u':');
        label->setBuddy(port);
        choiceGrid->addWidget(box, row, 0);
        choiceGrid->addWidget(install, row, 1);
        remoteGrid->addWidget(label, row, 0);
        remoteGrid->addWidget(port, row, 1);
        // The arrays are indexed by the enum's value, not by the row, because the display order is
        // a separate choice.
        checks_[static_cast<int>(b)] = box;
        installs_[static_cast<int>(b)] = install;
        ports_[static_cast<int>(b)] = port;
        connect(install, &QPushButton::clicked, this, [this, b] { installClick(b); });
        ++row;
    }
    // Only the Netscape switch is saved as soon as it is clicked.
    connect(check(Browser::Netscape), &QCheckBox::clicked, this,
            [this] { SaveBrowsersSection(check(Browser::Netscape)); });

    BitBtn1 = new QPushButton(tr("OK"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TBrowserForm::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(choice);
    layout->addWidget(remote);
    layout->addLayout(buttons);
}

// Lets the user pick the program for one browser, then switches that browser on and saves. The
// file dialog starts in the folder of the known program, or else in the one its INI setting points
// to; for Explorer it starts in the folder of the last pick.
void TBrowserForm::installClick(Browser b) {
    QString folder;
    switch (b) {
    case Browser::Netscape:
    case Browser::Mosaic:
        if (browsers_.path(b) != QLatin1String("None"))
            folder = folderOf(browsers_.path(b));
        else
            folder = folderOf(b == Browser::Netscape ? netscapeIniSetting(environment_)
                                                     : mosaicHistorySetting(environment_));
        break;
    case Browser::Explorer:
        folder = lastFolder_;
        break;
    }
    const std::optional<QString> program = asker_.openFileName({programFilter, folder, QString()});
    // Cancelling the file dialog leaves the settings and the widgets as they were.
    if (!program)
        return;
    // Has to be set before the save below, which takes the new path from here.
    chosenProgram_ = *program;
    lastFolder_ = QFileInfo(*program).absolutePath();
    check(b)->setEnabled(true);
    // setChecked does not emit clicked, so ticking the Netscape box here does not set off its own
    // save as well.
    check(b)->setChecked(true);
    SaveBrowsersSection(installButton(b));
}

void TBrowserForm::SaveBrowsersSection(QObject* sender) {
    std::optional<Browser> installed;
    for (Browser b : allBrowsers) {
        browsers_.run(b) = check(b)->isChecked();
        browsers_.port(b) = portFromText(portEdit(b)->text());
        if (sender == installButton(b)) {
            installed = b;
            browsers_.path(b) = chosenProgram_;
        }
    }
    try {
        IniEdit file(settingsPath_);
        writeBrowserChoice(file, browsers_, installed);
        file.commit();
    } catch (const IniWriteError& e) {
        asker_.error(QString::fromUtf8(e.what()));
    }
}

// Saves before closing. A write error is handled inside the save, so the dialog closes as accepted
// even then.
void TBrowserForm::accept() {
    SaveBrowsersSection(BitBtn1);
    QDialog::accept();
}

} // namespace korvel
