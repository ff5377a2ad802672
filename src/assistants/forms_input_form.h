/// @file The Input Field dialog, which builds a form INPUT tag.
#pragma once

#include <QDialog>

#include "assistants/small_tags.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korvel {

/// Shows the fields the chosen type of input field has; tag() builds the
/// INPUT tag from them.
class TFormsInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormsInputForm(QWidget* parent = nullptr);

    QString tag() const;

private:
    InputChoices::Type type() const;
    void TypeClick();

    QList<QRadioButton*> types_;
    QLabel* NameLabel;
    QLineEdit* NameEdit;
    QLineEdit* ValueEdit;
    QLabel* SizeLabel;
    QLineEdit* SizeEdit;
    QLabel* ByLabel;
    QLineEdit* SizeByEdit;
    QLabel* MaxLengthLabel;
    QLineEdit* MaxLengthEdit;
    QCheckBox* CheckedBox;
};

} // namespace korvel
