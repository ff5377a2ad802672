// The main window's browser commands: showing pages and addresses, the help
// page and the Test Preferences dialog.
#include "browser/browser_form.h"
#include "browser/page_test.h"
#include "common/ask/asker.h"
#include "common/forms/override_cursor.h"
#include "platform/program_layout.h"
#include "platform/program_start.h"
#include "shell/frame_form.h"

namespace korvel {

void TFrameForm::Test(QObject*, const QString& fileName) {
    showInBrowsers(fileName, settings_.browsers, DdeClientConv1,
                   [](const QString& program, const QString& address) {
                       const OverrideCursor hourglass(Qt::WaitCursor);
                       startProgram(program, address);
                   });
}

void TFrameForm::Browsers1Click() {
    TBrowserForm form(settings_.browsers, settingsPath(), browsers_, asker_, this);
    asker_.showForm(form);
}

void TFrameForm::Index1Click() {
    Test(sender(), programFile(editorDirectory_, dataDirectory_, QStringLiteral("manual.htm")));
}

} // namespace korvel
