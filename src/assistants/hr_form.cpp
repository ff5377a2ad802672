/*
 * Offers the attributes of a horizontal rule, each switched by its own check box, and builds the
 * HR tag from those that are on. The width is a percentage put together from two digit lists, so
 * it runs from 10 to 99. The constructor sets the starting choices, and tag() copies the current
 * ones into a RuleChoices for ruleTag.
 */
#include "assistants/hr_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assistants/digit_edit.h"
#include "assistants/named.h"
#include "assistants/small_tags.h"

namespace korvel {

namespace {

// Fills a list with the digits from first to 9 and selects shown, which must lie in that range.
QComboBox* digitList(const char* name, int first, int shown) {
    auto* list = named(new QComboBox, name);
    for (int digit = first; digit <= 9; ++digit)
        list->addItem(QString::number(digit));
    // The index counts from first: showing 9 in a list that starts at 1 selects index 8.
    list->setCurrentIndex(shown - first);
    return list;
}

} // namespace

THRForm::THRForm(QWidget* parent)
    : QDialog(parent)
    , SizeBox(named(new QCheckBox(tr("Size:")), "SizeBox"))
    , SizeEdit(named(new QLineEdit(QStringLiteral("5")), "SizeEdit"))
    , WidthBox(named(new QCheckBox(tr("Width:")), "WidthBox"))
    , TensList(digitList("TensList", 1, 9))
    , UnitsList(digitList("UnitsList", 0, 0))
    , AlignBox(named(new QCheckBox(tr("Align:")), "AlignBox"))
    , AlignList(named(new QComboBox, "AlignList"))
    , NoShadeBox(named(new QCheckBox(tr("No shade")), "NoShadeBox")) {
    setObjectName(QStringLiteral("HRForm"));
    setWindowTitle(tr("Horizontal Rule"));
    acceptDigitsOnly(*SizeEdit);
    // With the lists' first values, an untouched dialog describes a centred rule 90% wide.
    WidthBox->setChecked(true);
    AlignBox->setChecked(true);
    // Not passed through tr(), because tag() uses the shown text as the attribute's value.
    AlignList->addItems(
        {QStringLiteral("center"), QStringLiteral("left"), QStringLiteral("right")});

    auto* grid = new QGridLayout;
    grid->addWidget(SizeBox, 0, 0);
    grid->addWidget(SizeEdit, 0, 1, 1, 2);
    grid->addWidget(WidthBox, 1, 0);
    grid->addWidget(TensList, 1, 1);
    grid->addWidget(UnitsList, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("%")), 1, 3);
    grid->addWidget(AlignBox, 2, 0);
    grid->addWidget(AlignList, 2, 1, 1, 2);
    grid->addWidget(NoShadeBox, 3, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// A box that is off leaves its member of RuleChoices at the default, whatever its field holds.
// With SizeBox on, an emptied SizeEdit still sets the size, to empty text.
QString THRForm::tag() const {
    RuleChoices choices;
    if (SizeBox->isChecked())
        choices.size = SizeEdit->text();
    if (WidthBox->isChecked())
        choices.width = std::pair{TensList->currentText(), UnitsList->currentText()};
    if (AlignBox->isChecked())
        choices.align = AlignList->currentText();
    choices.noShade = NoShadeBox->isChecked();
    return ruleTag(choices);
}

} // namespace korvel
