/*
 * Wraps a memo's selection in HTML list tags, or puts an empty list at the caret when nothing is
 * selected. Numbered and bulleted lists share one routine and differ only in their tags, while the
 * definition list splits the selection at its first line break. The new text is built as one
 * string and goes in with a single replaceSelection. Where the caret has to end inside the list,
 * it is set afterwards, counted from the selection start that was read beforehand.
 */
#include "editor/tags/list_commands.h"

#include <QStringView>

#include "common/memo/memo.h"

namespace korvel {

namespace {

/// Line breaks "\r\n" of text, counted by their line feeds.
qsizetype lineBreakCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', lf + 1)) {
        if (lf > 0 && text[lf - 1] == u'\r')
            ++count;
    }
    return count;
}

/// openTag, the selected lines each starting with "<LI>", and closeTag on a
/// line of its own. A selection ending with a line break gets one more, empty
/// item after it. Built in one pass so that long selections stay linear.
QString itemList(QStringView selection, QStringView openTag, QStringView closeTag) {
    static constexpr QStringView item = u"<LI>";
    static constexpr QStringView lineBreak = u"\r\n";
    QString list;
    // Exactly the final length, so the appends need no regrowth: "a", CR LF, "b" between OL tags
    // takes 4 + 4 + 5 + 2 * 4 + 2 * 2 = 25 characters.
    list.reserve(openTag.size() + selection.size() + closeTag.size() +
                 (lineBreakCount(selection) + 1) * item.size() + 2 * lineBreak.size());
    list += openTag;
    list += lineBreak;
    list += item;
    qsizetype lineStart = 0;
    for (qsizetype lf = selection.indexOf(u'\n'); lf >= 0; lf = selection.indexOf(u'\n', lf + 1)) {
        // A line feed without its CR starts no item, the same rule by which lineBreakCount sized
        // the buffer.
        if (lf == 0 || selection[lf - 1] != u'\r')
            continue;
        list += selection.sliced(lineStart, lf + 1 - lineStart);
        list += item;
        lineStart = lf + 1;
    }
    list += selection.sliced(lineStart);
    list += lineBreak;
    list += closeTag;
    return list;
}

void insertItemList(Memo& memo, const QString& openTag, const QString& closeTag) {
    MemoEdit edit(memo);
    if (memo.selLength() > 0) {
        memo.replaceSelection(itemList(memo.selectedText(), openTag, closeTag));
        return;
    }
    // Read first, since the replacement moves the selection.
    const qsizetype start = memo.selStart();
    const QString upToItem = openTag + QStringLiteral("\r\n<LI>");
    memo.replaceSelection(upToItem + QStringLiteral("\r\n") + closeTag);
    memo.setCaret(start + upToItem.size());
}

} // namespace

void insertListItem(Memo& memo) {
    MemoEdit edit(memo);
    memo.replaceSelection(QStringLiteral("<LI>"));
}

void insertNumberedList(Memo& memo) {
    insertItemList(memo, QStringLiteral("<OL>"), QStringLiteral("</OL>"));
}

void insertBulletedList(Memo& memo) {
    insertItemList(memo, QStringLiteral("<UL>"), QStringLiteral("</UL>"));
}

void insertDefinitionList(Memo& memo) {
    const QString term = QStringLiteral("<DL><DT>");
    const QString definition = QStringLiteral("\r\n<DD>");
    const QString end = QStringLiteral("\r\n</DL>");
    MemoEdit edit(memo);
    const qsizetype start = memo.selStart();
    if (memo.selLength() <= 0) {
        memo.replaceSelection(term + definition + end);
        memo.setCaret(start + term.size());
        return;
    }
    const QString selection = memo.selectedText();
    const qsizetype firstBreak = selection.indexOf(u"\r\n");
    if (firstBreak < 0) {
        memo.replaceSelection(term + selection + definition + end);
        memo.setCaret(start + term.size() + selection.size() + definition.size());
        return;
    }
    // Skips CR and LF, so the break stays with the term: for "a", CR LF, "b" firstBreak is 1 and
    // the definition starts at 3.
    const qsizetype secondLine = firstBreak + 2;
    memo.replaceSelection(term + selection.first(secondLine) + QStringLiteral("<DD>") +
                          selection.sliced(secondLine) + end);
}

} // namespace korvel
