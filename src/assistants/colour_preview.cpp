/*
 * Converts colours between the program's form and QColor, and paints the preview area; each setter
 * stores its value and asks for a repaint.
 */
#include "assistants/colour_preview.h"

#include <QPainter>

namespace korvel {

QColor asQColor(BgrColour colour) {
    // The lowest byte is red, so 0x0080FF gives red 255, green 128, blue 0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

BgrColour asBgr(const QColor& colour) {
    return BgrColour(colour.red()) | BgrColour(colour.green()) << 8 |
           BgrColour(colour.blue()) << 16;
}

ColourPreview::ColourPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox"));
}

void ColourPreview::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void ColourPreview::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void ColourPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A picture hides the colour, so a colour set meanwhile is kept but not seen.
    if (picture_.isNull())
        painter.fillRect(rect(), colour_);
    else
        painter.drawTiledPixmap(rect(), picture_);
}

} // namespace korvel
