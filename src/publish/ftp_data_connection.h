/// @file FtpDataConnection: the data connection of an FTP store and the loop that sends the
/// file over it.
#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

#include "publish/ftp_types.h"
#include "publish/tick_clock.h"
#include "publish/winsock_library.h"

class QObject;

namespace korvel {

class TFtpData;
class TlsChannel;
class TlsContext;

/// What the files of a session go under: the session's TLS and the server it reached.
struct FtpDataProtection {
    TlsContext& context;
    /// What the certificate must name.
    QString host;
    /// The control connection, whose session each data connection resumes.
    const TlsChannel* control;
    /// The fingerprint of the certificate the control connection accepted: a data
    /// connection must show the same.
    QString certificate;
};

/// One store's data connection at a time: made by the client to the server's port
/// (passive) or taken from the server on a port the client listens on (active), then,
/// once the server has answered STOR, the file in blocks, over TLS where the session
/// protects its files. Reports as the client does (fiFileSize, fiProgress, fiTransferDone,
/// the text of a failure) and says when its side of the store has ended. Owns its
/// component, the local file and the send buffer.
class FtpDataConnection {
public:
    struct Events {
        /// Progress and text, reported at once.
        std::function<void(FtpInfo kind, const QString& text)> info;
        /// The data side of the store has ended: the whole file has gone (fiNoError), or
        /// the transfer failed with kind and has stopped.
        std::function<void(FtpInfo kind)> ended;
    };

    /// The component is made a child of owner.
    FtpDataConnection(std::shared_ptr<const WinsockLibrary> library, TickClock clock,
                      QObject* owner, Events events);
    ~FtpDataConnection();
    FtpDataConnection(const FtpDataConnection&) = delete;
    FtpDataConnection& operator=(const FtpDataConnection&) = delete;

    /// Opens the file the next store sends; false when it cannot be read as a regular file.
    bool open(const QString& localFile);
    /// Readies a store that sends the file in blocks of blockSize bytes: plain, or under
    /// protection (which must outlive the store).
    void begin(const FtpDataProtection* protection, int blockSize);
    /// Listens on a free port of localAddress, taking a connection from peer only; the PORT
    /// argument ("h1,h2,h3,h4,p1,p2"). Throws std::runtime_error when it cannot listen.
    QString listen(const QString& localAddress, const QString& peer);
    /// Connects to port of peer. Throws ESockError when no connection can be started.
    void connectTo(const QString& peer, quint16 port);
    /// The server has answered STOR with 1xx or 2xx: the file may go once a connection is
    /// there.
    void storeAnswered();
    /// Stops the transfer where it stands: every connection and the file closed, nothing
    /// more reported. A send loop further down the stack sees it and returns.
    void stop();
    /// The store is over: a protected connection still waiting for the server to close it
    /// is closed.
    void release();

    qint64 bytesTransferred() const { return bytesTransferred_; }
    qint64 transferTime() const { return transferTime_; }
    TFtpData& component() { return *data_; }

private:
    void connected(int slot);
    void tlsDone(int slot, bool established);
    /// Reads what the server sends on a data connection (TLS messages) and drops it, so
    /// that its end is seen.
    void drain(int slot);
    void closed(int slot);
    void start();
    /// Starts TLS on the data connection that is to take the file.
    void protect(int slot);
    /// Sends the file on slot, block by block.
    void send(int slot);
    void finish();
    void fail(FtpInfo kind, const QString& text);
    void info(FtpInfo kind, const QString& text);

    TickClock clock_;
    Events events_;
    TFtpData* data_;
    const FtpDataProtection* protection_ = nullptr;
    int blockSize_ = 1;
    qint64 bytesTransferred_ = 0;
    qint64 transferTime_ = 0;
    qint64 startTick_ = 0;
    /// The data connection the file is going out on; 0 when none.
    int dataSlot_ = 0;
    /// The server has answered STOR: the data connection may take the file.
    bool storeAnswered_ = false;
    /// The data connection that will take the file once STOR is answered.
    int waitingSlot_ = 0;
    /// The passive data connection still being made; it ends with its transfer, so that a
    /// connect the server never answers cannot end a later one.
    int connectingSlot_ = 0;
    /// A protected data connection that has said goodbye and waits for the server to close
    /// it.
    int closingSlot_ = 0;
    /// Changes whenever a transfer is ended, so a send loop further down the stack sees
    /// that its transfer is over.
    quint64 transferSerial_ = 0;
    QFile file_;
    QByteArray sendBuffer_;
};

} // namespace korvel
