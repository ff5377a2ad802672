/// @file Answering the one-line prompt in a test.
#pragma once

#include <QLineEdit>

#include "support/scripted_asker.h"

namespace korvel::test {

/// Expects the one-line prompt with caption and answers it with text.
inline void answerPrompt(ScriptedAsker& asker, const QString& caption, const QString& text) {
    asker.fillForm([caption, text](QDialog& prompt) {
        if (prompt.windowTitle() != caption)
            return false;
        prompt.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
        return true;
    });
}

} // namespace korvel::test
