/*
 * Encodes and decodes the message that carries file names from one start of the editor to another,
 * as compact JSON. The "open" array holds an object with "path" and "line" for each file, and both
 * functions must agree on these keys.
 */
#include "shell/hand_over.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel {

QByteArray handOverRequest(const QList<FileToOpen>& files) {
    QJsonArray list;
    for (const FileToOpen& file : files)
        list.append(
            QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("line"), file.line}});
    return QJsonDocument(QJsonObject{{QStringLiteral("open"), list}})
        .toJson(QJsonDocument::Compact);
}

std::optional<QList<FileToOpen>> filesOfRequest(const QByteArray& request) {
    const QJsonDocument document = QJsonDocument::fromJson(request);
    if (!document.isObject() || !document.object().value(QStringLiteral("open")).isArray())
        return std::nullopt;
    QList<FileToOpen> files;
    for (const QJsonValue& entry : document.object().value(QStringLiteral("open")).toArray()) {
        const QJsonObject file = entry.toObject();
        const QString path = file.value(QStringLiteral("path")).toString();
        // One entry without a path rejects the whole request; an entry that is not an object ends
        // here too.
        if (path.isEmpty())
            return std::nullopt;
        // A missing or non-numeric line becomes 0, and -3 is raised to 0.
        files.append({path, qMax(0, file.value(QStringLiteral("line")).toInt())});
    }
    return files;
}

} // namespace korvel
