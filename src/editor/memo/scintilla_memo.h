/// @file The memo of a document window: its text control seen through Memo.
#pragma once

#include "common/memo/memo.h"

namespace korvel {

class MemoEditor;

/// Speaks the memo's position model over the document window's text
/// control. The control keeps every line break as CR LF, so a memo position
/// is the UTF-16 position of the control's text, soft breaks left out.
class ScintillaMemo final : public Memo {
public:
    explicit ScintillaMemo(MemoEditor& editor);

    QString text() const override;
    qsizetype textLength() const override;
    QString textRange(qsizetype start, qsizetype length) const override;
    void setText(const QString& text) override;

    qsizetype selStart() const override;
    qsizetype selLength() const override;
    void setSelection(qsizetype start, qsizetype length) override;
    QString selectedText() const override;
    void replaceSelection(const QString& text) override;
    void replaceRange(qsizetype start, qsizetype length, const QString& text) override;

    bool isModified() const override;
    void setModified(bool modified) override;

    void beginEdit() override;
    void endEdit() override;

private:
    struct Range {
        qsizetype from;
        qsizetype to;
    };

    /// The byte position of a memo position; between CR and LF it moves
    /// before the CR, inside a surrogate pair before the pair, and at a soft
    /// break before it or, with after, after it.
    qsizetype bytePosition(qsizetype position, bool after = false) const;
    /// The bytes of the memo range [start, start + length).
    Range byteRange(qsizetype start, qsizetype length) const;

    MemoEditor& editor_;
    int depth_ = 0;
};

} // namespace korvel
