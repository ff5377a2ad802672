/// @file What the Find and Replace dialogs remember between commands and between sessions.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

class IniAccess;

/// The texts last searched for, newest first, and the choices "Regular expression" and
/// "Whole words" as they were last confirmed. Kept in [Korvel] of the settings file.
struct SearchMemory {
    static constexpr int historySize = 20;

    QStringList history;
    bool regularExpression = false;
    bool wholeWords = false;

    /// Puts text at the front of the history, once; beyond historySize the oldest falls off.
    /// An empty text is not kept.
    void remember(const QString& text);

    bool operator==(const SearchMemory&) const = default;
};

/// Reads the memory from [Korvel]: RegularExpression, WholeWords and FindHistory1,
/// FindHistory2, ... up to the first that is missing or empty.
SearchMemory readSearchMemory(const IniAccess& file);

/// Writes the memory to [Korvel]. Each text is quoted, so that its blanks stay; a text the file
/// cannot hold (a line break or NUL, or too long to read back) is left out. Throws IniWriteError
/// as the file's writes do.
void writeSearchMemory(IniAccess& file, const SearchMemory& memory);

} // namespace korvel
