/// @file The table assistant: size, placement, border and merged cells of a new table.
#pragma once

#include <QDialog>

#include <functional>

#include "assistants/grid_selection.h"
#include "assistants/span_grid.h"
#include "assistants/table_lines.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace korvel {

class Asker;
class SpanGridBox;
class TemporaryFolder;

/// Three pages ("This is easy", "Advanced stuff", "Really advanced stuff")
/// that build a table: lines() after OK. Preview writes the table with a
/// title to TABLE.HTM in the program's temporary folder and shows it in the
/// browsers. The dialog's place on the screen is kept in TABLE.INI.
class TTableForm : public QDialog {
    Q_OBJECT
public:
    /// test shows a file in the browsers.
    TTableForm(const QString& editorDirectory, TemporaryFolder& temporaries, Asker& asker,
               std::function<void(const QString&)> test, QWidget* parent = nullptr);

    /// The table's lines, as OK built them.
    const QStringList& lines() const { return lines_; }

    void done(int result) override;

private:
    QWidget* easyPage();
    QWidget* advancedPage();
    QWidget* gridPage();
    void NextButtonClick();
    void PreviousButtonClick();
    void PreviewButtonClick();
    /// Leaving RowEdit or ColumnEdit: an empty box or 0 becomes 1, a value
    /// above limit becomes limit, and the grid is renumbered.
    void countEditExit(QLineEdit& edit, int limit);
    /// The counts of RowEdit and ColumnEdit take effect.
    void takeCounts();
    TableChoices choices() const;
    void showRemovedRows(int removed);
    /// The temporary folder, or nothing after a warning that Preview cannot work without it.
    QString previewFolder();

    TemporaryFolder& temporaries_;
    Asker& asker_;
    std::function<void(const QString&)> test_;
    const QString settingsPath_;
    SpanGrid grid_;
    GridSelection selection_{grid_};
    QStringList lines_;

    QStackedWidget* Notebook1;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* PreviewButton;
    QLineEdit* RowEdit;
    QLineEdit* ColumnEdit;
    QRadioButton* WhereItStandsRadio;
    QRadioButton* CenteredRadio;
    QRadioButton* AlignedRadio;
    QRadioButton* LeftRadio;
    QRadioButton* RightRadio;
    QCheckBox* CaptionBox;
    QRadioButton* TopRadio;
    QRadioButton* BottomRadio;
    QCheckBox* BorderBox;
    QComboBox* BorderList;
    QCheckBox* NarrowBox;
    QComboBox* TensList;
    QComboBox* UnitsList;
    QWidget* PercentLabel;
    QCheckBox* CellPaddingBox;
    QLineEdit* CellPaddingEdit;
    SpanGridBox* PaintBox;
};

} // namespace korvel
