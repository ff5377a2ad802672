/// @file A memo for tests that counts the undo steps a command would leave.
#pragma once

#include "common/memo/text_memo.h"

namespace korvel::test {

/// Wraps a TextMemo and counts the undo steps its changes would make in a
/// window: each outermost edit group that changed the text is one, and so is
/// each change made outside any group.
class UndoStepMemo final : public Memo {
public:
    explicit UndoStepMemo(const QString& text) : memo_(text) {}

    QString text() const override { return memo_.text(); }
    qsizetype textLength() const override { return memo_.textLength(); }
    QString textRange(qsizetype start, qsizetype length) const override {
        return memo_.textRange(start, length);
    }
    void setText(const QString& text) override {
        noteChange();
        memo_.setText(text);
    }

    qsizetype selStart() const override { return memo_.selStart(); }
    qsizetype selLength() const override { return memo_.selLength(); }
    void setSelection(qsizetype start, qsizetype length) override {
        memo_.setSelection(start, length);
    }
    QString selectedText() const override { return memo_.selectedText(); }
    void replaceSelection(const QString& text) override {
        noteChange();
        memo_.replaceSelection(text);
    }

    bool isModified() const override { return memo_.isModified(); }
    void setModified(bool modified) override { memo_.setModified(modified); }

    void beginEdit() override {
        if (depth_++ == 0)
            groupChanged_ = false;
    }
    void endEdit() override {
        if (--depth_ == 0 && groupChanged_)
            ++undoSteps_;
    }

    int undoSteps() const { return undoSteps_; }
    int openGroups() const { return depth_; }

private:
    void noteChange() {
        if (depth_ > 0)
            groupChanged_ = true;
        else
            ++undoSteps_;
    }

    TextMemo memo_;
    int depth_ = 0;
    bool groupChanged_ = false;
    int undoSteps_ = 0;
};

} // namespace korvel::test
