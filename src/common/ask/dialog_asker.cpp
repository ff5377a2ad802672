#include "common/ask/dialog_asker.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace korvel {

namespace {

/// One filter of a file dialog as the program writes it: "Label|*.a;*.b".
struct NamedPatterns {
    QString label;
    QStringList patterns;
};

QList<NamedPatterns> filterPairs(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QList<NamedPatterns> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        pairs.append({parts.at(i), patterns});
    }
    return pairs;
}

} // namespace

QStringList qtNameFilters(const QString& filter) {
    QStringList filters;
    for (NamedPatterns pair : filterPairs(filter)) {
        // All files, also those whose names hold no dot, as most do here.
        pair.patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")),
                                       QStringLiteral("*"));
        // The dialog shows the label alone: it names its patterns itself.
        filters << pair.label + QStringLiteral(" (") + pair.patterns.join(u' ') + u')';
    }
    return filters;
}

namespace {

QString titleOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QObject::tr("Information");
    case MessageKind::Warning:
        return QObject::tr("Warning");
    case MessageKind::Error:
        return QObject::tr("Error");
    case MessageKind::Confirmation:
        return QObject::tr("Confirm");
    }
    return {};
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::UploadAnywayShowProblems:
        break; // buttons of their own
    }
    return QMessageBox::NoButton;
}

/// The answer a button of our own stands for.
const char* const answerProperty = "korvelAnswer";

// Codes not listed count as Ok. A box with OK as its only button also ends with that code when
// closed by Escape.
Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

QString startPath(const FileRequest& request) {
    if (request.fileName.isEmpty())
        return request.initialDirectory;
    // An absolute name wins over the initial directory. Otherwise "a.htm" with "/home/ann" starts
    // at "/home/ann/a.htm".
    if (QFileInfo(request.fileName).isAbsolute() || request.initialDirectory.isEmpty())
        return request.fileName;
    return request.initialDirectory + u'/' + request.fileName;
}

/// Makes box wide enough for a window manager to show its caption whole: centred in a bold
/// title font, with the window's icon and three buttons to either side, each about as wide as
/// a line is high.
void keepRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont title = box.font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int room = metrics.horizontalAdvance(box.windowTitle()) + 2 * 4 * metrics.height();
    grid->addItem(new QSpacerItem(room, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> messageBox(MessageKind kind, const QString& text, Buttons buttons,
                                        QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(iconOf(kind), titleOf(kind), text, buttonsOf(buttons),
                                             parent);
    box->setTextFormat(Qt::PlainText);
    keepRoomForCaption(*box);
    if (buttons == Buttons::UploadAnywayShowProblems) {
        QPushButton* upload =
            box->addButton(QObject::tr("&Upload anyway"), QMessageBox::AcceptRole);
        upload->setProperty(answerProperty, int(Answer::UploadAnyway));
        QPushButton* show = box->addButton(QObject::tr("&Show problems"), QMessageBox::RejectRole);
        show->setProperty(answerProperty, int(Answer::ShowProblems));
        // Enter and Escape both keep the files where they are.
        box->setDefaultButton(show);
        box->setEscapeButton(show);
    }
    if (buttons == Buttons::YesNoCancel)
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons == Buttons::YesNo)
        box->setEscapeButton(QMessageBox::No);
    return box;
}

Answer boxAnswer(const QMessageBox& box, int result, Buttons buttons) {
    if (const QAbstractButton* clicked = box.clickedButton();
        clicked && clicked->property(answerProperty).isValid())
        return Answer(clicked->property(answerProperty).toInt());
    // The close box of a box with buttons of its own is its escape button.
    if (buttons == Buttons::UploadAnywayShowProblems)
        return Answer::ShowProblems;
    return answerOf(result);
}

Answer DialogAsker::message(MessageKind kind, const QString& text, Buttons buttons) {
    const std::unique_ptr<QMessageBox> box = messageBox(kind, text, buttons, parent_);
    const int result = box->exec();
    return boxAnswer(*box, result, buttons);
}

namespace {

/// A file dialog that gives a name typed without any extension the one its
/// chosen filter names ("Text Files" gives ".txt"), or the default extension
/// where the filter names none of its own ("All Files"), as desktop file
/// dialogs do. The name is completed before the dialog asks whether to
/// replace a file of that name.
class NamingFileDialog final : public QFileDialog {
public:
    NamingFileDialog(QWidget* parent, const FileRequest& request)
        : QFileDialog(parent, QString(), startPath(request))
        , defaultExtension_(request.defaultExtension)
        , filters_(filterPairs(request.filter)) {}

protected:
    void accept() override {
        if (!defaultExtension_.isEmpty())
            setDefaultSuffix(extensionOfChosenFilter());
        QFileDialog::accept();
    }

private:
    QString extensionOfChosenFilter() const {
        static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.(\\w+)$"));
        // The chosen filter as the dialog reports it: whole, or its label alone
        // while the details are hidden.
        const QString chosen = selectedNameFilter();
        qsizetype at = nameFilters().indexOf(chosen);
        for (qsizetype i = 0; at < 0 && i < filters_.size(); ++i)
            if (filters_.at(i).label == chosen)
                at = i;
        const QStringList patterns = at < 0 ? QStringList() : filters_.at(at).patterns;
        const QRegularExpressionMatch named = oneExtension.match(patterns.value(0));
        return named.hasMatch() ? named.captured(1) : defaultExtension_;
    }

    const QString defaultExtension_;
    const QList<NamedPatterns> filters_;
};

} // namespace

std::unique_ptr<QFileDialog> fileDialog(const FileRequest& request, QFileDialog::AcceptMode mode,
                                        QWidget* parent) {
    std::unique_ptr<QFileDialog> dialog = std::make_unique<NamingFileDialog>(parent, request);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(qtNameFilters(request.filter));
    return dialog;
}

namespace {

std::optional<QString> chosenIn(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

std::optional<QString> DialogAsker::openFileName(const FileRequest& request) {
    return chosenIn(*fileDialog(request, QFileDialog::AcceptOpen, parent_));
}

std::optional<QString> DialogAsker::saveFileName(const FileRequest& request) {
    return chosenIn(*fileDialog(request, QFileDialog::AcceptSave, parent_));
}

QFont fontDialogStart(const QFont& font) {
    QFont start = font;
    start.setStyleName(QFontInfo(font).styleName());
    return start;
}

std::optional<QFont> DialogAsker::font(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fontDialogStart(initial), parent_);
    // On cancel getFont returns the font it started with, so only this flag tells a cancel from
    // choosing the same font again.
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> DialogAsker::colour(const QColor& initial) {
    const QColor colour = QColorDialog::getColor(initial, parent_);
    // An invalid colour is how QColorDialog reports a cancel.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

bool DialogAsker::showForm(QDialog& form) {
    // The form still belongs to the caller, who can read its fields after this returns.
    return form.exec() == QDialog::Accepted;
}

} // namespace korvel
