/// @file The Horizontal Rule dialog, which builds an HR tag with attributes.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvel {

/// Size, width, alignment and shading of a rule; tag() builds the HR tag.
class THRForm : public QDialog {
    Q_OBJECT
public:
    explicit THRForm(QWidget* parent = nullptr);

    QString tag() const;

private:
    QCheckBox* SizeBox;
    QLineEdit* SizeEdit;
    QCheckBox* WidthBox;
    QComboBox* TensList;
    QComboBox* UnitsList;
    QCheckBox* AlignBox;
    QComboBox* AlignList;
    QCheckBox* NoShadeBox;
};

} // namespace korvel
