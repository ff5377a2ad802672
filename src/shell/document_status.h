/// @file The status bar fields of the active document window: the caret's line and column, the
/// page's encoding and its line breaks.
#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace korvel {

class TEditForm;

/// Three fields at the right of the main window's status bar, beside its notes; hidden while no
/// document window is active.
class DocumentStatus : public QObject {
    Q_OBJECT
public:
    explicit DocumentStatus(QStatusBar& bar);

    /// Shows what form holds now; null hides the fields.
    void show(const TEditForm* form);

private:
    QLabel* CaretPlace;
    QLabel* Encoding;
    QLabel* LineBreaks;
};

} // namespace korvel
