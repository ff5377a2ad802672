/// @file Files dropped on the main window outside any document window.
#pragma once

#include <QObject>

class QMdiArea;

namespace korvel {

class TFrameForm;

/// Takes files dropped on the empty part of the client area to the most
/// recently opened document window, as if they were dropped there; with no
/// document window open, nothing is taken.
class ClientAreaDrops : public QObject {
    Q_OBJECT
public:
    ClientAreaDrops(TFrameForm& frame, QMdiArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrameForm& frame_;
};

} // namespace korvel
