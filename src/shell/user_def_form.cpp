/*
 * Lets the user edit one UserTag in a fixed-size dialog: the constructor fills three line edits
 * from the tag it is given, and tag() reads them back as they stand. Both buttons only close the
 * dialog with a result code, so tag() returns edited text even after Cancel, and a caller has to
 * check for acceptance first.
 */
#include "shell/user_def_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

// Neither widget gets a parent here. The layout is already installed on the dialog, so addWidget()
// makes the dialog their parent and owner.
QLineEdit* addField(QVBoxLayout& layout, const QString& caption, const char* name,
                    const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    layout.addWidget(label);
    layout.addWidget(edit);
    return edit;
}

} // namespace

TUserDefForm::TUserDefForm(const QString& buttonName, const UserTag& tag, QWidget* parent)
    : QDialog(parent)
    , buttonName_(buttonName) {
    setObjectName(QStringLiteral("UserDefForm"));
    setWindowTitle(QStringLiteral("User Defined Tags"));
    setFixedSize(344, 168);
    centreOnScreen(*this);

    auto* layout = new QVBoxLayout(this);
    HintEdit = addField(*layout, QStringLiteral("Hint:"), "HintEdit", tag.hint);
    OpenTagEdit =
        addField(*layout, QStringLiteral("Tag before block:"), "OpenTagEdit", tag.openTag);
    CloseTagEdit =
        addField(*layout, QStringLiteral("Tag after block:"), "CloseTagEdit", tag.closeTag);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

UserTag TUserDefForm::tag() const {
    return {HintEdit->text(), OpenTagEdit->text(), CloseTagEdit->text()};
}

} // namespace korvel
