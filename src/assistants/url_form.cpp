#include "assistants/url_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

QLineEdit* field(const char* name, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    // QLineEdit accepts 32767 characters by default; this lifts the limit for text entered into
    // the field.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Room for an address of some length.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    return edit;
}

} // namespace

TURLForm::TURLForm(const QString& url, const QString& linkText, const RememberedTarget& target,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , NameEdit(field("NameEdit", linkText))
    , URLEdit(field("URLEdit", url))
    , DescriptionEdit(field("DescriptionEdit", QString()))
    , TargetCheckBox(new QCheckBox(tr("Target frame/ window:")))
    , TargetComboBox(new QComboBox) {
    setObjectName(QStringLiteral("URLForm"));
    setWindowTitle(tr("Universal Resource Locator"));

    auto* essential = new QGroupBox(tr("Essential"));
    auto* essentials = new QFormLayout(essential);
    auto* name = new QLabel(tr("Name:"));
    auto* address = new QLabel(tr("URL:"));
    // A field is read out by its label, not by its group.
    name->setBuddy(NameEdit);
    address->setBuddy(URLEdit);
    essentials->addRow(name, NameEdit);
    essentials->addRow(address, URLEdit);

    auto* advanced = new QGroupBox(tr("Advanced"));
    auto* advances = new QFormLayout(advanced);
    auto* description = new QLabel(tr("Description:"));
    description->setToolTip(tr("Statusbar message by means of JavaScript"));
    description->setBuddy(DescriptionEdit);
    advances->addRow(description, DescriptionEdit);
    TargetCheckBox->setObjectName(QStringLiteral("TargetCheckBox"));
    TargetCheckBox->setToolTip(tr("Specifies in which frame the linked page will appear"));
    TargetCheckBox->setChecked(target.on);
    TargetComboBox->setObjectName(QStringLiteral("TargetComboBox"));
    TargetComboBox->setEditable(true);
    TargetComboBox->addItems({QStringLiteral("_Top"), QStringLiteral("Banner"),
                              QStringLiteral("Contents"), QStringLiteral("Main")});
    TargetComboBox->setEditText(target.target);
    // The frame's name is typed in the drop-down's edit, named as its check box reads.
    TargetComboBox->lineEdit()->setAccessibleName(QString(TargetCheckBox->text()).remove(u':'));
    advances->addRow(TargetCheckBox, TargetComboBox);
    // The fields of both groups start at one edge.
    const QList<QWidget*> labels = {name, address, description, TargetCheckBox};
    int width = 0;
    for (const QWidget* label : labels)
        width = std::max(width, label->sizeHint().width());
    for (QWidget* label : labels)
        label->setMinimumWidth(width);

    auto* hint = new QLabel(tr("Hint: use _Top for jumping out of a frameset."));
    hint->setObjectName(QStringLiteral("HintLabel"));
    hint->setAlignment(Qt::AlignCenter);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(essential);
    layout->addWidget(advanced);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(*this);
}

// Puts the cursor in the link text whenever the dialog is shown.
void TURLForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    NameEdit->setFocus();
}

QString TURLForm::openTag() const {
    // The values are matched by position: address, description, target switch, target name. The
    // name is passed even when the switch is off.
    return linkOpenTag({URLEdit->text(), DescriptionEdit->text(), TargetCheckBox->isChecked(),
                        TargetComboBox->currentText()});
}

QString TURLForm::linkText() const {
    return NameEdit->text();
}

RememberedTarget TURLForm::target() const {
    // Keeps the target name along with an unticked box, so the name is not lost while the switch
    // is off.
    return {TargetComboBox->currentText(), TargetCheckBox->isChecked()};
}

} // namespace korvel
