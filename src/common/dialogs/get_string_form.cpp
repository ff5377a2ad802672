/*
 * Lets the user type one line and hands it back unaltered through result(). Each change of the
 * text runs Edit1Change, which sets the state of OK from the field while textRequired_ holds;
 * otherwise only setOkEnabled changes it. The form also filters the field's key events and passes
 * its own window title on as the field's accessible name.
 */
#include "common/dialogs/get_string_form.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

#include "common/forms/screen_centre.h"

namespace korvel {

TGetStringForm::TGetStringForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Edit1(new QLineEdit)
    , BitBtn1(new QPushButton(tr("OK")))
    , BitBtn2(new QPushButton(tr("Cancel"))) {
    setObjectName(QStringLiteral("GetStringForm"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without this, QLineEdit would cut the text at its default limit of 32767 characters.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Edit1->installEventFilter(this);
    BitBtn1->setDefault(true);
    // The field starts empty and no textChanged has fired yet, so the first state of OK is set by
    // hand.
    BitBtn1->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    setFixedSize(300, 90);
    centreOnScreen(*this);

    connect(Edit1, &QLineEdit::textChanged, this, &TGetStringForm::Edit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TGetStringForm::setPasswordMode(bool on) {
    Edit1->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    Edit1->setStyleSheet(on ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }")
                            : QString());
}

void TGetStringForm::setTextRequired(bool required) {
    // OK is not updated here: to accept an empty field, a caller turns this off and also calls
    // setOkEnabled(true).
    textRequired_ = required;
}

void TGetStringForm::setOkEnabled(bool enabled) {
    // While text is required, the next edit overrides this state.
    BitBtn1->setEnabled(enabled);
}

QString TGetStringForm::result() const {
    return Edit1->text();
}

void TGetStringForm::Edit1Change() {
    if (textRequired_)
        BitBtn1->setEnabled(!Edit1->text().isEmpty());
}

void TGetStringForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        Edit1->setAccessibleName(windowTitle());
}

bool TGetStringForm::eventFilter(QObject* watched, QEvent* event) {
    // The field has one line: Up and Down move the caret as Left and Right do.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The modifiers are kept so that Shift with Up extends the selection as Shift with
            // Left does. The new event passes through this filter too, but as Left or Right, so it
            // is not translated again.
            QKeyEvent sideways(QEvent::KeyPress,
                               key->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                               key->modifiers());
            QCoreApplication::sendEvent(Edit1, &sideways);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
