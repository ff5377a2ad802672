#include "publish/ftp_data_connection.h"

#include <QPointer>

#include "platform/regular_file.h"
#include "publish/ftp_data.h"
#include "publish/tls_channel.h"

namespace korvel {

FtpDataConnection::FtpDataConnection(std::shared_ptr<const WinsockLibrary> library, TickClock clock,
                                     QObject* owner, Events events)
    : clock_(std::move(clock))
    , events_(std::move(events))
    , data_(new TFtpData(std::move(library), owner)) {
    data_->StartWinsock();
    data_->OnApplicationMessage = [this](const WindowMessage& message) {
        if (message.message() == WM_FTPSTARTDATA)
            start();
    };
    data_->OnAccept = [this](QObject*, int slot) { connected(slot); };
    data_->OnConnect = [this](QObject*, int slot) { connected(slot); };
    data_->OnConnectError = [this](QObject*, int) {
        connectingSlot_ = 0;
        fail(fiSocketError, QStringLiteral("No data connection"));
    };
    data_->OnClose = [this](QObject*, int slot) { closed(slot); };
    data_->OnTlsDone = [this](QObject*, int slot, bool established) { tlsDone(slot, established); };
    data_->OnRead = [this](QObject*, int slot) { drain(slot); };
}

FtpDataConnection::~FtpDataConnection() {
    delete data_;
}

bool FtpDataConnection::open(const QString& localFile) {
    file_.close();
    return !localFile.isEmpty() && openRegularFile(file_, localFile);
}

void FtpDataConnection::begin(const FtpDataProtection* protection, int blockSize) {
    protection_ = protection;
    blockSize_ = qMax(1, blockSize);
    storeAnswered_ = false;
    waitingSlot_ = 0;
}

QString FtpDataConnection::listen(const QString& localAddress, const QString& peer) {
    // Some servers connect as soon as they accept PORT: the listener takes a connection
    // from the start and keeps it until STOR is answered. Only the server we are talking
    // to may take the file.
    data_->AllowedPeer = peer;
    data_->HostName.clear();
    data_->AddressText = localAddress;
    data_->Port = 0;
    data_->Listen();
    QString argument = data_->LocalAddress();
    argument.replace(QLatin1Char('.'), QLatin1Char(','));
    const int port = data_->LocalPort();
    return argument + QStringLiteral(",%1,%2").arg(port / 256).arg(port % 256);
}

void FtpDataConnection::connectTo(const QString& peer, quint16 port) {
    connectingSlot_ = data_->Connect(peer, port);
    if (connectingSlot_ == 0)
        throw ESockError(QStringLiteral("Can't create new socket"));
}

void FtpDataConnection::storeAnswered() {
    storeAnswered_ = true;
    // Started from the event loop, not inside the reply's handling, so that replies
    // during the transfer are handled as they come.
    if (waitingSlot_ != 0)
        PostMessage(data_->notificationWindow(), WM_FTPSTARTDATA);
}

void FtpDataConnection::connected(int slot) {
    // One data connection per transfer. Once the file is going out, any other is closed at
    // once; before that, a newer one supersedes an earlier one, which is closed too (a
    // server may try the port at PORT and connect again for STOR).
    if (slot == connectingSlot_)
        connectingSlot_ = 0;
    if (dataSlot_ != 0) {
        data_->CloseSlot(slot);
        return;
    }
    if (waitingSlot_ != 0 && waitingSlot_ != slot)
        data_->CloseSlot(waitingSlot_);
    waitingSlot_ = slot;
    if (storeAnswered_)
        PostMessage(data_->notificationWindow(), WM_FTPSTARTDATA);
}

void FtpDataConnection::start() {
    if (!storeAnswered_ || dataSlot_ != 0)
        return;
    // Connections the server made before it answered STOR are all in by now; the newest
    // of them takes the file.
    data_->AcceptWaiting();
    if (waitingSlot_ == 0 || dataSlot_ != 0)
        return;
    const int slot = waitingSlot_;
    waitingSlot_ = 0;
    if (protection_)
        protect(slot);
    else
        send(slot);
}

void FtpDataConnection::protect(int slot) {
    // The handshake starts once the server has answered STOR, as the server expects it;
    // until it ends no other connection may take the file.
    dataSlot_ = slot;
    try {
        data_->slotSocket(slot)->StartTls(protection_->context, protection_->host,
                                          protection_->control);
    } catch (const ESockError&) {
        fail(fiTlsFailed, QStringLiteral("TLS failed on the data connection: it has closed."));
    }
}

void FtpDataConnection::tlsDone(int slot, bool established) {
    if (slot != dataSlot_ || !protection_)
        return;
    const TlsChannel* channel = data_->slotSocket(slot)->Tls();
    // The data connection must reach the server the control connection reached: the same
    // certificate.
    if (established && channel && channel->certificate().fingerprint == protection_->certificate) {
        send(slot);
        return;
    }
    const QString why = !channel                          ? QStringLiteral("no connection")
                        : !channel->errorText().isEmpty() ? channel->errorText()
                                                          : QStringLiteral("another certificate");
    fail(fiTlsFailed, QStringLiteral("TLS failed on the data connection: ") + why);
}

void FtpDataConnection::drain(int slot) {
    char scratch[4096];
    try {
        for (int reads = 0; reads < 16; ++reads) {
            if (data_->ReceiveFromSlot(slot, scratch, sizeof scratch) == 0)
                break;
        }
    } catch (const ESockError&) {
        // The socket is closed: a transfer on it learns so from its next send.
    }
}

void FtpDataConnection::send(int slot) {
    if (slot == 0)
        return;
    bytesTransferred_ = 0;
    startTick_ = clock_();
    transferTime_ = 0;
    dataSlot_ = slot;
    const qint64 size = file_.size();
    info(fiFileSize, QString::number(size));
    const quint64 transfer = ++transferSerial_;
    const int blockSize = blockSize_;
    if (sendBuffer_.size() != blockSize)
        sendBuffer_.resize(blockSize);
    // The owner may end the session, and destroy the client, from any event the loop
    // runs meanwhile: the component goes with it.
    const QPointer<TFtpData> alive(data_);
    for (qint64 left = size; left > 0;) {
        const int block = static_cast<int>(qMin<qint64>(blockSize, left));
        if (file_.read(sendBuffer_.data(), block) != block) {
            fail(fiFileReadError, QStringLiteral("File read"));
            return;
        }
        bytesTransferred_ += block;
        try {
            data_->SendAllToSlot(slot, sendBuffer_.constData(), block);
        } catch (const ESockError&) {
            if (alive && transfer == transferSerial_)
                fail(fiWriteError, QStringLiteral("Write error"));
            return;
        }
        // The control connection or the data connection may have ended the transfer
        // while the event loop ran.
        if (!alive || transfer != transferSerial_)
            return;
        transferTime_ = clock_() - startTick_;
        info(fiProgress, QString());
        if (!alive || transfer != transferSerial_)
            return;
        left -= block;
    }
    finish();
}

void FtpDataConnection::finish() {
    // A protected connection says goodbye and waits for the server to close it: closing at
    // once may reset it before the server has read the end.
    if (protection_) {
        data_->slotSocket(dataSlot_)->ShutdownTls();
        closingSlot_ = dataSlot_;
    } else {
        data_->CloseSlot(dataSlot_);
    }
    data_->CloseListener();
    dataSlot_ = 0;
    file_.close();
    transferTime_ = clock_() - startTick_;
    info(fiTransferDone, QStringLiteral("Transfer done"));
    if (events_.ended)
        events_.ended(fiNoError);
}

void FtpDataConnection::closed(int slot) {
    if (slot == 0) {
        data_->CloseListener();
        return;
    }
    // The file is still going out while this runs, so the server has ended the data
    // connection before the end of the file.
    if (slot == dataSlot_)
        fail(fiWriteError, QStringLiteral("Write error"));
    else if (slot == waitingSlot_)
        waitingSlot_ = 0;
    else if (slot == closingSlot_)
        closingSlot_ = 0;
}

void FtpDataConnection::fail(FtpInfo kind, const QString& text) {
    stop();
    transferTime_ = clock_() - startTick_;
    info(kind, text);
    if (events_.ended)
        events_.ended(kind);
}

void FtpDataConnection::release() {
    if (closingSlot_ != 0)
        data_->CloseSlot(closingSlot_);
    closingSlot_ = 0;
}

void FtpDataConnection::stop() {
    ++transferSerial_;
    storeAnswered_ = false;
    for (int* slot : {&dataSlot_, &waitingSlot_, &closingSlot_, &connectingSlot_}) {
        if (*slot != 0)
            data_->CloseSlot(*slot);
        *slot = 0;
    }
    data_->CloseListener();
    file_.close();
}

void FtpDataConnection::info(FtpInfo kind, const QString& text) {
    if (events_.info)
        events_.info(kind, text);
}

} // namespace korvel
