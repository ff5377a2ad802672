/*
 * Keeps the list of searched texts with its two choices, and moves them to and from the settings
 * file. The history lies under numbered keys and reading ends at the first empty one, so writing
 * numbers without gaps and blanks the key after the last.
 */
#include "editor/search/search_memory.h"

#include "platform/ini_file.h"

namespace korvel {

namespace {

const QString section = QStringLiteral("Korvel");
const QString regularExpressionKey = QStringLiteral("RegularExpression");
const QString wholeWordsKey = QStringLiteral("WholeWords");

/// The longest value the file reads back whole, its two quotes counted.
constexpr qsizetype longestValue = 1023;

QString historyKey(int number) {
    return QStringLiteral("FindHistory") + QString::number(number);
}

// The quotes count, so 1021 characters are the most that pass.
bool storable(const QString& text) {
    return text.size() + 2 <= longestValue && !text.contains(u'\r') && !text.contains(u'\n') &&
           !text.contains(QChar(u'\0'));
}

} // namespace

void SearchMemory::remember(const QString& text) {
    if (text.isEmpty())
        return;
    // Removing first keeps each text once: b remembered in a, b, c gives b, a, c.
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > historySize)
        history.removeLast();
}

SearchMemory readSearchMemory(const IniAccess& file) {
    SearchMemory memory;
    memory.regularExpression = file.readBool(section, regularExpressionKey, false);
    memory.wholeWords = file.readBool(section, wholeWordsKey, false);
    for (int number = 1; number <= SearchMemory::historySize; ++number) {
        const QString text = file.readString(section, historyKey(number), QString());
        if (text.isEmpty())
            break;
        memory.history << text;
    }
    return memory;
}

void writeSearchMemory(IniAccess& file, const SearchMemory& memory) {
    file.writeBool(section, regularExpressionKey, memory.regularExpression);
    file.writeBool(section, wholeWordsKey, memory.wholeWords);
    // Counts the texts written, not those seen, so one left out makes no gap that would end
    // reading early. Three texts written over five blank the fourth key, and the fifth is no
    // longer reached.
    int number = 0;
    for (const QString& text : memory.history)
        if (storable(text) && number < SearchMemory::historySize)
            file.writeString(section, historyKey(++number), u'"' + text + u'"');
    // An older, longer history would read on after the new one.
    if (number < SearchMemory::historySize &&
        !file.readString(section, historyKey(number + 1), QString()).isEmpty())
        file.writeString(section, historyKey(number + 1), QString());
}

} // namespace korvel
