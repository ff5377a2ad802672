/// @file The one-line prompt: a project or definition name, a folder name, a
/// password.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvel {

/// Asks for one line of text. The caller sets the caption, optionally the
/// password mode, and reads result() after OK. No character is refused, the
/// text is not trimmed and has no length limit.
class TGetStringForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetStringForm(QWidget* parent = nullptr);

    /// Typed characters show as "*"; the field keeps the text itself, so
    /// every way of editing it (keys, mouse, selection, paste) stays in step.
    void setPasswordMode(bool on);
    /// On (the start): OK is enabled only while the field holds text. Off:
    /// OK keeps the state the caller gives it.
    void setTextRequired(bool required);
    void setOkEnabled(bool enabled);

    QString result() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The field is named by the caption, which says what it asks for.
    void changeEvent(QEvent* event) override;

private:
    void Edit1Change();

    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    bool textRequired_ = true;
};

} // namespace korvel
