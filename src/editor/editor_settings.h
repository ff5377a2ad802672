/// @file The program-wide settings document windows read and change.
#pragma once

#include <QString>

namespace korvel {

/// One of the four tags of the user buttons U1 to U4.
struct UserTag {
    QString hint;
    QString openTag;
    QString closeTag;

    bool operator==(const UserTag&) const = default;
};

struct EditorOptions {
    QString fontName = QStringLiteral("None");
    int fontSize = 24;
    bool wordWrap = true;
    bool retainOpenFiles = true;
    bool urlDialog = false;
    bool htmToHtml = true;
    bool wordWeb = false;
    /// Pages are coloured as HTML (tags, attributes, strings, comments).
    bool htmlColors = true;
    /// Toolbar buttons whose commands have a well-known icon show it.
    bool toolbarIcons = true;
    /// Tag and attribute names are offered as a tag is typed, and "</" is completed.
    bool tagCompletion = true;
    /// The ">" of a start tag brings its end tag after the caret.
    bool endTags = false;
    /// The tag matching the one at the caret is highlighted.
    bool matchingTag = true;
    bool lineNumbers = true;
    /// Elements that span lines fold, on pages with HTML colours.
    bool folding = true;
    /// Misspelt words of the page's text are underlined.
    bool spellChecking = true;
    /// The name of the dictionary chosen ("en_US"), or "None" for the locale's.
    QString spellingLanguage = QStringLiteral("None");
    /// Upload checks the site first and asks before sending a site with problems.
    bool checkSiteBeforeUpload = true;
};

/// What the assistants leave in the main window for the commands that use it.
struct AssistantResults {
    /// Six hexadecimal digits, blue, green and red.
    QString lastChosenColour = QStringLiteral("FFFFFF");
    QString builtBodyTag;
    QString builtInputTag;
};

} // namespace korvel
