// The document window's assistant commands: tables, input fields, rules,
// characters and the thesaurus.

#include "assistants/extended_form.h"
#include "assistants/forms_input_form.h"
#include "assistants/hr_form.h"
#include "assistants/table_form.h"
#include "assistants/word_web.h"
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/memo/memo_editor.h"
#include "platform/program_layout.h"

namespace korvel {

void TEditForm::Table3Click() {
    TTableForm form(host_.editorDirectory(), host_.temporaryFolder(), host_.asker(),
                    [this](const QString& file) { host_.Test(nullptr, file); });
    // The main window, and every document window with it, steps aside for
    // the dialog.
    QWidget* frame = window();
    // The window is shown again before the answer is looked at, so that Cancel brings it back too.
    frame->hide();
    const bool confirmed = host_.asker().showForm(form);
    frame->show();
    if (!confirmed)
        return;
    // Lives until the function returns, so it spans the insertion of all lines.
    const MemoEdit edit(memo_);
    // Two line breaks follow each line, which leaves an empty line after it: "a" and "b" become a,
    // empty, b, empty.
    for (const QString& line : form.lines())
        memo_.replaceSelection(line + QStringLiteral("\r\n\r\n"));
}

void TEditForm::Input1Click() {
    QString& built = host_.assistantResults().builtInputTag;
    // built refers to the host's stored result, which outlasts this call. Emptied first, it stays
    // empty on Cancel, and a tag from an earlier use is not inserted again.
    built.clear();
    TFormsInputForm form(this);
    if (host_.asker().showForm(form))
        built = form.tag();
    if (built.isEmpty())
        return;
    openTag_ = built;
    // An input field has no end tag; without this, the one left by an earlier tag command would
    // still be stored.
    closeTag_.clear();
    CenterCursor(item(QStringLiteral("Input1")));
}

void TEditForm::HorizontalRulePlus1Click() {
    THRForm form(this);
    if (host_.asker().showForm(form))
        memo_.replaceSelection(form.tag());
}

void TEditForm::Characters1Click() {
    TExtendedForm form(this);
    if (host_.asker().showForm(form))
        memo_.replaceSelection(form.entity());
}

// Looks up the selected text and replaces it by the chosen word. An outcome other than the two
// tested leaves the text as it is.
void TEditForm::Wordweb1Click() {
    const WordWebResult result =
        runWordWeb(memo_.selectedText(), window()->winId(),
                   {host_.editorDirectory(), ProgramLayout::current().libraryDirectory});
    if (result.outcome == WordWebResult::Outcome::NotFound)
        host_.asker().error(QStringLiteral("WordWeb could not be found."));
    else if (result.outcome == WordWebResult::Outcome::Chosen)
        memo_.replaceSelection(result.word);
}

} // namespace korvel
