// The main window's browser commands: showing pages and addresses, the live preview, the
// help page and the Test Preferences dialog.
#include <QStatusBar>

#include "browser/browser_form.h"
#include "browser/page_test.h"
#include "common/ask/asker.h"
#include "common/forms/override_cursor.h"
#include "platform/program_layout.h"
#include "platform/program_start.h"
#include "shell/frame_form.h"

namespace korvel {

// Pages leave here by two routes. Test hands its address to showInBrowsers along with a callback
// that starts a program, while preview gives the page to the LivePreview object and acts on the
// outcome it returns. The manual goes by the first route, a page picked in the file dialog by the
// second. Both routes read settings_ on each call, so a changed browser choice counts from the
// next page on.
void TFrameForm::Test(QObject*, const QString& fileName) {
    showInBrowsers(fileName, settings_.browsers, DdeClientConv1,
                   [](const QString& program, const QString& address) {
                       const OverrideCursor hourglass(Qt::WaitCursor);
                       startProgram(program, address);
                   });
}

void TFrameForm::preview(const QString& fileName) {
    const QString program = previewProgram(settings_.previewBrowser, browsers_);
    switch (preview_->show(fileName, program)) {
    case LivePreview::Outcome::Shown:
        return;
    case LivePreview::Outcome::NoBrowser: {
        const QString none = QStringLiteral("No Chromium-family browser was found");
        // std::exchange sets the flag and yields its old value, so the first failure opens a
        // dialog and later ones show the same words in the status bar for ten seconds.
        if (std::exchange(toldNoPreviewBrowser_, true))
            statusBar()->showMessage(none, 10000);
        else
            asker_.inform(none);
        return;
    }
    case LivePreview::Outcome::NotStarted:
        asker_.error(QStringLiteral("%1 could not be started.").arg(program));
        return;
    }
}

void TFrameForm::Preview1Click() {
    if (const std::optional<QString> path = askFileToOpen())
        preview(*path);
}

void TFrameForm::pageWritten(const QString& path) {
    preview_->pageWritten(path);
}

void TFrameForm::Browsers1Click() {
    TBrowserForm form(settings_.browsers, settingsPath(), browsers_, asker_, this);
    asker_.showForm(form);
}

void TFrameForm::Index1Click() {
    Test(sender(), programFile(editorDirectory_, dataDirectory_, QStringLiteral("manual.htm")));
}

} // namespace korvel
