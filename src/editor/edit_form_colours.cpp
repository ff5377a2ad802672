// The document window's colour commands: Document Colors, Font Color, the
// BODY tags and the hidden Document Style.
#include "assistants/background_image.h"
#include "assistants/body_tags.h"
#include "assistants/doc_settings_form.h"
#include "assistants/font_color_form.h"
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"

namespace korvel {

namespace {

/// The BODY scan; none when the BODY tag it found fails its check, which is
/// then selected and its fault shown.
std::optional<BodyScan> checkedBody(Memo& memo, Asker& asker) {
    // A page without a BODY tag skips the check and is returned with found unset. An empty result
    // therefore means a faulty tag, and since the user has already been told, callers just return.
    BodyScan scan = scanBody(memo);
    if (scan.found) {
        if (const std::optional<QString> fault = checkBodyTag(scan.bodyTag)) {
            // The second argument is a length: a plain <BODY> selects six characters from
            // bodyStart.
            memo.setSelection(scan.bodyStart, scan.bodyTag.size());
            asker.error(*fault);
            return std::nullopt;
        }
    }
    return scan;
}

// The caller decides whether the page counts as a project file; the root, the images folder and
// the path policy come from the host either way.
BackgroundPage pageOf(const EditorHost& host, const QString& fileName, bool projectFile) {
    return {fileName, projectFile, host.projectRoot(), host.imagesDirectory(), host.pathPolicy()};
}

} // namespace

void TEditForm::DocumentColors1Click() {
    const std::optional<BodyScan> scan = checkedBody(memo_, host_.asker());
    if (!scan)
        return;
    // A reference into the host's results, so what is stored here outlives the dialog and this
    // window.
    AssistantResults& results = host_.assistantResults();
    TFontColorForm form({ColourAssistantSetup::Mode::DocumentColours, scan->bodyTag, scan->title,
                         pageOf(host_, fileName_, projectFileMark_ == 1), results.lastChosenColour},
                        host_.asker(), this);
    if (!host_.asker().showForm(form))
        return;
    results.builtBodyTag = form.builtBodyTag();
    // Uses the scan made before the dialog opened, so its positions hold only as long as the
    // memo's text has not changed in between.
    placeBodyTag(memo_, *scan, results.builtBodyTag);
}

void TEditForm::FontColor1Click() {
    const std::optional<BodyScan> scan = checkedBody(memo_, host_.asker());
    if (!scan)
        return;
    AssistantResults& results = host_.assistantResults();
    // The page is passed as not belonging to a project, whatever its mark.
    TFontColorForm form({ColourAssistantSetup::Mode::FontColour, scan->bodyTag, scan->title,
                         pageOf(host_, fileName_, false), results.lastChosenColour},
                        host_.asker(), this);
    if (!host_.asker().showForm(form))
        return;
    // Stored only after OK. Both colour dialogs are given this value when they open, but only this
    // command updates it.
    results.lastChosenColour = form.chosenColour();
    wrapInFontTag(memo_, results.lastChosenColour);
}

void TEditForm::Body1Click(QObject* sender) {
    // A null sender, like an item of another name, gets the plain <BODY> tag.
    if (sender && sender->objectName() == u"BodyBackground1") {
        const std::optional<BackgroundImage> image =
            askBackgroundImage(host_.asker(), pageOf(host_, fileName_, projectFileMark_ == 1));
        // Without an image the command ends before the tag fields are touched, so they keep the
        // tags of the previous command.
        if (!image)
            return;
        // An address of images/sky.gif gives <BODY BACKGROUND="images/sky.gif">.
        openTag_ = QStringLiteral("<BODY BACKGROUND=\"") + image->address + QStringLiteral("\">");
    } else {
        openTag_ = QStringLiteral("<BODY>");
    }
    closeTag_ = QStringLiteral("</BODY>");
    CenterCursor(sender);
}

void TEditForm::DocumentStyle1Click() {
    const std::optional<BodyScan> scan = checkedBody(memo_, host_.asker());
    if (!scan)
        return;
    TDocSettingsForm form(scan->bodyTag, scan->title, this);
    if (host_.asker().showForm(form))
        host_.asker().inform(QStringLiteral("Style"));
}

} // namespace korvel
