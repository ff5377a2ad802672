/// @file DevTools protocol messages as they travel over a pipe: JSON objects, each ended by a
/// NUL byte.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace korvel {

/// The bytes of one message: the object as compact JSON and a NUL byte.
QByteArray devToolsMessage(const QJsonObject& message);

/// Cuts what arrives, in pieces of any size, into whole messages.
class DevToolsMessageSplitter {
public:
    /// The messages that piece completes, in order; a message that is not a JSON object is
    /// left out.
    QList<QJsonObject> add(const QByteArray& piece);
    /// Whether a message grew past messageBound without ending: the peer is not to be trusted.
    bool overflowed() const { return overflowed_; }

    static constexpr qsizetype messageBound = 64 * 1024 * 1024;

private:
    QByteArray pending_;
    bool overflowed_ = false;
};

} // namespace korvel
