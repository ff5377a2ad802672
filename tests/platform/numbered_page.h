/// @file Pages that carry their own version number, so that a whole version can be told from a
/// page cut short or pieced together from two.
#pragma once

#include <QByteArray>

#include <optional>

namespace korvel::test {

/// "version N", a number of lines that depends on N, each naming N, and "end N".
inline QByteArray numberedPage(int version) {
    const QByteArray n = QByteArray::number(version);
    QByteArray page = "version " + n + '\n';
    for (int line = 0; line < 40 + version % 23; ++line)
        page += "<P>line " + QByteArray::number(line) + " of version " + n + " of the page</P>\n";
    return page + "end " + n + '\n';
}

/// The version bytes are a whole numbered page of, or nothing.
inline std::optional<int> versionOf(const QByteArray& bytes) {
    if (!bytes.startsWith("version "))
        return std::nullopt;
    bool ok = false;
    const int version = bytes.mid(8, bytes.indexOf('\n') - 8).toInt(&ok);
    if (!ok || bytes != numberedPage(version))
        return std::nullopt;
    return version;
}

} // namespace korvel::test
