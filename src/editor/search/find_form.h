/// @file The Find and the Find and Replace dialogs.
#pragma once

#include <QDialog>

#include "editor/search/find_and_replace.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace korvel {

/// "Find": the search text, the target files and the options, empty with their defaults each
/// time it opens. The search text is typed, or taken from the texts searched for before; the
/// choices "Regular expression" and "Whole words" start as they were last confirmed.
class TFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindForm(const SearchMemory& memory, QWidget* parent = nullptr);

    /// What the dialog holds; the scope is that of the radio button chosen, in their order.
    FindRequest request() const;

protected:
    enum class Kind { Find, Replace };
    TFindForm(Kind kind, const SearchMemory& memory, QWidget* parent);

private:
    QComboBox* FindEdit;
    QLineEdit* ReplaceEdit = nullptr;
    QRadioButton* ThisFileButton;
    QRadioButton* OpenFilesButton;
    QRadioButton* ProjectFilesButton;
    QCheckBox* CaseSensitiveBox;
    QCheckBox* FromTopBox;
    QCheckBox* PromptBox = nullptr;
    QCheckBox* RegularExpressionBox;
    QCheckBox* WholeWordsBox;
};

/// "Find and Replace": the Find dialog with the replacement text and "Prompt on replace",
/// ticked when it opens.
class TReplaceForm : public TFindForm {
    Q_OBJECT
public:
    explicit TReplaceForm(const SearchMemory& memory, QWidget* parent = nullptr);
};

} // namespace korvel
