/*
 * Keeps groups and items of the desktop's application menu as files under the user's data and
 * configuration folders. A group is a directory file that holds its shown name and a menu file
 * that lists its items; an item is a desktop entry in the group's own folder. createGroup returns
 * the group's file name without suffix, and addItem needs that string, not the shown name, to find
 * the folder. Both finish by writing the menu file anew. Nothing is cached: names and items are
 * read back from disk on each call.
 */
#include "platform/desktop_menu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/text_file.h"

namespace korvel {

namespace {

const QString prefix = QStringLiteral("korvel-");
const QString directorySuffix = QStringLiteral(".directory");
const QString entrySuffix = QStringLiteral(".desktop");
const QString entryGroup = QStringLiteral("[Desktop Entry]");

/// How many files of one name a group or an item tries before it gives up.
constexpr int namesTried = 1000;

// An unset variable reads as an empty string, which is not an absolute path, so it takes the
// fallback just as a relative path does. The fallback must begin with "/" because it is appended
// to the home folder.
QString xdgFolder(const char* variable, const QString& fallback) {
    const QString set = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(set) ? set : QDir::homePath() + fallback;
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Reads back what desktopValue writes. A backslash before any other character yields that
// character, so a doubled one becomes single; a lone backslash at the very end is kept.
QString unescaped(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case u's':
            text += u' ';
            break;
        case u'n':
            text += u'\n';
            break;
        case u't':
            text += u'\t';
            break;
        case u'r':
            text += u'\r';
            break;
        default:
            text += value[i];
        }
    }
    return text;
}

/// The Name of a desktop entry or directory file; nothing when it has none.
std::optional<QString> entryName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // A desktop entry may have further groups, such as its actions, with a Name of their
            // own; the flag goes off at their headers so that those are passed over.
            inEntry = line == entryGroup;
            continue;
        }
        // The key must be exactly "Name", so a translated "Name[de]" does not match. The first
        // match wins.
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0 && line.left(equals).trimmed() == u"Name")
            return unescaped(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

/// The file in folder that holds name, or else a free one of the form
/// base, base-2, base-3, ... followed by suffix.
std::optional<QString> fileNamed(const QString& folder, const QString& base, const QString& suffix,
                                 const QString& name) {
    // The pattern also catches longer names: "korvel-Tools*" finds "korvel-Toolset" too. So the
    // Name inside each file decides, and a match is reused, which makes adding the same name twice
    // overwrite one file.
    const QStringList taken = QDir(folder).entryList({base + u'*' + suffix}, QDir::Files);
    for (const QString& file : taken)
        if (entryName(QDir(folder).filePath(file)) == name)
            return file.chopped(suffix.size());
    // With "Tools" and "Tools-2" taken by other names, the result is "Tools-3". A file whose Name
    // can't be read still counts as taken.
    for (int k = 1; k <= namesTried; ++k) {
        const QString candidate = k == 1 ? base : base + u'-' + QString::number(k);
        if (!taken.contains(candidate + suffix))
            return candidate;
    }
    return std::nullopt;
}

bool writeWhole(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray bytes = text.toUtf8();
    return saveWithBackup(path, {},
                          [&bytes](QIODevice& device, QString&) {
                              // A short write counts as a failure, not only an error.
                              return device.write(bytes) == bytes.size();
                          })
        .ok;
}

} // namespace

MenuPlaces MenuPlaces::current() {
    return {xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

// Each run of other characters becomes one "-", and those at the ends go: "C++ & Notes (2)" gives
// "C-Notes-2". Different names can give the same result, which fileNamed settles by numbering.
QString safeFileName(const QString& name) {
    QString safe;
    for (QChar c : name) {
        const bool kept = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_');
        if (kept)
            safe += c;
        else if (!safe.endsWith(u'-'))
            safe += u'-';
    }
    while (safe.startsWith(u'-'))
        safe.remove(0, 1);
    while (safe.endsWith(u'-'))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("item") : safe;
}

// A value must stay on one line, or the rest would be read as another key. Control characters
// without an escape become spaces and can't be recovered by unescaped.
QString desktopValue(const QString& text) {
    QString value;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += isControl(c) ? QChar(u' ') : c;
        }
    }
    return value;
}

// Control characters are refused because desktopValue would turn some of them into spaces and the
// entry would then name another path.
bool isItemPath(const QString& path) {
    return QFileInfo(path).isAbsolute() && std::none_of(path.begin(), path.end(), isControl);
}

// Quotes the path for an Exec key, where "%" starts a field code and must be doubled: /a/50%$x
// becomes "/a/50%%\$x", quotes included.
QString execArgument(const QString& path) {
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += c;
    }
    return u'"' + quoted + u'"';
}

DesktopMenu::DesktopMenu(MenuPlaces places) : places_(std::move(places)) {}

// Lists shown names from every directory file in the folder, whether or not it has the prefix;
// files without a Name are left out.
QStringList DesktopMenu::groups() const {
    const QDir folder(directoryFolder());
    QStringList names;
    for (const QString& file : folder.entryList({u'*' + directorySuffix}, QDir::Files))
        if (std::optional<QString> name = entryName(folder.filePath(file)))
            names << *name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

std::optional<QString> DesktopMenu::createGroup(const QString& name) {
    const std::optional<QString> group =
        fileNamed(directoryFolder(), prefix + safeFileName(name), directorySuffix, name);
    if (!group)
        return std::nullopt;
    const QString entry =
        entryGroup + QStringLiteral("\nType=Directory\nName=") + desktopValue(name) + u'\n';
    if (!writeWhole(directoryFile(*group), entry) || !writeMenu(*group))
        return std::nullopt;
    return group;
}

bool DesktopMenu::addItem(const QString& group, const QString& path, const QString& name) {
    if (!isItemPath(path))
        return false;
    const QFileInfo file(path);
    // Only the last suffix is dropped: "notes.tar.gz" is shown as "notes.tar".
    const QString shown = name.isEmpty() ? file.completeBaseName() : name;
    const std::optional<QString> item =
        fileNamed(itemFolder(group), safeFileName(shown), entrySuffix, shown);
    if (!item)
        return false;
    // Anything but an executable file, including a folder or a path that does not exist, is handed
    // to xdg-open.
    const QString exec = file.isFile() && file.isExecutable()
                             ? execArgument(path)
                             : QStringLiteral("xdg-open ") + execArgument(path);
    // The command is escaped a second time here, as a value: the "\$" from execArgument is written
    // as "\\$", and reading the value undoes that layer before the quoting is interpreted.
    const QString entry = entryGroup + QStringLiteral("\nType=Application\nName=") +
                          desktopValue(shown) + QStringLiteral("\nExec=") + desktopValue(exec) +
                          QStringLiteral("\nTerminal=false\n");
    // The entry has to be on disk before writeMenu runs, since that lists the folder to find the
    // items.
    return writeWhole(itemFolder(group) + u'/' + *item + entrySuffix, entry) && writeMenu(group);
}

QString DesktopMenu::directoryFolder() const {
    return places_.dataHome + QStringLiteral("/desktop-directories");
}

QString DesktopMenu::directoryFile(const QString& group) const {
    return directoryFolder() + u'/' + group + directorySuffix;
}

QString DesktopMenu::itemFolder(const QString& group) const {
    return places_.dataHome + QStringLiteral("/applications/") + group;
}

QString DesktopMenu::menuFile(const QString& group) const {
    return places_.configHome + QStringLiteral("/menus/applications-merged/") + group +
           QStringLiteral(".menu");
}

// The desktop file id of an item in a subfolder of applications/ is the
// folder's name, "-" and the file's name.
bool DesktopMenu::writeMenu(const QString& group) const {
    // Built from the files present now, so an item deleted from the folder drops out at the next
    // write. "Notes.desktop" in group "korvel-Tools" is listed as "korvel-Tools-Notes.desktop"; a
    // group without items gets an empty Include.
    QString includes;
    const QStringList items = QDir(itemFolder(group)).entryList({u'*' + entrySuffix}, QDir::Files);
    for (const QString& item : items)
        includes += QStringLiteral("      <Filename>") + group + u'-' + item +
                    QStringLiteral("</Filename>\n");
    const QString menu =
        QStringLiteral("<!DOCTYPE Menu>\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>") +
        group + QStringLiteral("</Name>\n    <Directory>") + group + directorySuffix +
        QStringLiteral("</Directory>\n    <Include>\n") + includes +
        QStringLiteral("    </Include>\n  </Menu>\n</Menu>\n");
    return writeWhole(menuFile(group), menu);
}

} // namespace korvel
