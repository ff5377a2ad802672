/// @file The colour assistant's preview of a page's background.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "assistants/body_tags.h"

namespace korvel {

/// The program's colours as the toolkit's and back.
QColor asQColor(BgrColour colour);
BgrColour asBgr(const QColor& colour);

/// Fills itself with the background colour, or tiles the background picture
/// from its top-left corner when there is one.
class ColourPreview : public QWidget {
    Q_OBJECT
public:
    explicit ColourPreview(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    void setPicture(const QPixmap& picture);
    bool showsPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::white;
    QPixmap picture_;
};

} // namespace korvel
