/*
 * Lets the user look up a word, walk through its meanings and synonyms, and settle on a
 * replacement. Control runs as a chain of signals: a lookup fills the meanings and selects the
 * first, that selection fills the synonyms, and selecting a synonym fills the replacement field.
 * The dialog's result is whatever that field holds, so a word typed there counts as much as a
 * picked one.
 */
#include "assistants/wordweb/word_web_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

// The thesaurus is kept by reference and used again for later lookups, so it must outlive the
// dialog.
TWordWebForm::TWordWebForm(const Thesaurus& thesaurus, const QString& word, QWidget* parent)
    : QDialog(parent)
    , thesaurus_(thesaurus)
    , WordEdit(new QLineEdit(word.trimmed()))
    , LookUpButton(new QPushButton(tr("&Look Up")))
    , NoteLabel(new QLabel)
    , MeaningList(new QListWidget)
    , SynonymList(new QListWidget)
    , ChosenEdit(new QLineEdit)
    , ReplaceButton(new QPushButton(tr("&Replace")))
    , CancelButton(new QPushButton(tr("Cancel"))) {
    setObjectName(QStringLiteral("WordWebForm"));
    setWindowTitle(tr("Thesaurus"));
    WordEdit->setObjectName(QStringLiteral("WordEdit"));
    LookUpButton->setObjectName(QStringLiteral("LookUpButton"));
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    MeaningList->setObjectName(QStringLiteral("MeaningList"));
    SynonymList->setObjectName(QStringLiteral("SynonymList"));
    ChosenEdit->setObjectName(QStringLiteral("ChosenEdit"));
    ReplaceButton->setObjectName(QStringLiteral("ReplaceButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    ReplaceButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* lookUp = new QHBoxLayout;
    lookUp->addWidget(new QLabel(tr("Word:")));
    lookUp->addWidget(WordEdit, 1);
    lookUp->addWidget(LookUpButton);
    layout->addLayout(lookUp);
    layout->addWidget(NoteLabel);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tr("Meanings:")), 0, 0);
    lists->addWidget(new QLabel(tr("Synonyms:")), 0, 1);
    lists->addWidget(MeaningList, 1, 0);
    lists->addWidget(SynonymList, 1, 1);
    layout->addLayout(lists, 1);
    auto* replace = new QHBoxLayout;
    replace->addWidget(new QLabel(tr("Replace with:")));
    replace->addWidget(ChosenEdit, 1);
    replace->addWidget(ReplaceButton);
    replace->addWidget(CancelButton);
    layout->addLayout(replace);
    resize(560, 360);

    connect(LookUpButton, &QPushButton::clicked, this, &TWordWebForm::LookUpClick);
    connect(WordEdit, &QLineEdit::returnPressed, this, &TWordWebForm::LookUpClick);
    connect(MeaningList, &QListWidget::currentRowChanged, this, &TWordWebForm::MeaningListChange);
    connect(SynonymList, &QListWidget::currentRowChanged, this, &TWordWebForm::SynonymListChange);
    // The press that starts a double click on another row has already made that row current, and
    // so has put its word in ChosenEdit.
    connect(SynonymList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Blanks alone do not count as a word: the button is enabled only while the trimmed text has
    // something in it.
    connect(ChosenEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { ReplaceButton->setEnabled(!text.trimmed().isEmpty()); });
    connect(ReplaceButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The field starts empty and has sent no textChanged yet, so the button's first state is set
    // by hand.
    ReplaceButton->setEnabled(false);
    // Looks up the initial word. This has to come after the connections, because the synonyms are
    // filled only through MeaningList's signal.
    LookUpClick();
}

// Trimmed in the same way as the check that enables Replace.
QString TWordWebForm::chosenWord() const {
    return ChosenEdit->text().trimmed();
}

void TWordWebForm::LookUpClick() {
    meanings_ = thesaurus_.lookup(WordEdit->text());
    // A closed thesaurus also returns no meanings, so this case is tested first; otherwise missing
    // data would be reported as an unknown word.
    if (!thesaurus_.isOpen())
        NoteLabel->setText(tr("The thesaurus data could not be found."));
    else if (meanings_.isEmpty())
        NoteLabel->setText(tr("\"%1\" is not in the thesaurus.").arg(WordEdit->text().trimmed()));
    else
        NoteLabel->clear();
    // The rows are added in the order of meanings_, and MeaningListChange uses the row number as
    // an index into it. Sorting or filtering the list would show the wrong synonyms.
    MeaningList->clear();
    for (const Meaning& meaning : meanings_)
        MeaningList->addItem(meaning.definition);
    SynonymList->clear();
    if (!meanings_.isEmpty())
        MeaningList->setCurrentRow(0);
}

void TWordWebForm::MeaningListChange() {
    SynonymList->clear();
    // The row is -1 when no meaning is current; the synonym list then stays empty.
    const int row = MeaningList->currentRow();
    if (row >= 0 && row < meanings_.size())
        SynonymList->addItems(meanings_.at(row).synonyms);
}

void TWordWebForm::SynonymListChange() {
    // With no current synonym the field keeps its text, so a word picked earlier survives a new
    // lookup.
    if (const QListWidgetItem* item = SynonymList->currentItem())
        ChosenEdit->setText(wordOf(item->text()));
}

} // namespace korvel
