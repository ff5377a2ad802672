/*
 * Gives the edit a validator, its child, that accepts digits and the empty text.
 */
#include "assistants/digit_edit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace korvel {

void acceptDigitsOnly(QLineEdit& edit) {
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
}

} // namespace korvel
