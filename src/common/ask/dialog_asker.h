/// @file The Asker that shows the platform's dialogs.
#pragma once

#include <QFileDialog>

#include <memory>

#include "common/ask/asker.h"

class QMessageBox;
class QWidget;

namespace korvel {

/// Shows real modal dialogs over the program's main window.
class DialogAsker final : public Asker {
public:
    /// parent is the window dialogs are centred on; it may change over time.
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(MessageKind kind, const QString& text, Buttons buttons) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;
    bool showForm(QDialog& form) override;

private:
    QWidget* parent_ = nullptr;
};

/// The box DialogAsker::message shows. Its text is plain, never read as markup: a message that
/// quotes what the user typed, such as "Searchstring <b> was not found", shows it as typed.
std::unique_ptr<QMessageBox> messageBox(MessageKind kind, const QString& text, Buttons buttons,
                                        QWidget* parent);

/// What the user answered in box, shown by messageBox with buttons, which ended with result.
Answer boxAnswer(const QMessageBox& box, int result, Buttons buttons);

/// The font the font dialog starts on to show font: named by the style the
/// font engine chose for it, so that the dialog selects that very style
/// ("Book") rather than guessing one ("Oblique") for a font without a name.
QFont fontDialogStart(const QFont& font);

/// "Desc|*.a;*.b|Desc2|*.c" as the platform's name filter list, to be shown
/// with their details hidden: each label is shown as written, and "*.*"
/// lists every file, with or without a dot in its name.
QStringList qtNameFilters(const QString& filter);

/// The file dialog DialogAsker shows for request, to open a file that exists
/// or to name one to save.
std::unique_ptr<QFileDialog> fileDialog(const FileRequest& request, QFileDialog::AcceptMode mode,
                                        QWidget* parent);

} // namespace korvel
