#include "common/forms/screen_centre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvel {

namespace {

/// Moves the form it watches when the form is shown: by then the form has its
/// final size and a screen, and the dialog's own placement has run.
class ScreenCentring final : public QObject {
public:
    explicit ScreenCentring(QWidget& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &form_ && event->type() == QEvent::Show)
            centre();
        return false;
    }

private:
    void centre() {
        QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect outer = form_.frameGeometry();
        outer.moveCenter(screen->availableGeometry().center());
        form_.move(outer.topLeft());
    }

    QWidget& form_;
};

} // namespace

void centreOnScreen(QWidget& form) {
    form.installEventFilter(new ScreenCentring(form));
}

} // namespace korvel
