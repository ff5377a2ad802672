#include "editor/tags/tag_insertion.h"

#include "common/memo/memo.h"

namespace korvel {

void centerCursor(Memo& memo, const QString& openTag, const QString& closeTag) {
    MemoEdit edit(memo);
    const qsizetype start = memo.selStart();
    const qsizetype length = memo.selLength();

    memo.setCaret(start + length);
    memo.replaceSelection(closeTag);
    const qsizetype afterClose = memo.selStart();

    memo.setCaret(start);
    memo.replaceSelection(openTag);
    if (length <= 0)
        return;
    // Measured in the memo rather than from the tags' lengths, so that a tag
    // whose line breaks the memo rewrites still leaves the caret after it.
    const qsizetype openLength = memo.selStart() - start;
    memo.setCaret(afterClose + openLength);
}

QString derivedCloseTag(const QString& openTag) {
    return QStringLiteral("</") + openTag.mid(1);
}

} // namespace korvel
