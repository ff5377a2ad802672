/*
 * Connects mouse and painter to a grid and a selection that it borrows by reference; both must be
 * alive whenever it paints or handles the mouse. Press and drag feed the selection, painting reads
 * cell rectangles back from it, and release ends the drag and reports through the callback.
 */
#include "assistants/span_grid_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvel {

namespace {

/// The pixels of r, less inset on every side.
QRect asRect(const PixelRect& r, int inset = 0) {
    // Right and bottom of a PixelRect lie one past the last pixel, while a QRect built from two
    // points includes both. Left 0, right 10 and inset 1 cover pixels 1 to 8.
    return QRect(QPoint(r.left + inset, r.top + inset),
                 QPoint(r.right - 1 - inset, r.bottom - 1 - inset));
}

bool within(const PixelRect& inner, const PixelRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

SpanGridBox::SpanGridBox(SpanGrid& grid, GridSelection& selection, std::function<void(int)> merged,
                         QWidget* parent)
    : QWidget(parent)
    , grid_(grid)
    , selection_(selection)
    , merged_(std::move(merged)) {
    setObjectName(QStringLiteral("PaintBox"));
    // Without tracking, move events arrive only while a button is down.
    setMouseTracking(false);
}

void SpanGridBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The selection needs the current size to map cells to pixels.
    selection_.setPictureSize(width(), height());
}

void SpanGridBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor panel = palette().color(QPalette::Window);
    painter.fillRect(rect(), panel);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(panel);
    // A cell's outline runs along its own first and last pixels.
    for (const GridCell& cell : grid_.cells())
        painter.drawRect(asRect(selection_.rectOf(cell)).adjusted(0, 0, -1, -1));
    // While the button is down every cell in the selection is highlighted,
    // also those a quick drag passed over.
    if (selection_.held())
        for (const GridCell& cell : grid_.cells())
            if (within(selection_.rectOf(cell), selection_.selection()))
                painter.fillRect(asRect(selection_.rectOf(cell), 1), Qt::white);
}

void SpanGridBox::press(const QPoint& point) {
    selection_.press(point.x(), point.y());
    update();
}

void SpanGridBox::mousePressEvent(QMouseEvent* event) {
    press(event->position().toPoint());
}

void SpanGridBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Leaving the selected area counts as a further press at the new point.
    if (selection_.beyondSelection(point.x(), point.y()))
        press(point);
}

void SpanGridBox::mouseReleaseEvent(QMouseEvent*) {
    // A release without a held selection must not merge or report anything.
    if (!selection_.held())
        return;
    const int removed = selection_.release();
    update();
    merged_(removed);
}

} // namespace korvel
