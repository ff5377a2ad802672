/*
 * Frames and unframes DevTools messages: the NUL that devToolsMessage appends is what the splitter
 * searches for, and an unfinished tail waits in pending_ for later pieces.
 */
#include "browser/preview/devtools_messages.h"

#include <QJsonDocument>

namespace korvel {

QByteArray devToolsMessage(const QJsonObject& message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
}

QList<QJsonObject> DevToolsMessageSplitter::add(const QByteArray& piece) {
    QList<QJsonObject> messages;
    if (overflowed_)
        return messages;
    pending_ += piece;
    qsizetype from = 0;
    for (qsizetype end = pending_.indexOf('\0'); end >= 0; end = pending_.indexOf('\0', from)) {
        const QJsonDocument json = QJsonDocument::fromJson(pending_.sliced(from, end - from));
        if (json.isObject())
            messages << json.object();
        from = end + 1;
    }
    pending_.remove(0, from);
    // Measured after whole messages are cut out, so only the unfinished tail counts.
    if (pending_.size() > messageBound) {
        overflowed_ = true;
        pending_.clear();
    }
    return messages;
}

} // namespace korvel
