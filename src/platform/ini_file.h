/// @file Initialization files read and written key by key, the store of every settings and project
/// file.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

#include "platform/ini_text.h"

namespace korvel {

/// A write or erase that failed. what() is "Unable to write to <full path>" when the file system
/// refused it; a refused name says why after it (IniNameError).
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const QString& path);
    const QString& path() const { return path_; }

protected:
    IniWriteError(const QString& path, const QString& message);

private:
    QString path_;
};

/// A write refused because the file could not read the name back as written: a key holding
/// "=" or opening with ";" or "[", a section name holding "]", a name with surrounding blanks,
/// a line break or NUL. The file is untouched. what() is "Unable to write to <full path>"
/// followed by the reason.
class IniNameError : public IniWriteError {
public:
    using Kind = IniName;
    IniNameError(const QString& path, Kind kind, const QString& name);
    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }

private:
    Kind kind_;
    QString name_;
};

/// One initialization file, addressed by its full path. Every call reads the file afresh;
/// every write replaces it atomically (temporary file beside it + rename), keeping every line
/// it does not own byte for byte. The format, its encodings and where edits go: IniText.
///
/// Names asked for are trimmed of blanks before the lookup. CR, LF and NUL cannot be held by
/// the format: writes store them in values as blanks and refuse them in names. What cannot be
/// read reads as missing.
class IniFile {
public:
    explicit IniFile(QString path);
    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    /// Decimal with optional sign, or hexadecimal after "0x"; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    /// Read as an integer: non-zero is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    /// The section's key names in file order; empty when the section is missing.
    QStringList readSection(const QString& section) const;

    /// Throws IniNameError, before touching the file, for a section or key name that the file
    /// could not read back as written; IniWriteError when the file exists but cannot be read,
    /// or cannot be replaced. The old file is then untouched.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    /// Stored as "0" or "1".
    void writeBool(const QString& section, const QString& key, bool value);
    /// Removes every section of that name with its keys and other lines, keeping its comments;
    /// a missing section succeeds without writing. Throws IniWriteError as the writes do.
    void eraseSection(const QString& section);

private:
    QString path_;
};

} // namespace korvel
