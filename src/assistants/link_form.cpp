/*
 * Lays out the Local Links dialog around the list of entries passed to the constructor. A click in
 * that list runs ListBox1Click, which copies the current entry's text to LocalLabel. OK and Cancel
 * simply end the dialog with the matching result.
 */
#include "assistants/link_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace korvel {

TLinkForm::TLinkForm(const QStringList& entries, QWidget* parent)
    : QDialog(parent)
    , ListBox1(new QListWidget)
    , LocalLabel(new QLabel(tr("Selected File"))) {
    setObjectName(QStringLiteral("LinkForm"));
    setWindowTitle(tr("Local Links"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(entries);
    LocalLabel->setObjectName(QStringLiteral("LocalLabel"));
    auto* anchors = new QListWidget;
    anchors->setObjectName(QStringLiteral("ListBox2"));
    // Each click switches one row on or off and leaves the others as they are.
    anchors->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* autoSearch = new QCheckBox(tr("Auto-Search for anchors"));
    autoSearch->setChecked(true);
    auto* delimiters = new QComboBox;
    delimiters->addItems({tr("comma and space"), tr("<LB> and hard return"),
                          tr("<P> enclosed in hard returns"), tr("<P> and hard return")});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // itemClicked comes from the mouse, so moving through the list with the arrow keys leaves
    // LocalLabel unchanged.
    connect(ListBox1, &QListWidget::itemClicked, this, &TLinkForm::ListBox1Click);

    // Built on the dialog, the layout makes it the parent of the widgets added below, so they are
    // deleted with it.
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Project files")), 0, 0);
    layout->addWidget(LocalLabel, 0, 1);
    layout->addWidget(ListBox1, 1, 0);
    layout->addWidget(anchors, 1, 1);
    layout->addWidget(autoSearch, 2, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Multi-selection delimiter style:")), 3, 0);
    layout->addWidget(delimiters, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

void TLinkForm::ListBox1Click() {
    // currentItem() is null when the list has no current row; the label then keeps its text.
    if (const QListWidgetItem* item = ListBox1->currentItem())
        LocalLabel->setText(item->text());
}

} // namespace korvel
