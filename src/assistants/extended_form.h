/// @file The Extended Characters palette: entities of accented letters and signs.
#pragma once

#include <QDialog>

namespace korvel {

/// A panel of character buttons. Releasing a letter button with the left
/// mouse button chooses its entity, with the right button its capital's;
/// the sign buttons answer a left click. The keyboard reaches them too: the
/// arrow keys move between them, Enter or Space chooses as the left button
/// does and Shift+Enter as the right one. A click on the panel beside the
/// buttons closes the palette without a choice.
class TExtendedForm : public QDialog {
    Q_OBJECT
public:
    explicit TExtendedForm(QWidget* parent = nullptr);

    /// The chosen entity, after OK.
    QString entity() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QString& recorded, bool upperCase);

    /// The character buttons in reading order.
    QList<QWidget*> keys_;
    QString recorded_;
    bool upperCase_ = false;
};

} // namespace korvel
