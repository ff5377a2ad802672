/// @file Bytes to and from another program, in both directions at once.
#pragma once

#include <QByteArray>
#include <QObject>

namespace korvel {

/// The two ends of a conversation with another program as this program holds them: what is
/// sent goes out in order, what comes in is handed on as it arrives, in pieces of any size.
class BytePipe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Queues bytes for the other program; sent as it takes them, in order.
    virtual void send(const QByteArray& bytes) = 0;

signals:
    void received(const QByteArray& bytes);
    /// The other program went away or closed its end: nothing more comes or goes. Once.
    void closed();
};

} // namespace korvel
