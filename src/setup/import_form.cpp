/*
 * Gathers dropped files into a list for the wizard to import. dropEvent turns the drop's URLs into
 * local paths, and dropFiles has importDrop judge them against the import directory and the rows
 * already there, then appends the outcome. The list box is the only store: entries() reads its
 * rows back, and clear() and reject() empty it. The import directory has to be set before a drop,
 * since importDrop is given it together with the paths.
 */
#include "setup/import_form.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

#include "common/ask/asker.h"
#include "common/forms/screen_centre.h"
#include "setup/import_entries.h"

namespace korvel {

namespace {

const QString instructions = QStringLiteral("Open the filemanager and drag and drop \n"
                                            "all the HTML files to this window. There is \n"
                                            "no need to import non-HTML files.\n"
                                            "\n"
                                            "The HTML files need either to be in the \n"
                                            "directory you have chosen for this project, \n"
                                            "or in a subdirectory from this directory.");

/// Makes memo large enough to show its text without scrolling.
void showsWhole(QPlainTextEdit& memo) {
    // Takes the widest line and the sum of the line heights. This is right only while a block
    // fills a single line, so wrapping has to be off before the call.
    const QTextDocument& text = *memo.document();
    const QFontMetrics metrics(text.defaultFont());
    int width = 0;
    qreal height = 0;
    for (QTextBlock line = text.begin(); line.isValid(); line = line.next()) {
        width = std::max(width, metrics.horizontalAdvance(line.text()));
        height += text.documentLayout()->blockBoundingRect(line).height();
    }
    // Margin and frame occur on both sides: a margin of 4 and a frame of 1 give 2 * (4 + 1) = 10
    // pixels.
    const int margins = 2 * (int(text.documentMargin()) + memo.frameWidth());
    // One pixel more: the memo counts a line that ends on its last pixel as cut.
    memo.setMinimumSize(width + margins + memo.verticalScrollBar()->sizeHint().width(),
                        int(std::ceil(height)) + margins + 1);
}

} // namespace

TImportForm::TImportForm(Asker& asker, PathPolicy paths, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , asker_(asker)
    , paths_(paths)
    , ListBox1(new QListWidget) {
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Import HTML files"));

    auto* memo = new QPlainTextEdit(instructions);
    memo->setObjectName(QStringLiteral("Memo1"));
    // No labels stand beside the instructions and the list of what was dropped.
    memo->setAccessibleName(QStringLiteral("Instructions"));
    memo->setReadOnly(true);
    // showsWhole reserves width for this bar, and a bar that is permanently there takes up that
    // room.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    showsWhole(*memo);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Imported files"));
    // The whole window takes the drop.
    for (QWidget* w : std::initializer_list<QWidget*>{memo, ListBox1})
        w->setAcceptDrops(false);
    // With drops off in the two children, Qt offers the drag to this dialog, their nearest
    // ancestor that takes drops.
    setAcceptDrops(true);

    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the window's close button end in reject() too, so they empty the list just as
    // Cancel does.
    connect(cancel, &QPushButton::clicked, this, &TImportForm::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(memo, 0, 0, 1, 3);
    layout->addWidget(ListBox1, 1, 0, 1, 3);
    layout->addWidget(ok, 2, 1);
    layout->addWidget(cancel, 2, 2);
    layout->setColumnStretch(0, 1);
    // The window's usual size, or more where the instructions need it in the fonts at hand.
    setFixedSize(layout->minimumSize().expandedTo(QSize(367, 230)));
    centreOnScreen(*this);
}

QStringList TImportForm::entries() const {
    QStringList listed;
    for (int row = 0; row < ListBox1->count(); ++row)
        listed << ListBox1->item(row)->text();
    return listed;
}

void TImportForm::clear() {
    ListBox1->clear();
}

void TImportForm::dropFiles(const QStringList& paths) {
    // One drop can yield both entries and a refusal. The entries are added first, so they are
    // already listed when the warning appears.
    const ImportDrop drop = importDrop(paths, importDirectory_, entries(), paths_);
    ListBox1->addItems(drop.entries);
    if (!drop.refusal.isEmpty())
        asker_.message(MessageKind::Warning, drop.refusal, Buttons::Ok);
}

void TImportForm::reject() {
    // The wizard reads entries() however this window was closed, so a cancelled import must leave
    // no rows.
    clear();
    QDialog::reject();
}

void TImportForm::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here never leads to dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TImportForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    // A name that is no local file lies in no directory: it stops the drop.
    for (const QUrl& url : event->mimeData()->urls())
        paths << url.toLocalFile();
    dropFiles(paths);
    event->acceptProposedAction();
}

} // namespace korvel
