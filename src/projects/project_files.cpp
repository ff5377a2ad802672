#include "projects/project_files.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace korvel {

QString projectListPath(const QString& editorDir, int number) {
    return editorDir + QStringLiteral("/P") + QString::number(number) + QStringLiteral(".INI");
}

std::optional<QString> entryBelowRoot(const QString& path, const QString& root,
                                      const PathPolicy& paths) {
    if (root.isEmpty())
        return std::nullopt;
    const QString folded = paths.fold(path);
    const QString foldedRoot = paths.fold(root);
    const QString prefix = foldedRoot.endsWith(u'/') ? foldedRoot : foldedRoot + u'/';
    if (!folded.startsWith(prefix) || folded.size() == prefix.size())
        return std::nullopt;
    return backslashForm(folded.mid(prefix.size()));
}

void recordProjectEntry(const QString& listPath, const QString& entry) {
    IniFile list(listPath);
    list.writeString(QStringLiteral("AllHTML"), entry, QString());
    list.writeString(QStringLiteral("NewHTML"), entry, QString());
}

} // namespace korvel
