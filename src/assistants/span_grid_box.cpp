#include "assistants/span_grid_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvel {

namespace {

QRect asRect(const PixelRect& r, int inset = 0) {
    return QRect(QPoint(r.left + inset, r.top + inset),
                 QPoint(r.right - 1 - inset, r.bottom - 1 - inset));
}

} // namespace

SpanGridBox::SpanGridBox(SpanGrid& grid, GridSelection& selection, std::function<void(int)> merged,
                         QWidget* parent)
    : QWidget(parent)
    , grid_(grid)
    , selection_(selection)
    , merged_(std::move(merged)) {
    setObjectName(QStringLiteral("PaintBox"));
    setMouseTracking(false);
}

void SpanGridBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    selection_.setPictureSize(width(), height());
}

void SpanGridBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor panel = palette().color(QPalette::Window);
    painter.fillRect(rect(), panel);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(panel);
    for (const GridCell& cell : grid_.cells())
        painter.drawRect(asRect(selection_.rectOf(cell)));
    for (const PixelRect& cell : highlighted_)
        painter.fillRect(asRect(cell, 1), Qt::white);
}

void SpanGridBox::press(const QPoint& point) {
    highlighted_ << selection_.press(point.x(), point.y());
    update();
}

void SpanGridBox::mousePressEvent(QMouseEvent* event) {
    press(event->position().toPoint());
}

void SpanGridBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (selection_.beyondSelection(point.x(), point.y()))
        press(point);
}

void SpanGridBox::mouseReleaseEvent(QMouseEvent*) {
    if (!selection_.held())
        return;
    const int removed = selection_.release();
    highlighted_.clear();
    update();
    merged_(removed);
}

} // namespace korvel
