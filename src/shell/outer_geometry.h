/// @file The main window's place and outer size, frame included.
#pragma once

#include <QObject>
#include <QSize>

#include "shell/program_settings.h"

class QWidget;

namespace korvel {

/// Places a top-level window by its outer edges, as the settings file records
/// them, and keeps its outer size when the window system adds the frame or
/// changes it later (the frame is often known only once the window is shown),
/// so that the size stays the same from start to start.
class OuterGeometry final : public QObject {
public:
    /// Watches window; owned by it.
    explicit OuterGeometry(QWidget& window);

    void place(const WindowPlacement& at);
    /// Top, left, height and width of the window's frame.
    WindowPlacement placement() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize frame() const;

    QWidget& window_;
    QSize frame_; ///< the frame's share of the outer size when last seen
};

} // namespace korvel
