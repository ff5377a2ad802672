#include "publish/ftp_transfer.h"

#include <QTimer>

#include "publish/ftp.h"

namespace korvel {

FtpTransfer::FtpTransfer(TFtp& client) : client_(client) {
    client_.OnFtpInfo = [this](QObject*, FtpInfo kind, const QString& text) {
        if (kind == fiLoggedIn)
            client_.UserPassword.clear();
        // The end of the session comes as ended.
        if (events.info && kind != fiAvailable)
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
    client_.LocalFile = localPath;
    client_.RemoteFile = remoteName;
    client_.StoreFile();
}

void FtpTransfer::rename(const QString&, const QString&) {
    refuse();
}

void FtpTransfer::remove(const QString&) {
    refuse();
}

void FtpTransfer::refuse() {
    // Posted, as every event of a session is.
    QTimer::singleShot(0, client_.notificationWindow(), [this] {
        if (events.error)
            events.error(fiCommandFailed);
        if (events.ready)
            events.ready();
    });
}

void FtpTransfer::quit() {
    client_.Quit();
}

void FtpTransfer::abort() {
    client_.Abort();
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
    if (!client_.Protected())
        return {};
    return client_.DataProtected()
               ? QStringLiteral("Commands, password and files go over TLS.")
               : QStringLiteral("Commands and password go over TLS; files go in the clear.");
}

} // namespace korvel
