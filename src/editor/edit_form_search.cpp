// The document window's Search menu: the dialogs, then the search the main window keeps.
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/search/find_form.h"

namespace korvel {

namespace {

using Take = void (FindAndReplace::*)(const FindRequest&, Memo&);

/// Shows the dialog and, on OK, gives the search what it holds and runs it. Nothing while a
/// run waits for a replace decision.
void searchWith(EditorHost& host, Memo& memo, TFindForm& form, Take take) {
    FindAndReplace& search = host.findAndReplace();
    if (search.running() || !host.asker().showForm(form))
        return;
    (search.*take)(form.request(), memo);
    host.run(FrameCommand::FindNext);
}

} // namespace

void TEditForm::Find1Click() {
    TFindForm form(host_.findAndReplace().memory(), this);
    searchWith(host_, memo_, form, &FindAndReplace::Find);
}

void TEditForm::Replace1Click() {
    TReplaceForm form(host_.findAndReplace().memory(), this);
    searchWith(host_, memo_, form, &FindAndReplace::Replace);
}

void TEditForm::FindNext1Click() {
    host_.run(FrameCommand::FindNext);
}

} // namespace korvel
