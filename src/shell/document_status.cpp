/*
 * Shows the caret's place, the encoding and the line breaks of one document window in three
 * labels. The labels start hidden, and show reads the form afresh at each call without keeping it,
 * so it has to be called again after every change and every switch of window.
 */
#include "shell/document_status.h"

#include <QLabel>
#include <QStatusBar>

#include "editor/edit_form.h"

namespace korvel {

namespace {

QString encodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                          : QStringLiteral("Windows-1252");
}

QString lineBreakName(LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::CrLf:
        return QStringLiteral("CR LF");
    case LineBreak::Cr:
        return QStringLiteral("CR");
    case LineBreak::Lf:
        break;
    }
    // Lf leaves the switch for this return, so the function has a result on every path without a
    // default case.
    return QStringLiteral("LF");
}

QLabel* field(QStatusBar& bar, const char* name, const QString& accessibleName) {
    auto* label = new QLabel(&bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setContentsMargins(6, 0, 6, 0);
    bar.addPermanentWidget(label);
    // Adding a label to the bar can show it, so hiding has to come afterwards.
    label->hide();
    return label;
}

} // namespace

DocumentStatus::DocumentStatus(QStatusBar& bar)
    : QObject(&bar)
    , CaretPlace(field(bar, "CaretPlace", tr("Line and column")))
    , Encoding(field(bar, "Encoding", tr("Encoding")))
    , LineBreaks(field(bar, "LineBreaks", tr("Line breaks"))) {}

void DocumentStatus::show(const TEditForm* form) {
    for (QLabel* label : {CaretPlace, Encoding, LineBreaks})
        label->setVisible(form != nullptr);
    if (!form)
        return;
    const TEditForm::CaretPlace place = form->caretPlace();
    CaretPlace->setText(QStringLiteral("Ln %1, Col %2").arg(place.line).arg(place.column));
    Encoding->setText(encodingName(form->textFormat().encoding));
    LineBreaks->setText(lineBreakName(form->textFormat().lineBreak));
}

} // namespace korvel
