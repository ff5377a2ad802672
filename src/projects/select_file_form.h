/// @file Select From Project: the files of the current project, to open, to
/// remove from the project, or to pick one.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace korvel {

class ProjectHost;

/// The dialog's use, which its caption tells.
enum class SelectUse { Open, Remove, Pick };

/// Lists the entries of [AllHTML] in alphabetical order. OK and a
/// double-click open the chosen entries, remove the chosen one, or pick it.
/// Files dropped onto the dialog from a file manager join the project.
/// Entries that lie outside the root are listed as they stand, reported once,
/// and never opened or picked.
class TSelectFileForm : public QDialog {
    Q_OBJECT
public:
    TSelectFileForm(ProjectHost& host, SelectUse use, QWidget* parent = nullptr);

    /// After OK in the pick use: the chosen entry; empty when none was chosen.
    QString selectedEntry() const;

    /// OK: by the dialog's use, then ends the dialog. Opening with no entry
    /// selected opens the current one, the entry shown above the list.
    void accept() override;
    /// Takes the selected entry out of the project and its list, and closes
    /// the window that shows its file.
    void RemoveFile();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormActivate();
    void ListBoxChange(QListWidgetItem* current);
    void ListBox1DblClick(QListWidgetItem* item);
    void addEntry(const QString& entry);
    QStringList entries() const;
    void open(const QString& entry);

    ProjectHost& host_;
    const SelectUse use_;
    QLineEdit* Edit1;
    QListWidget* ListBox1;
    QComboBox* ComboBox1;
};

} // namespace korvel
