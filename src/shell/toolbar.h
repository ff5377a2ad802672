/// @file The toolbar across the top of the main window.
#pragma once

#include <QWidget>

#include "shell/program_settings.h"

class QFrame;
class QToolButton;

namespace korvel {

class DecisionKeys;
class TFrameForm;

/// Five sections of speed buttons. The toolbar owns no editing logic: every
/// button calls the handler of the active document window that its menu
/// item calls, with that menu item as Sender.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(TFrameForm& frame);

    /// Shows or hides EditSection, TagSection, UserSection and PreviewSection.
    void showSections(bool visible);
    /// Shows ReplaceSection over EditSection while a replacement waits for a
    /// decision, which the keyboard can then give.
    void showReplaceSection(bool visible);
    /// Shows the icons of the buttons that have one (on), or their captions (off).
    void showIcons(bool on);
    /// Gives the user buttons U1 to U4 the hints of the user tags.
    void showUserTags(const std::array<UserTag, 4>& tags);
    QToolButton* button(const QString& name) const;

    /// Left click on a user button: its tag around the selection.
    void UserGroupClick(QToolButton* button);
    /// Right mouse button on a user button: the User Defined Tags dialog.
    void UserGroupMouseDown(QToolButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* addSection(const char* name, int left, int width);
    void addButtons(QFrame& section);

    TFrameForm& frame_;
    QFrame* editSection_;
    QFrame* tagSection_;
    QFrame* userSection_;
    QFrame* previewSection_;
    QFrame* replaceSection_;
    DecisionKeys* decisionKeys_;
};

} // namespace korvel
