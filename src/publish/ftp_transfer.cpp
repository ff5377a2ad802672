/*
 * Adapts the FTP client to the transfer-session interface: calls become client operations, with
 * arguments placed in the client's fields where it takes them from there, and the client's
 * callbacks are passed on as session events. The password is held in the client only from logIn
 * until the login succeeds, the connection ends or the transfer is aborted.
 */
#include "publish/ftp_transfer.h"

#include "publish/ftp.h"

namespace korvel {

// The delegated constructor binds client_ to the object first; moving the pointer into owned_
// afterwards leaves that object where it is, so the reference stays valid.
FtpTransfer::FtpTransfer(std::unique_ptr<TFtp> client) : FtpTransfer(*client) {
    owned_ = std::move(client);
}

// Defined here because deleting the owned client needs the complete TFtp, which the header only
// declares.
FtpTransfer::~FtpTransfer() = default;

FtpTransfer::FtpTransfer(TFtp& client) : client_(client) {
    client_.OnFtpInfo = [this](QObject*, FtpInfo kind, const QString& text) {
        // The password is needed for the login only.
        if (kind == fiLoggedIn)
            client_.UserPassword.clear();
        if (kind != fiAvailable && events.info)
            events.info(kind, text);
    };
    client_.OnFtpError = [this](QObject*, FtpInfo kind, const QString&) {
        if (events.error)
            events.error(kind);
    };
    client_.OnFtpReady = [this](QObject*) {
        if (events.ready)
            events.ready();
    };
    client_.OnFtpQuit = [this](QObject*) {
        // Cleared before events.ended runs, so a handler that logs in again at once keeps its new
        // password.
        client_.UserPassword.clear();
        if (events.ended)
            events.ended();
    };
}

void FtpTransfer::logIn(const QString& password) {
    client_.InitialDirectory.clear();
    client_.UserPassword = password;
    client_.Login();
}

void FtpTransfer::changeFolder(const QString& name) {
    client_.ChangeDirectory(name);
}

void FtpTransfer::makeFolder(const QString& name) {
    client_.MakeDirectory(name);
}

void FtpTransfer::store(const QString& localPath, const QString& remoteName) {
    // StoreFile takes no arguments, so both names must be set before it is called.
    client_.LocalFile = localPath;
    client_.RemoteFile = remoteName;
    client_.StoreFile();
}

void FtpTransfer::rename(const QString& from, const QString& to) {
    client_.RenameFile(from, to);
}

void FtpTransfer::remove(const QString& name) {
    client_.DeleteFile(name);
}

void FtpTransfer::quit() {
    client_.Quit();
}

void FtpTransfer::abort() {
    client_.Abort();
    // Clears the password whether or not Abort leads to OnFtpQuit.
    client_.UserPassword.clear();
}

bool FtpTransfer::connected() const {
    return client_.Connected();
}

FtpInfo FtpTransfer::lastError() const {
    return client_.LastError();
}

qint64 FtpTransfer::bytesTransferred() const {
    return client_.BytesTransferred();
}

qint64 FtpTransfer::transferTime() const {
    return client_.TransferTime();
}

QString FtpTransfer::protection() const {
    // Empty text means that nothing is protected; the commands can be under TLS while the files
    // are not.
    if (!client_.Protected())
        return {};
    return client_.DataProtected()
               ? QStringLiteral("Commands, password and files go over TLS.")
               : QStringLiteral("Commands and password go over TLS; files go in the clear.");
}

} // namespace korvel
