/// @file The thesaurus library's window: meanings and synonyms of a word.
#pragma once

#include <QDialog>

#include "assistants/wordweb/thesaurus.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

/// Shows the meanings of a word and, for the chosen meaning, its synonyms;
/// the user picks a synonym (or types a word) and presses Replace. Looking
/// up another word is a button away.
class TWordWebForm : public QDialog {
    Q_OBJECT
public:
    TWordWebForm(const Thesaurus& thesaurus, const QString& word, QWidget* parent = nullptr);

    /// The word the user chose.
    QString chosenWord() const;

private:
    void LookUpClick();
    void MeaningListChange();
    void SynonymListChange();

    const Thesaurus& thesaurus_;
    QList<Meaning> meanings_;
    QLineEdit* WordEdit;
    QPushButton* LookUpButton;
    QLabel* NoteLabel;
    QListWidget* MeaningList;
    QListWidget* SynonymList;
    QLineEdit* ChosenEdit;
    QPushButton* ReplaceButton;
    QPushButton* CancelButton;
};

} // namespace korvel
