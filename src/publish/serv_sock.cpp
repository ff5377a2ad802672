/*
 * Runs one listening socket and a fixed table of connection sockets that share a single
 * notification window. The window passes socket events to socketNotification, which finds the slot
 * by descriptor and serial and calls the handler set for that event. Accepted and outgoing
 * connections draw on the same table and take the lowest free slot, where free means that the
 * slot's socket is -1. Slot numbers start at 1 and slots_ at index 0, so 0 can stand for no slot.
 */
#include "publish/serv_sock.h"

#include <QPointer>

#include "publish/notification_window.h"
#include "publish/window_messages.h"

namespace korvel {

TServSock::TServSock(std::shared_ptr<const WinsockLibrary> library, QObject* parent)
    : QObject(parent)
    , window_(new NotificationWindow(
          [this](const SocketNotification& notification) { socketNotification(notification); },
          [this](const WindowMessage& message) {
              // Looked up when a message arrives, so the handler may be set or replaced after
              // construction.
              if (OnApplicationMessage)
                  OnApplicationMessage(message);
          },
          this))
    , library_(std::move(library))
    , listener_(std::make_unique<TStSocket>(window_, library_)) {
    slots_.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i)
        slots_.push_back(std::make_unique<TStSocket>(window_, library_));
}

TServSock::~TServSock() {
    // Deleted before the members go, so notifications still queued are discarded with it and
    // cannot call into a half-destroyed object.
    delete window_;
}

void TServSock::StartWinsock() {
    listener_->StartWinsock();
}

void TServSock::Listen() {
    listener_->Listen(HostName, AddressText, Port);
}

void TServSock::CloseListener() {
    listener_->Close();
}

void TServSock::AcceptWaiting() {
    // Bounded, so that connections arriving as fast as they are taken do not
    // hold the caller.
    for (int taken = 0; taken < kSlots && listener_->Socket() != -1 && accept(); ++taken) {
    }
}

TStSocket* TServSock::slotSocket(int slot) const {
    if (slot < 1 || slot > kSlots)
        return nullptr;
    return slots_[slot - 1].get();
}

int TServSock::Connect(const QString& address, quint16 port) {
    int slot = 1;
    while (slot <= kSlots && slots_[slot - 1]->Socket() != -1)
        ++slot;
    // The search ends at kSlots + 1 when no slot is free.
    if (slot > kSlots)
        return 0;
    TStSocket& socket = *slots_[slot - 1];
    socket.StartWinsock();
    QString addressText = address;
    socket.Open(QString(), addressText, port);
    return slot;
}

void TServSock::CloseSlot(int slot) {
    if (TStSocket* socket = slotSocket(slot))
        socket->Close();
}

int TServSock::SendToSlot(int slot, const char* buffer, int count) {
    TStSocket* socket = slotSocket(slot);
    return socket ? socket->Send(buffer, count) : 0;
}

int TServSock::SendAllToSlot(int slot, const char* buffer, int count) {
    if (!slotSocket(slot))
        return 0;
    // Handlers run inside ProcessMessages and may delete this object; the guard then turns null,
    // and the loop leaves by the exception without touching a member. The caller's buffer has to
    // stay valid until the return, as sending goes on from it between events.
    QPointer<TServSock> alive(this);
    int total = 0;
    while (total < count) {
        // With count 1000 and 600 bytes taken at first, the next attempt offers the 400 bytes from
        // buffer + 600.
        const int taken = SendToSlot(slot, buffer + total, count - total);
        total += taken;
        // A full buffer waits for its FD_WRITE (or any other event) instead
        // of spinning.
        ProcessMessages(taken == 0);
        if (!alive)
            throw ESockError(QStringLiteral("Send error"));
    }
    return total;
}

int TServSock::ReceiveFromSlot(int slot, char* buffer, int size) {
    TStSocket* socket = slotSocket(slot);
    return socket ? socket->Receive(buffer, size) : 0;
}

QByteArray TServSock::ReceiveTextFromSlot(int slot) {
    TStSocket* socket = slotSocket(slot);
    return socket ? socket->ReceiveText() : QByteArray();
}

QString TServSock::LocalAddress() const {
    return listener_->LocalAddress();
}

int TServSock::LocalPort() const {
    return listener_->LocalPort();
}

void TServSock::socketNotification(const SocketNotification& notification) {
    if (notification.event == FD_ACCEPT) {
        // A notification queued by a listener that has since been closed or reopened is dropped
        // here.
        if (notification.serial == listener_->Serial() && listener_->Socket() != -1)
            accept();
        return;
    }
    const int slot = slotOf(notification.socket, notification.serial);
    if (slot == 0)
        return;
    switch (notification.event) {
    case FD_CONNECT:
        if (notification.error != 0) {
            // Closed before the handler runs, so that a Connect made from OnConnectError can use
            // this slot again.
            slots_[slot - 1]->Close();
            if (OnConnectError)
                OnConnectError(this, slot);
            break;
        }
        slots_[slot - 1]->SetOpen(true);
        if (OnConnect)
            OnConnect(this, slot);
        break;
    case FD_READ:
        if (OnRead)
            OnRead(this, slot);
        break;
    case FD_WRITE:
        if (OnWrite)
            OnWrite(this, slot);
        break;
    case FD_TLS:
        if (OnTlsDone)
            OnTlsDone(this, slot, notification.error == 0);
        break;
    case FD_CLOSE:
        // The handler runs before the slot is closed and can still address the connection by its
        // number; the close below is skipped when the handler has already done it.
        if (OnClose)
            OnClose(this, slot);
        if (slots_[slot - 1]->IsOpen())
            slots_[slot - 1]->Close();
        break;
    default:
        break;
    }
}

bool TServSock::accept() {
    int slot = 1;
    while (slot <= kSlots && slots_[slot - 1]->Socket() != -1)
        ++slot;
    // With every slot taken the connection is taken and dropped at once, so
    // it neither waits in the backlog nor keeps notifying.
    TStSocket overflow(window_, library_);
    TStSocket& socket = slot <= kSlots ? *slots_[slot - 1] : overflow;
    if (!socket.Accept(*listener_))
        return false;
    if (slot > kSlots || (!AllowedPeer.isEmpty() && socket.PeerAddress() != AllowedPeer)) {
        socket.Close();
        // Still true for a dropped connection, so that AcceptWaiting goes on to the next one.
        return true;
    }
    if (OnAccept)
        OnAccept(this, slot);
    return true;
}

int TServSock::slotOf(int socket, quint64 serial) const {
    for (int slot = 1; slot <= kSlots; ++slot) {
        const TStSocket& candidate = *slots_[slot - 1];
        // The system reuses descriptor numbers, so the serial is needed to tell a slot's present
        // connection from an earlier one with the same number.
        if (candidate.Socket() == socket && candidate.Serial() == serial && socket != -1)
            return slot;
    }
    return 0;
}

} // namespace korvel
