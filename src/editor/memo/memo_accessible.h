/// @file What assistive technology sees of a document window's text.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

class MemoEditor;

/// Installs, once, the accessibility factory for the document window's text
/// control. The component's own answers count characters from the start of
/// the page on every change and every caret move, whoever listens; ours
/// reach any position through the component's line index.
void installMemoAccessibility();

/// Tells assistive technology, while any listens, what happens to the text
/// of editor: each change once it is made, and the caret and selection
/// once they are shown. It learns of a change from the notification sent
/// before it, while what is removed is still there to read, and tells of it
/// when the next change is announced or the text is next shown, when what
/// was inserted is there to read. It holds the change not yet told, and the
/// caret and selection last told.
class MemoAnnouncer {
public:
    explicit MemoAnnouncer(MemoEditor& editor) : editor_(editor) {}

    /// Before a change: the component's modification notification.
    void beforeChange(qsizetype position, int type, qsizetype length);
    /// The text, caret or selection are about to be shown as they now are.
    void updated();
    /// A new document is shown: nothing of the old one is to be told.
    void forget();

private:
    struct Change {
        int offset;
        qsizetype position;
        /// Bytes inserted at position; none for a removal.
        qsizetype inserted;
        QString removed;
    };

    void tellChange();
    int offset(qsizetype byte) const;

    MemoEditor& editor_;
    std::optional<Change> change_;
    int caret_ = -1;
    int selectionStart_ = -1;
    int selectionEnd_ = -1;
};

} // namespace korvel
