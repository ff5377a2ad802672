/// @file A memo held in memory, for work on text that no window shows.
#pragma once

#include "common/memo/memo.h"

namespace korvel {

/// Memo over a plain string kept with CR LF line breaks. Used by the logic
/// tests and wherever text is searched or changed without being shown.
class TextMemo final : public Memo {
public:
    TextMemo() = default;
    explicit TextMemo(const QString& text);

    QString text() const override { return text_; }
    qsizetype textLength() const override { return text_.size(); }
    QString textRange(qsizetype start, qsizetype length) const override;
    void setText(const QString& text) override;

    qsizetype selStart() const override { return start_; }
    qsizetype selLength() const override { return length_; }
    void setSelection(qsizetype start, qsizetype length) override;
    QString selectedText() const override { return text_.mid(start_, length_); }
    void replaceSelection(const QString& text) override;

    bool isModified() const override { return modified_; }
    void setModified(bool modified) override { modified_ = modified; }

    void beginEdit() override {}
    void endEdit() override {}

private:
    qsizetype snapped(qsizetype position) const;

    QString text_;
    qsizetype start_ = 0;
    qsizetype length_ = 0;
    bool modified_ = false;
};

} // namespace korvel
