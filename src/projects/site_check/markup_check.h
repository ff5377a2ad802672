/// @file Markup problems of a page as HTML Tidy's library reports them.
#pragma once

#include <QList>
#include <QString>

namespace korvel {

/// One warning or error of Tidy, at its line and column (from 1; 0 where Tidy names none).
struct MarkupMessage {
    int line = 0;
    int column = 0;
    /// "Warning: missing </b> before </p>".
    QString text;

    bool operator==(const MarkupMessage&) const = default;
};

/// Tidy's warnings and errors on text, a page whose line breaks are "\n", in the order Tidy
/// gives them, columns counted in characters (a tab is one). Tidy parses and repairs its own
/// copy of the page, as the tidy program does, and its output is never written. Its
/// informational notes, and the missing ALT of IMG, which the site check reports itself, are
/// left out. Safe to call from several threads at once: each call has a document of its own.
QList<MarkupMessage> markupMessages(const QString& text);

} // namespace korvel
