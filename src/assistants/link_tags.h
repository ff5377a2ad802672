/// @file What the link commands write: the link dialog's open tag, anchor
/// names, and the addresses that come from the browser and from internet
/// shortcut files.
#pragma once

#include <QString>

namespace korvel {

/// The link dialog's fields that make the open tag.
struct LinkFields {
    QString url;
    QString description;
    bool targetOn = false;
    QString target;
};

/// What a document window remembers of its links: the target frame last
/// confirmed in the link dialog, and whether it was switched on.
struct RememberedTarget {
    QString target = QStringLiteral("_top");
    bool on = false;
};

/// <A HREF="url">, with a status-bar message for a description and the
/// target frame when it is switched on. Nothing is escaped or trimmed.
QString linkOpenTag(const LinkFields& fields);

/// The name of an anchor on selected text: tags left out, each blank as "_",
/// every other character (line breaks too) kept.
QString anchorName(const QString& selection);

/// What a browser's WWW_GetWindowInfo reply names: the address between the
/// first two double quotes, and the link text between the "[" after them and
/// the next "]".
struct WindowInfo {
    QString url;
    QString linkText;
};
WindowInfo parseWindowInfo(const QString& reply);

/// Whether a dropped file is an internet shortcut: its extension is ".URL"
/// in any case.
bool isInternetShortcut(const QString& path);

/// The address an internet shortcut file holds: the URL key of its
/// [InternetShortcut] section, read as a settings file is (names in any
/// case, either line break). Empty when it holds none.
QString shortcutURL(const QString& path);

} // namespace korvel
