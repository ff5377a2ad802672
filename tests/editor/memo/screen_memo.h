/// @file A document window's text control with its memo, for tests.
#pragma once

#include "editor/memo/memo_editor.h"
#include "editor/memo/scintilla_memo.h"

namespace korvel::test {

/// The text control of a document window holding a text, with nothing to
/// undo and nothing modified, and the memo commands work on.
struct ScreenMemo {
    MemoEditor editor;
    ScintillaMemo memo{editor};

    explicit ScreenMemo(const QString& text) {
        memo.setText(text);
        editor.send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        memo.setModified(false);
    }

    /// Undoes every step there is and returns how many there were.
    int undoAll() {
        int steps = 0;
        while (editor.isUndoAvailable() && steps < 1000) {
            editor.undo();
            ++steps;
        }
        return steps;
    }
};

} // namespace korvel::test
