/*
 * Finds a line by stepping over the breaks in a copy of the whole text.
 */
#include "common/memo/memo_place.h"

#include <QString>

#include "common/memo/memo.h"

namespace korvel {

qsizetype memoPlace(const Memo& memo, int line, int column) {
    const QString text = memo.text();
    const QString lineBreak = QStringLiteral("\r\n");
    qsizetype start = 0;
    for (int passed = 1; passed < line; ++passed) {
        const qsizetype next = text.indexOf(lineBreak, start);
        if (next < 0)
            return text.size();
        start = next + 2;
    }
    qsizetype end = text.indexOf(lineBreak, start);
    if (end < 0)
        end = text.size();
    return qMin(start + qMax(column, 1) - 1, end);
}

} // namespace korvel
