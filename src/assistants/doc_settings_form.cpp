/*
 * Builds the whole dialog in its constructor from a BODY tag and a page title. The tag goes
 * through readBodyAttributes, and its colours are shown on a ColourPreview with three sample
 * labels. The fields below start with fixed texts and choices. The layouts hand the widgets over
 * to the dialog or to their group boxes, which delete them.
 */
#include "assistants/doc_settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assistants/colour_preview.h"
#include "assistants/named.h"

namespace korvel {

TDocSettingsForm::TDocSettingsForm(const QString& bodyTag, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DocSettingsForm"));
    setWindowTitle(tr("Document Settings Assistant"));

    const BodyAttributes colours = readBodyAttributes(bodyTag);
    auto* titleLabel = named(new QLabel(title), "TitleLabel");
    // The title comes from the page, and a label left to detect the format itself could show
    // markup in it as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    auto* preview = new ColourPreview;
    // White stands in for a background colour that the tag lacks or that could not be read.
    preview->setColour(asQColor(colours.bgcolor.value_or(0xFFFFFF)));
    preview->setFixedHeight(90);
    // The layout sits on the preview itself, so the sample labels lie over the background it
    // paints.
    auto* samples = new QVBoxLayout(preview);
    for (const auto& [caption, colour] : {std::pair{tr("Just a link"), colours.link},
                                          std::pair{tr("An active link"), colours.alink},
                                          std::pair{tr("A visited link"), colours.vlink}}) {
        auto* label = new QLabel(caption);
        QPalette palette = label->palette();
        // Only the text colour of the label's own palette is changed; a link colour missing from
        // the tag shows as black.
        palette.setColor(QPalette::WindowText, asQColor(colour.value_or(0)));
        label->setPalette(palette);
        samples->addWidget(label);
    }

    auto* engines = new QFormLayout;
    engines->addRow(
        tr("Description:"),
        named(new QPlainTextEdit(tr("A few words about this page.")), "DescriptionMemo"));
    engines->addRow(tr("Keywords:"),
                    named(new QLineEdit(tr("html, editor, homepage")), "KeywordsEdit"));
    auto* enginesGroup = new QGroupBox(tr("Info for Search Engines"));
    enginesGroup->setLayout(engines);

    auto* browser = new QVBoxLayout;
    for (const char* caption :
         {"Use Browser's Background Color", "Use Browser's Link Colors", "No Background Graphics"})
        browser->addWidget(new QCheckBox(tr(caption)));
    auto* browserGroup = new QGroupBox(tr("Let The Browser Decide"));
    browserGroup->setLayout(browser);

    auto* styles = new QFormLayout;
    auto* current = new QComboBox;
    current->addItem(tr("Undefined"));
    auto* fallback = new QComboBox;
    fallback->addItems({tr("No default will be used"), tr("Ask at New Project File")});
    styles->addRow(tr("Current Style:"), current);
    styles->addRow(tr("Default Style:"), fallback);
    auto* stylesGroup = new QGroupBox(tr("Available Color Styles"));
    stylesGroup->setLayout(styles);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The action role keeps these buttons from accepting or rejecting the dialog; only OK and
    // Cancel reach the two connections below.
    for (const char* caption : {"&Document Colors", "&Save", "Save &As", "&Rename"})
        buttons->addButton(tr(caption), QDialogButtonBox::ActionRole);
    // The standard button is made by the box, so it gets its object name here rather than when it
    // is created.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Setting the layout on the dialog makes the dialog the parent of the widgets added to it,
    // which were created without one.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(preview);
    layout->addWidget(enginesGroup);
    layout->addWidget(browserGroup);
    layout->addWidget(stylesGroup);
    layout->addWidget(buttons);
}

} // namespace korvel
