/*
 * Converts between the outer size kept in the settings and the inner size Qt resizes by, and
 * corrects the window when its frame changes.
 */
#include "shell/outer_geometry.h"

#include <QEvent>
#include <QWidget>

namespace korvel {

OuterGeometry::OuterGeometry(QWidget& window) : QObject(&window), window_(window) {
    frame_ = frame();
    window.installEventFilter(this);
}

QSize OuterGeometry::frame() const {
    return window_.frameGeometry().size() - window_.size();
}

void OuterGeometry::place(const WindowPlacement& at) {
    frame_ = frame();
    window_.move(at.left, at.top);
    // resize takes the size without the frame: an outer width of 400 with 8 for the frame gives
    // 392.
    window_.resize(QSize(at.width, at.height) - frame_);
}

WindowPlacement OuterGeometry::placement() const {
    const QRect outer = window_.frameGeometry();
    return {outer.top(), outer.left(), outer.height(), outer.width()};
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_ &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        const QSize now = frame();
        if (now != frame_) {
            const QSize outer = window_.size() + frame_;
            // Stored before resize, whose own Resize event comes back here and must find no
            // difference. If the frame grows from 0 to 8 by 30, an outer 400 by 200 becomes an
            // inner 392 by 170.
            frame_ = now;
            window_.resize(outer - now);
        }
    }
    return false;
}

} // namespace korvel
