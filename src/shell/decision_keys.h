/// @file The keyboard of the replace decision.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace korvel {

/// While a replace decision waits, lets the keyboard answer it from anywhere in the main
/// window: each button's Alt+letter presses it, also where a menu of the document window or
/// the memo would take that key, and Tab and Shift+Tab go round the buttons, Enter and Space
/// pressing the one that has the focus. The first button takes the focus when the wait begins
/// and gives it back when the wait ends, so that no key types over the selected match.
class DecisionKeys final : public QObject {
public:
    DecisionKeys(QList<QAbstractButton*> buttons, QObject* parent);

    /// The wait begins (true) or ends (false).
    void setActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* buttonFor(const QKeyEvent& key) const;
    bool isButton(const QObject* watched) const;
    void moveFocus(const QObject* from, int by) const;

    const QList<QAbstractButton*> buttons_;
    QPointer<QWidget> focusBefore_;
    bool active_ = false;
};

} // namespace korvel
