/*
 * Every move in the directory chooser goes through setDirectory: the constructor's start in the
 * working directory, a row activated in the list, a choice in the drive box and a folder just
 * made. It stores the cleaned path in directory_ and then refreshes the label, the list and the
 * drive box from it, so the widgets only mirror that field. Rows carry their path and depth as
 * item data, which the activation handler and the row delegate read back. OK and Cancel merely end
 * the dialog; Cancel does not restore an earlier directory_.
 */
#include "common/dialogs/default_dir.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "common/ask/asker.h"
#include "common/dialogs/get_string_form.h"
#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

constexpr int listWidth = 240;
constexpr int indentPerLevel = 12;
// A role of its own, because Qt::UserRole already holds the row's path.
constexpr int depthRole = Qt::UserRole + 1;

/// Draws each row of the directory list indented by its depth, so that the
/// parents and subdirectories of the current directory read as a tree.
class IndentByDepth final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // Only the left edge of the copy moves, so a row at depth 3 starts 36 pixels further in
        // and is that much narrower.
        indented.rect.setLeft(option.rect.left() + index.data(depthRole).toInt() * indentPerLevel);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

QPushButton* addButton(QGridLayout& layout, int row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    layout.addWidget(button, row, 1);
    return button;
}

} // namespace

TDefaultDir::TDefaultDir(Asker& asker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , asker_(asker)
    , places_(startingPlaces(QDir::homePath(), mountedVolumes()))
    , Label1(new QLabel)
    , DirectoryListBox1(new QListWidget)
    , DriveComboBox1(new QComboBox) {
    setObjectName(QStringLiteral("DefaultDir"));
    setWindowTitle(QStringLiteral("Default Directories"));
    Label1->setObjectName(QStringLiteral("Label1"));
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setItemDelegate(new IndentByDepth(DirectoryListBox1));
    // The label above the list shows the current directory, not what the list is.
    DirectoryListBox1->setAccessibleName(tr("Directories"));
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, DirectoryListBox1, DriveComboBox1})
        w->setFixedWidth(listWidth);
    // The box takes the places in the order of places_, so an index into one is valid for the
    // other; setDirectory relies on this.
    for (const Place& place : places_)
        DriveComboBox1->addItem(place.label, place.path);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(DirectoryListBox1, 1, 0, 3, 1);
    layout->addWidget(DriveComboBox1, 4, 0);
    QPushButton* makeDir = addButton(*layout, 1, "BitBtn3", QStringLiteral("MakeDir"));
    QPushButton* ok = addButton(*layout, 2, "BitBtn1", tr("OK"));
    QPushButton* cancel = addButton(*layout, 3, "BitBtn2", tr("Cancel"));
    ok->setDefault(true);
    // The last button row takes the spare height, which keeps the three buttons together at the
    // top beside the list.
    layout->setRowStretch(3, 1);
    layout->setAlignment(cancel, Qt::AlignTop);
    setFixedSize(sizeHint().width(), 300);
    centreOnScreen(*this);

    connect(makeDir, &QPushButton::clicked, this, &TDefaultDir::BitBtn3Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            &TDefaultDir::DirectoryListBox1DblClick);
    connect(DriveComboBox1, &QComboBox::activated, this, &TDefaultDir::DriveComboBox1Change);
    setDirectory(QDir::currentPath());
}

void TDefaultDir::setDirectory(const QString& dir) {
    // A relative dir is resolved against the working directory, and the cleaned form is what row
    // paths are compared with below.
    directory_ = QDir::cleanPath(QDir(dir).absolutePath());
    Label1->setText(Label1->fontMetrics().elidedText(directory_, Qt::ElideMiddle, listWidth));
    Label1->setToolTip(directory_);

    DirectoryListBox1->clear();
    const QList<DirectoryRow> rows = directoryRows(directory_);
    // The depth is needed before the first row is built: with the current directory at depth 2,
    // rows at 0 to 2 get the open icon and deeper ones the closed icon.
    int currentDepth = 0;
    for (const DirectoryRow& row : rows)
        if (row.path == directory_)
            currentDepth = row.depth;
    for (const DirectoryRow& row : rows) {
        auto* item = new QListWidgetItem(row.label, DirectoryListBox1);
        item->setData(Qt::UserRole, row.path);
        item->setData(depthRole, row.depth);
        const bool open = row.depth <= currentDepth;
        item->setIcon(
            style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
        if (row.depth == currentDepth)
            DirectoryListBox1->setCurrentItem(item);
    }

    const QSignalBlocker quiet(DriveComboBox1);
    // When no place holds the directory, placeOf gives -1 and the box shows no selection.
    DriveComboBox1->setCurrentIndex(int(placeOf(directory_, places_)));
}

void TDefaultDir::DirectoryListBox1DblClick(QListWidgetItem* item) {
    // The list is cleared during this call, which deletes item, so item must not be used
    // afterwards; the path survives because it was copied out first.
    setDirectory(item->data(Qt::UserRole).toString());
}

void TDefaultDir::DriveComboBox1Change(int index) {
    setDirectory(DriveComboBox1->itemData(index).toString());
}

void TDefaultDir::BitBtn3Click() {
    TGetStringForm prompt(this);
    prompt.setWindowTitle(directory_);
    // Cancelling the prompt leaves the list as it was, and so does a failure, after its message.
    if (!asker_.showForm(prompt))
        return;
    const std::optional<QString> made = makeDirectoryIn(directory_, prompt.result());
    if (made)
        setDirectory(*made);
    else
        asker_.error(QStringLiteral("Unexpected error."));
}

} // namespace korvel
