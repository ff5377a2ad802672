#include "shell/decision_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace korvel {

DecisionKeys::DecisionKeys(QList<QAbstractButton*> buttons, QObject* parent)
    : QObject(parent)
    , buttons_(std::move(buttons)) {
    for (QAbstractButton* button : buttons_)
        button->setFocusPolicy(Qt::TabFocus);
}

void DecisionKeys::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    // The focus within the main window, also while another program is active.
    QWidget* window = buttons_.first()->window();
    if (active) {
        focusBefore_ = window->focusWidget();
        qApp->installEventFilter(this);
        // Shown as keyboard focus, so that a user of the keyboard sees where it went, also when
        // the window becomes active again only after the dialog that started the run.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        buttons_.first()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    qApp->removeEventFilter(this);
    const QWidget* focused = window->focusWidget();
    if (focusBefore_ && (!focused || isButton(focused)))
        focusBefore_->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* DecisionKeys::buttonFor(const QKeyEvent& key) const {
    const QKeySequence typed(key.keyCombination());
    for (QAbstractButton* button : buttons_)
        if (QKeySequence::mnemonic(button->text()) == typed)
            return button;
    return nullptr;
}

bool DecisionKeys::isButton(const QObject* watched) const {
    for (const QAbstractButton* button : buttons_)
        if (button == watched)
            return true;
    return false;
}

void DecisionKeys::moveFocus(const QObject* from, int by) const {
    qsizetype at = 0;
    while (buttons_.at(at) != from)
        ++at;
    const qsizetype count = buttons_.size();
    buttons_.at((at + by + count) % count)
        ->setFocus(by > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool DecisionKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // Keys for the main window only: a dialog opened meanwhile keeps its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != buttons_.first()->window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QAbstractButton* pressed = buttonFor(*key);
    if (!pressed && isButton(watched)) {
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Ctrl+Tab and the like keep their use: the next window.
            if (key->modifiers() & ~Qt::ShiftModifier)
                return false;
            if (event->type() == QEvent::KeyPress)
                moveFocus(
                    watched,
                    key->key() == Qt::Key_Backtab || key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            event->accept();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pressed = static_cast<QAbstractButton*>(watched);
            break;
        default:
            return false;
        }
    }
    if (!pressed)
        return false;
    // Taking the override keeps the key from a menu's shortcut; the key itself then comes here.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        pressed->click();
    return true;
}

} // namespace korvel
