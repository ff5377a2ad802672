/*
 * Carries out reads, writes and erases on initialization files, addressed by section and key. The
 * IniAccess operations clean or check the names, then hand a lambda to the virtual read() or
 * change(), which decides what text it works on. For IniFile that text is loaded from disk on each
 * call, and change() writes it back only when the lambda returns true. The editing itself is left
 * to IniText. Missing and unreadable files are told apart on loading, so that a write may create
 * the one but does not overwrite the other.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

#include "platform/file_replacement.h"

namespace korvel {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

/// CR and LF would start a new line of the file, and a NUL byte would make the line unreadable:
/// they are stored as blanks.
QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            c = u' ';
        }
    }
    return text;
}

/// A section or key name as the file would hold it: on one line, without surrounding blanks.
QString cleanName(const QString& name) {
    // Line breaks turn into blanks before the trimming, so those at either end go too: "\nMain "
    // gives "Main", while "a\nb" gives "a b".
    QString text = oneLine(name);
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from))) {
        ++from;
    }
    while (to > from && isBlank(text.at(to - 1))) {
        --to;
    }
    return text.mid(from, to - from);
}

/// The file's bytes; empty when it does not exist; nothing when it exists but cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Opening fails for a missing file as well, so existence is what separates a file yet to
        // be created from one that must not be overwritten.
        if (QFileInfo::exists(path)) {
            return std::nullopt;
        }
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    // readAll() returns what it got without reporting an error. Without this check a file read in
    // part would pass for the whole, and the next write would drop the rest.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<IniText> readIniText(const QString& path) {
    std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return IniText(std::move(*bytes));
}

void replaceIniFile(const QString& path, const IniText& text) {
    const QByteArray bytes = text.bytes();
    FileReplacement file(path, FileReplacement::NewFile::Private);
    // The steps stop at the first failure, so commit() is reached only after the full byte count
    // was accepted; a short write counts as a failure.
    if (!file.open() || file.device().write(bytes) != bytes.size() || !file.commit()) {
        throw IniWriteError(path);
    }
}

IniWriteError::IniWriteError(const QString& path)
    : IniWriteError(path, QStringLiteral("Unable to write to %1").arg(path)) {}

IniWriteError::IniWriteError(const QString& path, const QString& message)
    : std::runtime_error(message.toStdString())
    , path_(path) {}

IniNameError::IniNameError(const QString& path, Kind kind, const QString& name)
    : IniWriteError(path,
                    QStringLiteral("Unable to write to %1\n\n").arg(path) +
                        (kind == Kind::Key
                             ? QStringLiteral("The key \"%1\" cannot be stored: a key may not "
                                              "hold \"=\", a line break or a NUL character, "
                                              "begin with \";\" or \"[\", or begin or end with "
                                              "a blank.")
                             : QStringLiteral("The section \"%1\" cannot be stored: a section "
                                              "name may not hold \"]\", a line break or a NUL "
                                              "character, or begin or end with a blank."))
                            .arg(name))
    , kind_(kind)
    , name_(name) {}

IniAccess::IniAccess(QString path) : path_(std::move(path)) {}

QString IniAccess::readString(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    std::optional<QString> value;
    read([&](const IniText& text) { value = text.value(cleanName(section), cleanName(key)); });
    return value.value_or(defaultValue);
}

int IniAccess::readInteger(const QString& section, const QString& key, int defaultValue) const {
    // A missing key gives an empty string, which iniInteger() rejects, so missing and malformed
    // values reach the default the same way.
    return iniInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniAccess::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniAccess::readSection(const QString& section) const {
    QStringList keys;
    read([&](const IniText& text) { keys = text.keys(cleanName(section)); });
    return keys;
}

void IniAccess::writeString(const QString& section, const QString& key, const QString& value) {
    // Both names are checked before change() runs, so a refused name costs no access to the file.
    // When both are bad, the exception names the section.
    for (const auto& [kind, name] :
         {std::pair(IniName::Section, section), std::pair(IniName::Key, key)}) {
        if (!IniText::readsBack(kind, name)) {
            throw IniNameError(path_, kind, name);
        }
    }
    change([&](IniText& text) {
        // The names need no cleaning here, because readsBack() has ruled out surrounding blanks
        // and line breaks; only the value can still hold a line break or NUL.
        text.setValue(section, key, oneLine(value));
        return true;
    });
}

void IniAccess::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniAccess::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniAccess::eraseSection(const QString& section) {
    // An erase trims the name as a lookup does instead of refusing it. The false for a missing
    // section is passed on, so IniFile leaves the disk alone.
    change([&](IniText& text) { return text.eraseSection(cleanName(section)); });
}

void IniFile::read(const std::function<void(const IniText&)>& look) const {
    // What cannot be read reads as empty.
    look(readIniText(path()).value_or(IniText(QByteArray())));
}

void IniFile::change(const std::function<bool(IniText&)>& edit) {
    // A file that exists but cannot be read would be lost.
    std::optional<IniText> text = readIniText(path());
    if (!text) {
        throw IniWriteError(path());
    }
    // A missing file arrives here as an empty text, so the first write creates it.
    if (edit(*text)) {
        replaceIniFile(path(), *text);
    }
}

} // namespace korvel
