/*
 * Translates between two ways of counting a line break: two characters for callers, one paragraph
 * separator in the Qt document. Positions coming in pass through documentPosition(), those going
 * out through memoPosition(), and text is converted by withLf() and crLfText(). The selection
 * lives in the widget: methods work on a copy of its cursor or a new one and must hand it back
 * with setTextCursor(). The edit depth and group cursor are the only state held here.
 */
#include "common/memo/plain_text_memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace korvel {

QString withLf(const QString& text) {
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    // Pairs go first; otherwise each "\r\n" would turn into two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

namespace {

// A document's raw text with its paragraph separators as "\r\n".
QString crLfText(const QString& raw) {
    const qsizetype breaks = raw.count(QChar::ParagraphSeparator);
    if (breaks == 0)
        return raw;
    // One extra character per break gives the exact size, so the loop below fills the
    // uninitialized buffer completely.
    QString out(raw.size() + breaks, Qt::Uninitialized);
    QChar* w = out.data();
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator) {
            *w++ = u'\r';
            *w++ = u'\n';
        } else {
            *w++ = c;
        }
    }
    return out;
}

} // namespace

PlainTextMemo::PlainTextMemo(QPlainTextEdit& edit) : edit_(edit) {}

QTextDocument& PlainTextMemo::document() const {
    return *edit_.document();
}

int PlainTextMemo::documentPosition(qsizetype memoPosition) const {
    const QTextDocument& doc = document();
    // Block k starts at memo position block(k).position() + k.
    int low = 0;
    int high = doc.blockCount() - 1;
    while (low < high) {
        // Rounds up so that low = mid always advances; with low 0 and high 1, rounding down would
        // repeat mid 0 forever.
        const int mid = low + (high - low + 1) / 2;
        if (doc.findBlockByNumber(mid).position() + qsizetype(mid) <= memoPosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc.findBlockByNumber(low);
    // In "ab\r\ncd" block 1 starts at document position 3, memo position 4. Memo position 5 gives
    // offset 5 - 3 - 1 = 1, document position 4. Memo position 3, between CR and LF, falls in
    // block 0 and is cut to offset 2, before the break. Negative and too large positions land at
    // the text's ends.
    const qsizetype offset = std::max<qsizetype>(memoPosition - block.position() - low, 0);
    return block.position() + int(std::min<qsizetype>(offset, block.length() - 1));
}

qsizetype PlainTextMemo::memoPosition(int documentPosition) const {
    // Each earlier block adds one for its break: document position 4 in "ab\r\ncd" is in block 1,
    // so 5.
    return qsizetype(documentPosition) + document().findBlock(documentPosition).blockNumber();
}

QString PlainTextMemo::text() const {
    // The raw text keeps no-break spaces, which toPlainText() would turn into ordinary ones.
    return crLfText(document().toRawText());
}

qsizetype PlainTextMemo::textLength() const {
    const QTextDocument& doc = document();
    // characterCount() includes a final separator that is not part of the text. For "ab\r\ncd"
    // this is (6 - 1) + (2 - 1) = 6.
    return qsizetype(doc.characterCount() - 1) + (doc.blockCount() - 1);
}

void PlainTextMemo::setText(const QString& text) {
    // Editing through a cursor keeps the undo history, which setPlainText() would clear; the group
    // makes it one step.
    MemoEdit edit(*this);
    QTextCursor cursor(&document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(withLf(text));
    cursor.movePosition(QTextCursor::Start);
    edit_.setTextCursor(cursor);
}

qsizetype PlainTextMemo::selStart() const {
    return memoPosition(edit_.textCursor().selectionStart());
}

qsizetype PlainTextMemo::selLength() const {
    const QTextCursor cursor = edit_.textCursor();
    // Both ends are converted before subtracting, so breaks inside the selection count two.
    return memoPosition(cursor.selectionEnd()) - memoPosition(cursor.selectionStart());
}

void PlainTextMemo::setSelection(qsizetype start, qsizetype length) {
    QTextCursor cursor(&document());
    cursor.setPosition(documentPosition(start));
    // The anchor stays at start and the caret goes to the end; a negative length selects nothing.
    cursor.setPosition(documentPosition(start + std::max<qsizetype>(length, 0)),
                       QTextCursor::KeepAnchor);
    edit_.setTextCursor(cursor);
}

QString PlainTextMemo::selectedText() const {
    return crLfText(edit_.textCursor().selectedText());
}

void PlainTextMemo::replaceSelection(const QString& text) {
    QTextCursor cursor = edit_.textCursor();
    // insertText() removes the selected text first and leaves the cursor after the insertion.
    cursor.insertText(withLf(text));
    edit_.setTextCursor(cursor);
}

bool PlainTextMemo::isModified() const {
    return document().isModified();
}

void PlainTextMemo::setModified(bool modified) {
    document().setModified(modified);
}

void PlainTextMemo::beginEdit() {
    if (depth_++ == 0) {
        // Only the outermost call opens a block, and group_ keeps its cursor so that endEdit()
        // closes the block on the same one.
        group_ = QTextCursor(&document());
        group_.beginEditBlock();
    }
}

void PlainTextMemo::endEdit() {
    // A call without a matching beginEdit() is ignored.
    if (depth_ > 0 && --depth_ == 0)
        group_.endEditBlock();
}

} // namespace korvel
