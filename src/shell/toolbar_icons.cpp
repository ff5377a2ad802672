/*
 * Maps a toolbar button's object name to an icon name and loads that icon from the desktop theme,
 * with a bundled drawing as fallback. The keys must match the names in the toolbar's button table.
 */
#include "shell/toolbar_icons.h"

#include <QHash>

namespace korvel {

QIcon toolbarIcon(const QString& buttonName) {
    // Names from the freedesktop icon naming specification; our drawings bear the same names.
    static const QHash<QString, QString> names{
        {QStringLiteral("FileButton1"), QStringLiteral("document-open")},
        {QStringLiteral("FileButton2"), QStringLiteral("list-add")},
        {QStringLiteral("CutButton"), QStringLiteral("edit-cut")},
        {QStringLiteral("CopyButton"), QStringLiteral("edit-copy")},
        {QStringLiteral("PasteButton"), QStringLiteral("edit-paste")},
        {QStringLiteral("TestButton"), QStringLiteral("web-browser")},
        {QStringLiteral("FTPButton"), QStringLiteral("document-send")},
        {QStringLiteral("PreviewButton"), QStringLiteral("document-print-preview")}};
    const QString name = names.value(buttonName);
    // Buttons without an entry get a null icon, on which the toolbar falls back to the caption.
    if (name.isEmpty())
        return {};
    // For CutButton the theme is asked for "edit-cut", and the fallback is the resource
    // ":/toolbar/edit-cut.svg".
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/toolbar/%1.svg").arg(name)));
}

} // namespace korvel
