/// @file The user's freedesktop menu seen as program groups: each group is a
/// menu directory with a menu file that makes it appear, and its items are
/// desktop entries of its own.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

/// Where the user's menu lives.
struct MenuPlaces {
    QString dataHome;   ///< desktop-directories/ and applications/ are here
    QString configHome; ///< menus/applications-merged/ is here

    /// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under the home folder.
    static MenuPlaces current();
};

/// A name as part of a file name: letters, digits, "-" and "_" kept, every
/// other run of characters (a "/", a ".", a blank, a control character)
/// one "-"; never empty, never "." or "..".
QString safeFileName(const QString& name);

/// A value of a desktop entry as the format writes it: backslashes doubled,
/// line breaks and tabs escaped, other control characters as blanks.
QString desktopValue(const QString& text);

/// Whether a menu item can stand for the file at path: the path is absolute and holds no
/// control character.
bool isItemPath(const QString& path);

/// One argument of an Exec line: in double quotes, with the characters that
/// are special there escaped, and "%" doubled.
QString execArgument(const QString& path);

/// The groups and items this program writes. A group's files are named
/// "korvel-" + the group's safe name (with "-2", "-3", ... where another
/// group took that name), so that no file of another program is touched:
///   <dataHome>/desktop-directories/<group>.directory   the group's name
///   <dataHome>/applications/<group>/<item>.desktop     one per item
///   <configHome>/menus/applications-merged/<group>.menu
class DesktopMenu {
public:
    explicit DesktopMenu(MenuPlaces places);

    /// The names of the user's menu directories, in alphabetical order.
    QStringList groups() const;
    /// The file base of the group named name, made when this program has not
    /// made it yet; nothing when its files cannot be written.
    std::optional<QString> createGroup(const QString& name);
    /// Adds the file at path to the group as an item called name (the file's
    /// name when empty), replacing an item of that name. A program is started
    /// by the item; any other file is opened with the desktop's program for it.
    /// False, writing nothing, for a path no item can stand for (isItemPath).
    bool addItem(const QString& group, const QString& path, const QString& name);

private:
    QString directoryFolder() const;
    QString directoryFile(const QString& group) const;
    QString itemFolder(const QString& group) const;
    QString menuFile(const QString& group) const;
    bool writeMenu(const QString& group) const;

    MenuPlaces places_;
};

} // namespace korvel
