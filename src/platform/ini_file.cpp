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
        if (QFileInfo::exists(path)) {
            return std::nullopt;
        }
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

/// The file as reads see it: what cannot be read reads as empty.
IniText readable(const QString& path) {
    return IniText(readBytes(path).value_or(QByteArray()));
}

/// The file as a write starts from: one that exists but cannot be read would be lost.
IniText editable(const QString& path) {
    std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        throw IniWriteError(path);
    }
    return IniText(std::move(*bytes));
}

/// Replaces the file in one step: the old file stays whole until the new one is on disk.
void replaceFile(const QString& path, const QByteArray& bytes) {
    FileReplacement file(path, FileReplacement::NewFile::Private);
    if (!file.open() || file.device().write(bytes) != bytes.size() || !file.commit()) {
        throw IniWriteError(path);
    }
}

} // namespace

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

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    return readable(path_).value(cleanName(section), cleanName(key)).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return iniInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::readSection(const QString& section) const {
    return readable(path_).keys(cleanName(section));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    for (const auto& [kind, name] :
         {std::pair(IniName::Section, section), std::pair(IniName::Key, key)}) {
        if (!IniText::readsBack(kind, name)) {
            throw IniNameError(path_, kind, name);
        }
    }
    replaceFile(path_, editable(path_).withValue(section, key, oneLine(value)));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section) {
    if (const std::optional<QByteArray> bytes =
            editable(path_).withoutSection(cleanName(section))) {
        replaceFile(path_, *bytes);
    }
}

} // namespace korvel
