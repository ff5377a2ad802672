/// @file The Document Settings Assistant, an unfinished dialog whose command is hidden.
#pragma once

#include <QDialog>

#include "assistants/body_tags.h"

namespace korvel {

/// A preview of the page's background and link colours beside fields for
/// search engines, browser choices and colour styles. None of them does
/// anything yet; the dialog's result is not used.
class TDocSettingsForm : public QDialog {
    Q_OBJECT
public:
    TDocSettingsForm(const QString& bodyTag, const QString& title, QWidget* parent = nullptr);
};

} // namespace korvel
