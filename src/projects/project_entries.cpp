/*
 * Serves a list's filtered entries from the last reading while both path and stamp match.
 */
#include "projects/project_entries.h"

#include "platform/ini_file.h"
#include "projects/root_paths.h"

namespace korvel {

QStringList ProjectEntries::read(const QString& listPath) {
    // Stamped before the reading, so a change during it shows at the next call.
    const std::optional<FileStamp> stamp = fileStamp(listPath);
    if (!stamp || listPath != path_ || stamp != stamp_) {
        entries_ = IniFile(listPath).readSection(QStringLiteral("AllHTML"));
        entries_.removeIf([](const QString& entry) { return !entryStaysInRoot(entry); });
        path_ = listPath;
        stamp_ = stamp;
    }
    return entries_;
}

} // namespace korvel
