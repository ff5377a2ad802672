/// @file The link dialog: the link text, the address and the optional
/// status-bar message and target frame of a link.
#pragma once

#include <QDialog>

#include "assistants/link_tags.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvel {

/// "Universal Resource Locator". Made for one link, filled, shown modally
/// and read; the open tag comes from linkOpenTag.
class TURLForm : public QDialog {
    Q_OBJECT
public:
    TURLForm(const QString& url, const QString& linkText, const RememberedTarget& target,
             QWidget* parent = nullptr);

    /// The open tag the fields make.
    QString openTag() const;
    QString linkText() const;
    RememberedTarget target() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* NameEdit;
    QLineEdit* URLEdit;
    QLineEdit* DescriptionEdit;
    QCheckBox* TargetCheckBox;
    QComboBox* TargetComboBox;
};

} // namespace korvel
