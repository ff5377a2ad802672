#include "shell/recent/recent_files.h"

#include <optional>

#include "platform/file_stamp.h"
#include "platform/ini_file.h"
#include "shell/program_settings.h"

namespace korvel {

namespace {

/// The longest value a read gives back whole.
constexpr qsizetype longestValue = 1023;

/// The value that reads back as path, or nothing when there is none.
std::optional<QString> storedValue(const QString& path) {
    if (path.contains(u'\r') || path.contains(u'\n') || path.contains(QChar(0)))
        return std::nullopt;
    // Reading trims the value and takes off one pair of matching quotes around it.
    const bool quoted = path.trimmed() != path ||
                        (path.size() >= 2 && (path.front() == u'"' || path.front() == u'\'') &&
                         path.back() == path.front());
    if (path.size() > longestValue)
        return std::nullopt;
    return quoted ? QStringLiteral("\"") + path + QStringLiteral("\"") : path;
}

} // namespace

QString recent::key(int number) {
    return QStringLiteral("Recent") + QString::number(number);
}

void addRecentFile(QStringList& recent, const QString& path, const PathPolicy& paths) {
    recent.removeIf([&](const QString& entry) { return sameFile(entry, path, paths); });
    recent.prepend(path);
    while (recent.size() > recent::capacity)
        recent.removeLast();
}

QStringList readRecentFiles(const IniAccess& file, const PathPolicy& paths) {
    QStringList recent;
    // Oldest first, so that the newer of two names of one file is the one kept.
    for (int number = recent::capacity; number >= 1; --number) {
        const QString path = file.readString(ini::korvel, recent::key(number), QString());
        if (!path.isEmpty())
            addRecentFile(recent, path, paths);
    }
    return recent;
}

void writeRecentFiles(IniAccess& file, const QStringList& recent) {
    QStringList values;
    for (const QString& path : recent)
        if (const std::optional<QString> value = storedValue(path))
            values << *value;
    for (int number = 1; number <= recent::capacity; ++number)
        file.writeString(ini::korvel, recent::key(number), values.value(number - 1));
}

} // namespace korvel
