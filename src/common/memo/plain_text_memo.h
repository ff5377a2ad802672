/// @file The memo of a document window: a QPlainTextEdit seen through Memo.
#pragma once

#include <QTextCursor>

#include "common/memo/memo.h"

class QPlainTextEdit;
class QTextDocument;

namespace korvel {

/// Speaks the memo's position model (a line break counts two) over a
/// QPlainTextEdit, whose document counts one separator per line break.
class PlainTextMemo final : public Memo {
public:
    explicit PlainTextMemo(QPlainTextEdit& edit);

    QString text() const override;
    qsizetype textLength() const override;
    void setText(const QString& text) override;

    qsizetype selStart() const override;
    qsizetype selLength() const override;
    void setSelection(qsizetype start, qsizetype length) override;
    QString selectedText() const override;
    void replaceSelection(const QString& text) override;

    bool isModified() const override;
    void setModified(bool modified) override;

    void beginEdit() override;
    void endEdit() override;

    /// Position in the document for a memo position, and back.
    int documentPosition(qsizetype memoPosition) const;
    qsizetype memoPosition(int documentPosition) const;

private:
    QTextDocument& document() const;

    QPlainTextEdit& edit_;
    QTextCursor group_;
    int depth_ = 0;
};

/// Every "\r\n" or "\r" of text as "\n", the form a text document takes.
QString withLf(const QString& text);

} // namespace korvel
