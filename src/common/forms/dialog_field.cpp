#include "common/forms/dialog_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace korvel {

namespace {

/// Keys that move between controls or end the form, and modifiers pressed on their own: they
/// never count as typing into a field.
bool navigationKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

/// Watches one field, whose child it is, and opens its dialog.
class DialogOpener : public QObject {
public:
    DialogOpener(QLineEdit& field, std::function<void()> open)
        : QObject(&field)
        , open_(std::move(open)) {
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool clicked = event->type() == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool typed =
            event->type() == QEvent::KeyPress && !navigationKey(*static_cast<QKeyEvent*>(event));
        if (!clicked && !typed)
            return QObject::eventFilter(watched, event);
        open_();
        return true;
    }

private:
    std::function<void()> open_;
};

} // namespace

void fillThroughDialog(QLineEdit& field, std::function<void()> open) {
    field.setReadOnly(true);
    new DialogOpener(field, std::move(open));
}

} // namespace korvel
