/// @file The about box.
#pragma once

#include <QDialog>

class QLabel;

namespace korvel {

/// Borderless box on top of everything; a click on the panel outside its
/// three links closes it.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace korvel
