/// @file The about box.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace korvel {

/// Borderless box on top of everything. Its three links show their web
/// pages through visit; a click anywhere else closes it.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    using Visit = std::function<void(QObject* link, const QString& address)>;

    explicit TAboutForm(Visit visit, QWidget* parent = nullptr);

    /// The web page a link line shows (empty for other lines).
    static QString addressOf(const QLabel& line);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Visit visit_;
};

} // namespace korvel
