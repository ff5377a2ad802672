/// @file The one seam through which the program asks the user anything.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QDialog;

namespace korvel {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class Buttons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    /// "Upload anyway" and "Show problems": the site check found problems before an upload.
    UploadAnywayShowProblems
};
enum class Answer { Ok, Cancel, Yes, No, UploadAnyway, ShowProblems };

/// What a file dialog is asked to show. The filter keeps the program's own
/// form: pairs of description and patterns joined by "|".
struct FileRequest {
    QString filter;
    QString initialDirectory;
    QString fileName;
    /// Saving: the extension, without its dot, that a name typed without any
    /// gets when the chosen filter names none of its own ("All Files"); empty
    /// for a dialog that adds no extension.
    QString defaultExtension = {};
};

/// Every message box, file, font and colour dialog, and every modal form of
/// ours goes through an Asker. The program owns one that shows real dialogs;
/// tests install one that answers from a script and records each question.
class Asker {
public:
    virtual ~Asker() = default;

    virtual Answer message(MessageKind kind, const QString& text, Buttons buttons) = 0;
    virtual std::optional<QString> openFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileRequest& request) = 0;
    virtual std::optional<QFont> font(const QFont& initial) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
    /// Show one of our forms modally; true when the user confirmed it.
    virtual bool showForm(QDialog& form) = 0;

    void inform(const QString& text) { message(MessageKind::Information, text, Buttons::Ok); }
    void error(const QString& text) { message(MessageKind::Error, text, Buttons::Ok); }
};

} // namespace korvel
