/// @file "Assembly Assistent": the project's assembly definitions, and the runs that build
/// their pages.
#pragma once

#include <QDialog>

#include "projects/assembly_definitions.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace korvel {

class ProjectHost;

/// Shows one assembly definition of the current project at a time: choosing another stores
/// the one shown, New and Rename list names at once, OK stores the one shown. Run builds the
/// page from the fields as they stand and records it in the project; "Run and Test" then shows
/// it in the browsers.
class TMakeForm : public QDialog {
    Q_OBJECT
public:
    explicit TMakeForm(ProjectHost& host, QWidget* parent = nullptr);

    /// OK: stores the definition shown when its target passes the check, then ends the
    /// dialog whatever happened.
    void accept() override;

    void NewButtonClick();
    void RenameButtonClick();
    /// Run, or "Run and Test" when sender is that button.
    void RunButtonClick(QObject* sender);
    /// The target's "Project File": a page of the project as the target.
    void SelectProject1Click();
    /// The file dialog for the header or the tail field.
    void EditSectionClick(QLineEdit* field);
    void DirectoryEditClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComboBox1Change(int index);
    void SaveDefinitions();
    void BitBtn1Click();
    /// The target check on the field: false, after the error, with the field reset.
    bool TargetEditCheck();
    AssemblyDefinition fields() const;
    void showFields(const AssemblyDefinition& definition);
    /// Reports why name cannot name a definition; false then.
    bool acceptableName(const QString& name);

    ProjectHost& host_;
    const QString listPath_;
    /// Where the file dialog starts: the project's HTML directory.
    const QString fileStart_;
    /// The 1-based position in ComboBox1 of the definition shown; 0 for none.
    int shown_ = 0;

    QComboBox* ComboBox1;
    QLineEdit* HeaderEdit;
    QLineEdit* DirectoryEdit;
    QLineEdit* FromEdit;
    QLineEdit* ExtensionEdit;
    QLineEdit* ToEdit;
    QLineEdit* ExtensionEdit2;
    QLineEdit* TailEdit;
    QLineEdit* TargetEdit;
    QMenu* PopupMenu1;
    QPushButton* TestButton;
};

} // namespace korvel
