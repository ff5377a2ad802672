// The document window's Search menu: the dialogs, then the search the main window keeps.
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/search/find_form.h"

namespace korvel {

void TEditForm::Find1Click() {
    FindAndReplace& search = host_.findAndReplace();
    if (search.running())
        return;
    TFindForm form(this);
    if (!host_.asker().showForm(form))
        return;
    search.Find(form.request(), memo_);
    host_.run(FrameCommand::FindNext);
}

void TEditForm::Replace1Click() {
    FindAndReplace& search = host_.findAndReplace();
    if (search.running())
        return;
    TReplaceForm form(this);
    if (!host_.asker().showForm(form))
        return;
    search.Replace(form.request(), memo_);
    host_.run(FrameCommand::FindNext);
}

void TEditForm::FindNext1Click() {
    host_.run(FrameCommand::FindNext);
}

} // namespace korvel
