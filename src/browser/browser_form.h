/// @file The Test Preferences dialog.
#pragma once

#include <QDialog>

#include "browser/browser_detection.h"
#include "browser/browser_settings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvel {

class Asker;

/// Which browsers tested pages go to, where their programs are and at which
/// port of 127.0.0.1 their remote-control endpoints listen. It changes the
/// main window's browser settings and [Browsers] of the settings file, but
/// only through SaveBrowsersSection: OK, an Install button that found a
/// program, and a click on the Netscape check box save; Cancel keeps what
/// was saved before it.
class TBrowserForm : public QDialog {
    Q_OBJECT
public:
    TBrowserForm(BrowserSettings& browsers, QString settingsPath, BrowserEnvironment environment,
                 Asker& asker, QWidget* parent = nullptr);

    /// Writes the switches and ports, and with an Install button as sender
    /// the program chosen with it, to the settings file and the main window.
    void SaveBrowsersSection(QObject* sender);

    void accept() override;

private:
    void installClick(Browser b);
    QCheckBox* check(Browser b) const { return checks_[static_cast<int>(b)]; }
    QPushButton* installButton(Browser b) const { return installs_[static_cast<int>(b)]; }
    QLineEdit* portEdit(Browser b) const { return ports_[static_cast<int>(b)]; }

    BrowserSettings& browsers_;
    const QString settingsPath_;
    const BrowserEnvironment environment_;
    Asker& asker_;
    std::array<QCheckBox*, 3> checks_{};
    std::array<QPushButton*, 3> installs_{};
    std::array<QLineEdit*, 3> ports_{};
    QPushButton* BitBtn1;
    QString chosenProgram_;
    QString lastFolder_;
};

} // namespace korvel
