/*
 * Lists the entries of a project's list file and, by the use given at construction, opens them,
 * removes one or leaves one to be picked. The constructor fills the list box in sorted order; from
 * then on RemoveFile and dropEvent write the file first and change the rows only when that worked.
 * Edit1 follows the current row, while OK acts on the selection. An entry must pass
 * entryStaysInRoot before a window is opened or closed for it. In the pick use the caller reads
 * selectedEntry once the dialog has ended.
 */
#include "projects/select_file_form.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "common/forms/screen_centre.h"
#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "projects/project_host.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

QString captionOf(SelectUse use) {
    switch (use) {
    case SelectUse::Open:
        return QStringLiteral("Select From Project");
    case SelectUse::Remove:
        return QStringLiteral("Remove From Project");
    case SelectUse::Pick:
        return QStringLiteral("Pick A File");
    }
    // Reached only with a value outside the enum. Without a default case, a compiler can warn when
    // a new use has no caption.
    return {};
}

// The button starts without a parent. It gets the dialog as its parent, and so its owner, when the
// constructor adds the row to the dialog's layout.
QPushButton* newButton(QHBoxLayout& row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    row.addWidget(button);
    return button;
}

} // namespace

TSelectFileForm::TSelectFileForm(ProjectHost& host, SelectUse use, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , host_(host)
    , use_(use)
    , Edit1(new QLineEdit)
    , ListBox1(new QListWidget)
    , ComboBox1(new QComboBox) {
    setObjectName(QStringLiteral("SelectFileForm"));
    setWindowTitle(captionOf(use));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // No labels stand beside the entry shown and the list.
    Edit1->setAccessibleName(tr("Selected file"));
    ListBox1->setAccessibleName(tr("Project files"));
    // Files dropped anywhere on the dialog join the project; the edit would
    // take them as text.
    Edit1->setAcceptDrops(false);
    setAcceptDrops(true);
    // Only the open use takes several entries at once. In the others at most one row is selected,
    // which is why RemoveFile and selectedEntry look at the first selected item alone.
    ListBox1->setSelectionMode(use == SelectUse::Open ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    ComboBox1->addItems(
        {QStringLiteral("HTML Files (*.htm) (*.html)"), QStringLiteral("Template Files (*.plt)")});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(ListBox1);
    layout->addWidget(ComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = newButton(*buttons, "BitBtn1", tr("OK"));
    QPushButton* cancel = newButton(*buttons, "BitBtn2", tr("Cancel"));
    ok->setDefault(true);
    layout->addLayout(buttons);
    setFixedSize(320, 360);
    centreOnScreen(*this);

    connect(ok, &QPushButton::clicked, this, &TSelectFileForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TSelectFileForm::reject);
    connect(ListBox1, &QListWidget::currentItemChanged, this, &TSelectFileForm::ListBoxChange);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSelectFileForm::ListBox1DblClick);

    QStringList listed = IniFile(host_.GetIniPathName()).readSection(listing::all);
    // The rows have to start out sorted, since addEntry later looks for an insert position among
    // them with sortedPosition.
    sortEntries(listed);
    ListBox1->addItems(listed);
    QStringList outside;
    for (const QString& entry : listed)
        if (!entryStaysInRoot(entry))
            outside << entry;
    // One message names all such entries together, and it comes from the constructor, before the
    // dialog is shown.
    if (!outside.isEmpty())
        host_.asker().message(MessageKind::Warning,
                              QStringLiteral("These files of the project list lie outside the "
                                             "project root. They are listed, but never opened:\n") +
                                  outside.join(u'\n'),
                              Buttons::Ok);
}

QStringList TSelectFileForm::entries() const {
    QStringList texts;
    for (int row = 0; row < ListBox1->count(); ++row)
        texts << ListBox1->item(row)->text();
    return texts;
}

// Empty has two causes: nothing is selected, or the selected entry lies outside the root. The
// second keeps an entry that is merely listed from reaching the caller as a pick.
QString TSelectFileForm::selectedEntry() const {
    const QList<QListWidgetItem*> chosen = ListBox1->selectedItems();
    if (chosen.isEmpty() || !entryStaysInRoot(chosen.first()->text()))
        return {};
    return chosen.first()->text();
}

// Runs the reset at every show, so a dialog shown a second time starts again from its first row.
void TSelectFileForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TSelectFileForm::FormActivate() {
    ListBox1->setFocus();
    Edit1->clear();
    if (ListBox1->count() == 0)
        return;
    // In the open use the first row becomes current without being selected. A click on another row
    // then does not open the first one as well, and accept can still fall back on the current row.
    // The other uses select it, so OK at once acts on the first entry.
    ListBox1->setCurrentRow(0, use_ == SelectUse::Open ? QItemSelectionModel::NoUpdate
                                                       : QItemSelectionModel::ClearAndSelect);
    // Set by hand because currentItemChanged stays silent when row 0 was current already, and the
    // edit has just been cleared.
    Edit1->setText(ListBox1->item(0)->text());
}

// current is null when no row is current any more, as after the last entry was removed; the edit
// is then emptied.
void TSelectFileForm::ListBoxChange(QListWidgetItem* current) {
    Edit1->setText(current ? current->text() : QString());
}

void TSelectFileForm::open(const QString& entry) {
    // Entries outside the root were reported when the list was read.
    if (entryStaysInRoot(entry))
        host_.OpenChildWith(entry);
}

void TSelectFileForm::accept() {
    switch (use_) {
    case SelectUse::Open:
        // With none selected, the entry shown above the list is the choice.
        if (ListBox1->selectedItems().isEmpty() && ListBox1->currentItem())
            open(ListBox1->currentItem()->text());
        // With the fallback above taken, no row is selected and this loop opens nothing, so the
        // current entry is not opened twice.
        for (int row = 0; row < ListBox1->count(); ++row)
            if (ListBox1->item(row)->isSelected())
                open(ListBox1->item(row)->text());
        break;
    case SelectUse::Remove:
        RemoveFile();
        break;
    case SelectUse::Pick:
        break;
    }
    // Ends the dialog in every use, even when RemoveFile found nothing selected or could not write
    // the list.
    QDialog::accept();
}

void TSelectFileForm::ListBox1DblClick(QListWidgetItem* item) {
    switch (use_) {
    case SelectUse::Open:
        open(item->text());
        // The base accept, not this class's own, which would go on to open the selected rows, the
        // clicked one among them, again.
        QDialog::accept();
        break;
    case SelectUse::Remove:
        // The dialog stays open here, unlike after OK, so several entries can be removed one after
        // the other.
        RemoveFile();
        break;
    case SelectUse::Pick:
        // Selects the clicked row and no other, because the caller gets its answer from the
        // selection through selectedEntry.
        ListBox1->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        QDialog::accept();
        break;
    }
}

void TSelectFileForm::RemoveFile() {
    const QList<QListWidgetItem*> chosen = ListBox1->selectedItems();
    if (chosen.isEmpty())
        return;
    QListWidgetItem* item = chosen.first();
    const QString entry = item->text();
    // The window goes first: saving it at its prompt records the file again,
    // and the lists written after that leave it out all the same.
    if (entryStaysInRoot(entry))
        host_.KillChild(nativeBelowRoot(host_.projectRoot(), entry));
    try {
        removeProjectEntry(host_.GetIniPathName(), entry);
    } catch (const IniWriteError& e) {
        host_.asker().error(QString::fromUtf8(e.what()));
        // The row stays when the list file could not be written, so the entry is still shown and
        // can be tried again.
        return;
    }
    // Deleting the item also takes its row out of the list box.
    delete item;
}

void TSelectFileForm::addEntry(const QString& entry) {
    const QStringList listed = entries();
    // A key of the list file takes the entry once, whatever its case.
    if (listed.contains(entry, Qt::CaseInsensitive))
        return;
    // listed was read from the rows just before, so the position found in it is also the row to
    // insert at.
    ListBox1->insertItem(int(sortedPosition(listed, entry)), entry);
}

void TSelectFileForm::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt sends no drop. Whether the URLs are files the project can take is
    // settled in dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TSelectFileForm::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    // The files of one drop join the list file together, up to the first one refused.
    QStringList dropped;
    try {
        // One edit serves the whole drop, and the checks get it too. Of three files with the
        // second refused, the first is still committed and shown, and the third is never looked
        // at.
        IniEdit list(host_.GetIniPathName());
        for (const QUrl& url : event->mimeData()->urls()) {
            // A name that is no local file lies in no root.
            const ProjectFileCheck check =
                checkProjectFile(url.toLocalFile(), host_.projectRoot(), host_.paths(), list);
            if (!check.refusal.isEmpty()) {
                host_.asker().error(check.refusal);
                break;
            }
            try {
                // A refused name is caught inside the loop, so the commit below still writes the
                // files accepted before it.
                listProjectEntry(list, check.entry);
            } catch (const IniNameError& e) {
                host_.asker().error(QString::fromUtf8(e.what()));
                break;
            }
            dropped << check.entry;
        }
        list.commit();
    } catch (const IniWriteError& e) {
        host_.asker().error(QString::fromUtf8(e.what()));
        // Nothing of the drop was added to the rows yet, so a failed write leaves the list box as
        // it was.
        return;
    }
    for (const QString& entry : dropped)
        addEntry(entry);
}

} // namespace korvel
