/// @file The table assistant's picture of the span grid, merged by click and drag.
#pragma once

#include <QWidget>

#include <functional>

#include "assistants/grid_selection.h"

namespace korvel {

/// Draws the cells of the span grid and lets the mouse select and merge
/// them: the cells of the selection are highlighted in white while the
/// button is down; on release the selection is merged and merged() told how
/// many redundant rows went.
class SpanGridBox : public QWidget {
    Q_OBJECT
public:
    SpanGridBox(SpanGrid& grid, GridSelection& selection, std::function<void(int)> merged,
                QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void press(const QPoint& point);

    SpanGrid& grid_;
    GridSelection& selection_;
    std::function<void(int)> merged_;
};

} // namespace korvel
