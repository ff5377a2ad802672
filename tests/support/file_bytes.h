/// @file A file's bytes, whole, for tests that compare files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvel::test {

/// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// Writes bytes as the whole file; false when it cannot.
inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace korvel::test
