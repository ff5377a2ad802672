/*
 * Runs a dialog of three pages that gathers the choices for an HTML table: counts and placement,
 * then caption, border, width and padding, then a grid whose cells are merged with the mouse. The
 * counts typed on the first page reach grid_ when the dialog is built and again on entering the
 * grid page, which undoes earlier merges. OK and Preview both build the table from choices() and
 * grid_; OK keeps the lines and closes, while Preview saves them as a page in the temporary folder
 * and hands its path to test_. The window's place is read from TABLE.INI on opening and written
 * back on closing.
 */
#include "assistants/table_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "assistants/digit_edit.h"
#include "assistants/named.h"
#include "assistants/span_grid_box.h"
#include "common/ask/asker.h"
#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "platform/temporary_folder.h"
#include "platform/text_file.h"

namespace korvel {

namespace {

const QString section = QStringLiteral("TableAssistant");
const QString offsetY = QStringLiteral("OFFSETY");
const QString offsetX = QStringLiteral("OFFSETX");

// The box has no parent yet: setLayout makes it the parent of the widgets in the layout, and the
// stacked widget takes over the box when the page is added.
QGroupBox* group(const QString& caption, QLayout* layout) {
    auto* box = new QGroupBox(caption);
    box->setLayout(layout);
    return box;
}

} // namespace

TTableForm::TTableForm(const QString& editorDirectory, TemporaryFolder& temporaries, Asker& asker,
                       std::function<void(const QString&)> test, QWidget* parent)
    : QDialog(parent)
    , temporaries_(temporaries)
    , asker_(asker)
    , test_(std::move(test))
    , settingsPath_(editorDirectory + QStringLiteral("/TABLE.INI"))
    , Notebook1(named(new QStackedWidget, "Notebook1"))
    , PreviousButton(named(new QPushButton(tr("<< Previous")), "PreviousButton"))
    , NextButton(named(new QPushButton(tr("Next >>")), "NextButton"))
    , PreviewButton(named(new QPushButton(tr("Preview")), "PreviewButton"))
    , RowEdit(named(new QLineEdit(QStringLiteral("3")), "RowEdit"))
    , ColumnEdit(named(new QLineEdit(QStringLiteral("3")), "ColumnEdit"))
    , WhereItStandsRadio(named(new QRadioButton(tr("Where it stands")), "WhereItStandsRadio"))
    , CenteredRadio(named(new QRadioButton(tr("Centered")), "CenteredRadio"))
    , AlignedRadio(named(new QRadioButton(tr("Aligned:")), "AlignedRadio"))
    , LeftRadio(named(new QRadioButton(tr("To the left")), "LeftRadio"))
    , RightRadio(named(new QRadioButton(tr("To the right")), "RightRadio"))
    , CaptionBox(named(new QCheckBox(tr("Yes, I want a caption:")), "CaptionBox"))
    , TopRadio(named(new QRadioButton(tr("At the top.")), "TopRadio"))
    , BottomRadio(named(new QRadioButton(tr("At the bottom.")), "BottomRadio"))
    , BorderBox(named(new QCheckBox(tr("Yes, I want a border:")), "BorderBox"))
    , BorderList(named(new QComboBox, "BorderList"))
    , NarrowBox(named(new QCheckBox(tr("Yes, I want it narrowed:")), "NarrowBox"))
    , TensList(named(new QComboBox, "TensList"))
    , UnitsList(named(new QComboBox, "UnitsList"))
    , PercentLabel(new QLabel(QStringLiteral("%")))
    , CellPaddingBox(named(new QCheckBox(tr("Yes, I want cellpadding:")), "CellPaddingBox"))
    , CellPaddingEdit(named(new QLineEdit(QStringLiteral("10")), "CellPaddingEdit"))
    , PaintBox(
          new SpanGridBox(grid_, selection_, [this](int removed) { showRemovedRows(removed); })) {
    setObjectName(QStringLiteral("TableForm"));
    setWindowTitle(tr("Table Assistant (alpha testing)"));

    // The order fixes the page numbers 0, 1 and 2 that NextButtonClick and PreviousButtonClick
    // test for.
    Notebook1->addWidget(easyPage());
    Notebook1->addWidget(advancedPage());
    Notebook1->addWidget(gridPage());
    auto* buttons = new QVBoxLayout;
    auto* ok = named(new QPushButton(tr("OK")), "OKButton");
    auto* cancel = named(new QPushButton(tr("Cancel")), "CancelButton");
    for (QPushButton* button : {PreviousButton, NextButton, PreviewButton, ok, cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);
    // Measured after the three pages are in, as a stacked widget asks for the room of its largest
    // page; the window then keeps one size while the user turns pages.
    setFixedSize(sizeHint());
    PreviousButton->setEnabled(false);
    ok->setDefault(true);

    connect(NextButton, &QPushButton::clicked, this, &TTableForm::NextButtonClick);
    connect(PreviousButton, &QPushButton::clicked, this, &TTableForm::PreviousButtonClick);
    connect(PreviewButton, &QPushButton::clicked, this, &TTableForm::PreviewButtonClick);
    // The lines are stored before accept() closes the dialog, so they are in place when the caller
    // learns of the result. Cancel leaves lines_ untouched.
    connect(ok, &QPushButton::clicked, this, [this] {
        lines_ = tableLines(choices(), grid_, false);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Placed before the window exists, so that the place is that of its
    // frame, as the place written back on closing is.
    const IniFile settings(settingsPath_);
    move(settings.readInteger(section, offsetX, 2), settings.readInteger(section, offsetY, 2));
    takeCounts();
    // Called for its warning alone: a user without a temporary folder learns on opening that
    // Preview will not work, and the rest of the dialog stays usable.
    previewFolder();
}

QWidget* TTableForm::easyPage() {
    for (QLineEdit* edit : {RowEdit, ColumnEdit})
        acceptDigitsOnly(*edit);
    // Out-of-range counts are put right when the user leaves the box or presses Enter, not while
    // typing, so a box may be empty for a moment.
    connect(RowEdit, &QLineEdit::editingFinished, this,
            [this] { countEditExit(*RowEdit, SpanGrid::maxRows); });
    connect(ColumnEdit, &QLineEdit::editingFinished, this,
            [this] { countEditExit(*ColumnEdit, SpanGrid::maxColumns); });

    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(tr("How many rows and columns do you want?")), 0, 0, 1, 2);
    counts->addWidget(new QLabel(tr("Rows:")), 1, 0);
    counts->addWidget(RowEdit, 1, 1);
    counts->addWidget(new QLabel(tr("Columns:")), 2, 0);
    counts->addWidget(ColumnEdit, 2, 1);

    auto* placement = new QVBoxLayout;
    placement->addWidget(new QLabel(tr("Where do you want the table?")));
    // The three placements need a group of their own. All five radio buttons end up in the same
    // box, where Qt would otherwise let only one of them be on, and choosing a side would switch
    // off "Aligned:".
    auto* where = new QButtonGroup(this);
    for (QRadioButton* radio : {WhereItStandsRadio, CenteredRadio, AlignedRadio}) {
        where->addButton(radio);
        placement->addWidget(radio);
    }
    auto* side = new QHBoxLayout;
    side->addSpacing(20);
    side->addWidget(LeftRadio);
    side->addWidget(RightRadio);
    placement->addLayout(side);
    CenteredRadio->setChecked(true);
    LeftRadio->setChecked(true);
    // A side only means something for an aligned table. The buttons are disabled rather than
    // cleared, so the side chosen earlier is still there when "Aligned:" is chosen again.
    const auto alignedOnly = [this] {
        LeftRadio->setEnabled(AlignedRadio->isChecked());
        RightRadio->setEnabled(AlignedRadio->isChecked());
    };
    connect(AlignedRadio, &QRadioButton::toggled, this, alignedOnly);
    alignedOnly();

    auto* page = new QVBoxLayout;
    page->addLayout(counts);
    page->addLayout(placement);
    page->addStretch();
    return group(tr("This is easy"), page);
}

QWidget* TTableForm::advancedPage() {
    // The positions in these lists carry the values that choices() reads: border sizes and tens
    // start at 1, so their value is the index plus one, while units start at 0 and are the index
    // itself.
    for (int size = 1; size <= 9; ++size)
        BorderList->addItem(QStringLiteral("Size = %1").arg(size));
    for (int digit = 1; digit <= 9; ++digit)
        TensList->addItem(QStringLiteral("  %1").arg(digit));
    for (int digit = 0; digit <= 9; ++digit)
        UnitsList->addItem(QStringLiteral("  %1").arg(digit));
    // Index 8 is the digit 9, and the units list starts on its first entry, 0, so the width begins
    // at 90 percent.
    TensList->setCurrentIndex(8);
    acceptDigitsOnly(*CellPaddingEdit);
    TopRadio->setChecked(true);
    BorderBox->setChecked(true);
    NarrowBox->setChecked(true);

    auto* page = new QGridLayout;
    page->addWidget(CaptionBox, 0, 0, 1, 3);
    page->addWidget(TopRadio, 1, 1);
    page->addWidget(BottomRadio, 1, 2);
    page->addWidget(BorderBox, 2, 0, 1, 3);
    page->addWidget(BorderList, 3, 1);
    page->addWidget(NarrowBox, 4, 0, 1, 3);
    auto* width = new QHBoxLayout;
    width->addWidget(TensList);
    width->addWidget(UnitsList);
    width->addWidget(PercentLabel);
    page->addLayout(width, 5, 1, 1, 2);
    page->addWidget(CellPaddingBox, 6, 0, 1, 3);
    page->addWidget(CellPaddingEdit, 7, 1);
    page->setColumnMinimumWidth(0, 20);
    page->setRowStretch(8, 1);

    const auto follow = [this] {
        TopRadio->setEnabled(CaptionBox->isChecked());
        BottomRadio->setEnabled(CaptionBox->isChecked());
        BorderList->setVisible(BorderBox->isChecked());
        for (QWidget* width :
             {static_cast<QWidget*>(TensList), static_cast<QWidget*>(UnitsList), PercentLabel})
            width->setVisible(NarrowBox->isChecked());
        CellPaddingEdit->setEnabled(CellPaddingBox->isChecked());
    };
    // The boxes were ticked before these connections exist, so follow also has to run once by hand
    // to match the controls to them.
    for (QCheckBox* box : {CaptionBox, BorderBox, NarrowBox, CellPaddingBox})
        connect(box, &QCheckBox::toggled, this, follow);
    follow();
    return group(tr("Advanced stuff"), page);
}

QWidget* TTableForm::gridPage() {
    PaintBox->setFixedSize(300, 200);
    auto* page = new QVBoxLayout;
    page->addWidget(new QLabel(tr("Click and Drag to span cells.")));
    page->addWidget(PaintBox);
    page->addStretch();
    return group(tr("Really advanced stuff"), page);
}

// OK, Cancel and closing the window all come through here, so the place is saved whichever way the
// dialog ends. A failed write is reported but does not keep the dialog open.
void TTableForm::done(int result) {
    try {
        IniEdit settings(settingsPath_);
        settings.writeInteger(section, offsetY, y());
        settings.writeInteger(section, offsetX, x());
        settings.commit();
    } catch (const IniWriteError& error) {
        asker_.error(QString::fromUtf8(error.what()));
    }
    QDialog::done(result);
}

void TTableForm::NextButtonClick() {
    if (Notebook1->currentIndex() == 0) {
        Notebook1->setCurrentIndex(1);
        PreviousButton->setEnabled(true);
    } else if (Notebook1->currentIndex() == 1) {
        // The grid is renumbered each time this page is entered from the one before, so going back
        // and forth drops the merged cells.
        takeCounts();
        Notebook1->setCurrentIndex(2);
        NextButton->setEnabled(false);
    }
}

void TTableForm::PreviousButtonClick() {
    if (Notebook1->currentIndex() == 1) {
        Notebook1->setCurrentIndex(0);
        PreviousButton->setEnabled(false);
    } else if (Notebook1->currentIndex() == 2) {
        Notebook1->setCurrentIndex(1);
        NextButton->setEnabled(true);
    }
}

void TTableForm::countEditExit(QLineEdit& edit, int limit) {
    // An empty box counts as 0 and becomes "1"; a number too large even for an int is above the
    // limit and becomes the limit, such as 20 for rows. setText does not raise editingFinished, so
    // the correction does not call this method again.
    const int count = countOfDigits(edit.text());
    if (count < 1)
        edit.setText(QStringLiteral("1"));
    else if (count > limit)
        edit.setText(QString::number(limit));
    grid_.renumber(grid_.rows(), grid_.columns());
    PaintBox->update();
}

void TTableForm::takeCounts() {
    grid_.renumber(countOfDigits(RowEdit->text()), countOfDigits(ColumnEdit->text()));
    PaintBox->update();
}

// Told by the grid picture after a merge. The message comes once for each row removed, and not at
// all for 0. The box then takes the smaller count, so that the next takeCounts does not bring the
// removed rows back: 3 rows with the top two merged across leave "2".
void TTableForm::showRemovedRows(int removed) {
    for (int i = 0; i < removed; ++i)
        asker_.inform(tr("No Differences were found."));
    RowEdit->setText(QString::number(grid_.rows()));
}

// Reads the controls afresh on each call, so Preview and OK each see the current state. With
// "Centered" on, neither branch applies and the placement keeps the value TableChoices starts
// with.
TableChoices TTableForm::choices() const {
    TableChoices chosen;
    if (WhereItStandsRadio->isChecked())
        chosen.placement = TableChoices::Placement::WhereItStands;
    else if (AlignedRadio->isChecked())
        chosen.placement =
            LeftRadio->isChecked() ? TableChoices::Placement::Left : TableChoices::Placement::Right;
    if (CaptionBox->isChecked())
        chosen.caption =
            TopRadio->isChecked() ? TableChoices::Caption::Top : TableChoices::Caption::Bottom;
    if (BorderBox->isChecked())
        chosen.border = BorderList->currentIndex() + 1;
    else
        chosen.border.reset();
    // The width is passed as its two digits, not as a number: "9" and "0" in the lists give the
    // pair 9, 0.
    if (NarrowBox->isChecked())
        chosen.width = std::pair{TensList->currentIndex() + 1, UnitsList->currentIndex()};
    else
        chosen.width.reset();
    // The padding goes on as typed; only digits are let in, but the text may be empty, as no count
    // check is made here.
    if (CellPaddingBox->isChecked())
        chosen.cellPadding = CellPaddingEdit->text();
    return chosen;
}

// Returns an empty string after warning the user, so a caller need only stop. The message names
// inside(), as path() is empty in this case.
QString TTableForm::previewFolder() {
    const QString folder = temporaries_.path();
    if (folder.isEmpty())
        asker_.message(MessageKind::Warning,
                       tr("Failed to find %1. Preview will not function.")
                           .arg(QDir::toNativeSeparators(temporaries_.inside())),
                       Buttons::Ok);
    return folder;
}

void TTableForm::PreviewButtonClick() {
    const QString folder = previewFolder();
    if (folder.isEmpty())
        return;
    const QString previewFile = folder + QStringLiteral("/TABLE.HTM");
    // The lines are joined with CR LF, and the last one gets its own, as join puts the separator
    // only between lines.
    const QByteArray page =
        tableLines(choices(), grid_, true).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // A write that takes fewer bytes than the page has counts as failed, so a page cut short is
    // not shown: test_ is called only after a complete save.
    const SaveResult saved = saveWithBackup(previewFile, {}, [&page](QIODevice& file, QString&) {
        return file.write(page) == page.size();
    });
    if (!saved.ok) {
        asker_.error(saved.errorText);
        return;
    }
    test_(previewFile);
}

} // namespace korvel
