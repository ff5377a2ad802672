/*
 * Builds the Input Field dialog and turns what the user enters into an INPUT tag. The constructor
 * makes one radio button for each type, and a button's place in types_ is also the number of its
 * type. Switching a button runs TypeClick, which reads that number back through type() and shows
 * or hides the fields to match. The showsName, showsSize and showsChecked rules decide on
 * visibility, and tag() hands the state of the controls to inputTag.
 */
#include "assistants/forms_input_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "assistants/named.h"

namespace korvel {

TFormsInputForm::TFormsInputForm(QWidget* parent)
    : QDialog(parent)
    , NameLabel(new QLabel(tr("Name:")))
    , NameEdit(named(new QLineEdit, "NameEdit"))
    , ValueEdit(named(new QLineEdit, "ValueEdit"))
    , SizeLabel(new QLabel(tr("Size:")))
    , SizeEdit(named(new QLineEdit, "SizeEdit"))
    , ByLabel(new QLabel(tr("by")))
    , SizeByEdit(named(new QLineEdit, "SizeByEdit"))
    , MaxLengthLabel(new QLabel(tr("Max Length:")))
    , MaxLengthEdit(named(new QLineEdit, "MaxLengthEdit"))
    , CheckedBox(new QCheckBox(tr("Checked"))) {
    setObjectName(QStringLiteral("FormsInputForm"));
    setWindowTitle(tr("Input Field"));
    CheckedBox->setObjectName(QStringLiteral("CheckedBox"));

    auto* typeGroup = new QGroupBox(tr("Type"));
    auto* typeLayout = new QVBoxLayout(typeGroup);
    // The order has to follow the enumerators of InputChoices::Type, because type() casts a
    // button's index straight to that enum.
    const std::pair<const char*, const char*> captions[] = {
        {"TextRadio", "&Text"},         {"PasswordRadio", "&Password"}, {"HiddenRadio", "&Hidden"},
        {"CheckboxRadio", "&Checkbox"}, {"RadioRadio", "&Radio"},       {"SubmitRadio", "&Submit"},
        {"ResetRadio", "&Reset"}};
    for (const auto& [name, caption] : captions) {
        auto* radio = new QRadioButton(tr(caption));
        radio->setObjectName(QString::fromLatin1(name));
        // The layout puts the buttons under one parent, typeGroup, and that makes them exclude one
        // another.
        typeLayout->addWidget(radio);
        types_ << radio;
        // A change of type emits toggled twice, for the button left and the button entered.
        // TypeClick works from the current state, so the second run changes nothing.
        connect(radio, &QRadioButton::toggled, this, &TFormsInputForm::TypeClick);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(NameLabel, 0, 0);
    fields->addWidget(NameEdit, 0, 1, 1, 3);
    // Needs no member: the value row is shown for every type.
    fields->addWidget(new QLabel(tr("Value:")), 1, 0);
    fields->addWidget(ValueEdit, 1, 1, 1, 3);
    fields->addWidget(SizeLabel, 2, 0);
    fields->addWidget(SizeEdit, 2, 1);
    fields->addWidget(ByLabel, 2, 2);
    fields->addWidget(SizeByEdit, 2, 3);
    fields->addWidget(MaxLengthLabel, 3, 0);
    fields->addWidget(MaxLengthEdit, 3, 1);
    fields->addWidget(CheckedBox, 4, 1, 1, 3);
    // The empty row 5 takes the spare height, so the rows above stay together when some are
    // hidden.
    fields->setRowStretch(5, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(typeGroup);
    top->addLayout(fields, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // Comes last on purpose: this emits toggled, so TypeClick sets up the first view. By now the
    // layouts have given the fields a parent; without one, setVisible(true) would open them as
    // separate windows.
    types_.first()->setChecked(true);
}

InputChoices::Type TFormsInputForm::type() const {
    for (int i = 0; i < types_.size(); ++i)
        if (types_.at(i)->isChecked())
            return static_cast<InputChoices::Type>(i);
    // Reached while no button is checked.
    return InputChoices::Type::Text;
}

void TFormsInputForm::TypeClick() {
    const InputChoices::Type chosen = type();
    NameLabel->setVisible(showsName(chosen));
    NameEdit->setVisible(showsName(chosen));
    for (QWidget* size :
         QList<QWidget*>{SizeLabel, SizeEdit, ByLabel, SizeByEdit, MaxLengthLabel, MaxLengthEdit})
        size->setVisible(showsSize(chosen));
    CheckedBox->setVisible(showsChecked(chosen));
}

// Passes hidden fields too, so text typed before a change of type still goes to inputTag. The
// values are matched to the members of InputChoices by position.
QString TFormsInputForm::tag() const {
    return inputTag({type(), NameEdit->text(), ValueEdit->text(), SizeEdit->text(),
                     SizeByEdit->text(), MaxLengthEdit->text(), CheckedBox->isChecked()});
}

} // namespace korvel
