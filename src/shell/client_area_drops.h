/// @file Files dropped on the main window outside any document window.
#pragma once

#include <QObject>

class QMdiArea;

namespace korvel {

class TFrameForm;

/// Files dropped on the main window beside the document windows (on the
/// empty part of the client area, the toolbar, the status bar): pages and
/// other text files open as documents; internet shortcuts go to the most
/// recently opened document window, as if they were dropped there, and are
/// not taken while no document window is open; other files are refused
/// with a message.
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
