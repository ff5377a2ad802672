/// @file Handing a word to the thesaurus library and taking back the chosen one.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

struct WordWebResult {
    enum class Outcome { NotFound, Cancelled, Chosen };
    Outcome outcome;
    QString word;
};

/// Loads the thesaurus library from the first of directories that holds it,
/// else by name from the system's library path (never from the working
/// directory), shows its window for text over the window with handle window,
/// and unloads it. NotFound when no library with the entry point
/// ShowModalWordWeb could be loaded. The text is passed whole.
WordWebResult runWordWeb(const QString& text, quintptr window, const QStringList& directories);

} // namespace korvel
