/// @file The dialog that redefines one user tag.
#pragma once

#include <QDialog>

#include "shell/program_settings.h"

class QLineEdit;

namespace korvel {

/// "User Defined Tags": the hint, open tag and close tag of one user button.
/// It remembers the name of the button it was opened for.
class TUserDefForm : public QDialog {
    Q_OBJECT
public:
    TUserDefForm(const QString& buttonName, const UserTag& tag, QWidget* parent = nullptr);

    const QString& buttonName() const { return buttonName_; }
    /// The tag as the edits hold it, untrimmed.
    UserTag tag() const;

private:
    QString buttonName_;
    QLineEdit* HintEdit;
    QLineEdit* OpenTagEdit;
    QLineEdit* CloseTagEdit;
};

} // namespace korvel
