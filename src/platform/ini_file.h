/// @file Initialization files, the store of every settings and project file, and their access
/// operations key by key.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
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

/// The access operations of one initialization file, addressed by its full path: reads,
/// writes and erases with the names, values and rules below. IniFile carries out each on the
/// file at once; IniEdit carries them out on one reading of it and puts them on disk together.
///
/// Names asked for are trimmed of blanks before the lookup. CR, LF and NUL cannot be held by
/// the format: writes store them in values as blanks and refuse them in names. What cannot be
/// read reads as missing. The format, its encodings and where edits go: IniText.
class IniAccess {
public:
    explicit IniAccess(QString path);
    virtual ~IniAccess() = default;
    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    /// Decimal with optional sign, or hexadecimal after "0x"; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    /// Read as an integer: non-zero is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    /// The section's key names in file order; empty when the section is missing.
    QStringList readSection(const QString& section) const;

    /// Throws IniNameError, changing nothing, for a section or key name that the file could
    /// not read back as written; IniWriteError when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    /// Stored as "0" or "1".
    void writeBool(const QString& section, const QString& key, bool value);
    /// Removes every section of that name with its keys and other lines, keeping its comments;
    /// a missing section succeeds without a change. Throws IniWriteError as the writes do.
    void eraseSection(const QString& section);

protected:
    /// Hands look the text as reads see it.
    virtual void read(const std::function<void(const IniText&)>& look) const = 0;
    /// Makes a change on the text as writes see it; edit says whether it changed anything.
    virtual void change(const std::function<bool(IniText&)>& edit) = 0;

private:
    QString path_;
};

/// An initialization file read and written key by key: every call reads the file afresh;
/// every write replaces it atomically (temporary file beside it + rename), keeping every line
/// it does not own byte for byte. A file that exists but cannot be read is never written.
class IniFile final : public IniAccess {
public:
    using IniAccess::IniAccess;

protected:
    void read(const std::function<void(const IniText&)>& look) const override;
    void change(const std::function<bool(IniText&)>& edit) override;
};

/// The text of the file at path; empty when it does not exist; nothing when it exists but
/// cannot be read.
std::optional<IniText> readIniText(const QString& path);

/// Puts text in the file's place in one step: the old file stays whole until the new one is
/// on disk. Throws IniWriteError when it cannot.
void replaceIniFile(const QString& path, const IniText& text);

} // namespace korvel
