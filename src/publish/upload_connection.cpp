/*
 * Lets an upload drive an FTP or an SFTP client through the same set of calls. Each adapter owns
 * its client, copies arguments into the client's public fields where an operation takes none, and
 * passes the client's events on without the sender. setEvents() belongs before login(), or early
 * events find no handler of ours.
 */
#include "publish/upload_connection.h"

#include <QCoreApplication>

#include "publish/ftp.h"
#include "publish/sftp/sftp_client.h"

namespace korvel {

void FtpConnection::setEvents(InfoEvent info, ErrorEvent error, ReadyEvent ready) {
    // The handlers are captured by value, so the caller's own copies may go. A second call
    // replaces them.
    client_.OnFtpInfo = [info](QObject*, FtpInfo kind, const QString& text) { info(kind, text); };
    // The error's text is dropped here; the receiver gets the kind alone.
    client_.OnFtpError = [error](QObject*, FtpInfo kind, const QString&) { error(kind); };
    client_.OnFtpReady = [ready](QObject*) { ready(); };
}

void FtpConnection::login(const QString& password) {
    // Emptied at each login, so that a folder set earlier does not carry over.
    client_.InitialDirectory.clear();
    client_.UserPassword = password;
    client_.Login();
}

void FtpConnection::changeDirectory(const QString& name) {
    client_.ChangeDirectory(name);
}

void FtpConnection::makeDirectory(const QString& name) {
    client_.MakeDirectory(name);
}

void FtpConnection::storeFile(const QString& localFile, const QString& remoteName) {
    // StoreFile() takes no arguments, so both names must be in place before it starts.
    client_.LocalFile = localFile;
    client_.RemoteFile = remoteName;
    client_.StoreFile();
}

void FtpConnection::quit() {
    client_.Quit();
}

void FtpConnection::abort() {
    client_.Abort();
}

void FtpConnection::forgetPassword() {
    client_.UserPassword.clear();
}

// Delivers what is already posted to the client's notification window now, without waiting for the
// event loop. Handlers may therefore run inside this call.
void FtpConnection::flushEvents() {
    QCoreApplication::sendPostedEvents(client_.notificationWindow());
}

bool FtpConnection::connected() const {
    return client_.Connected();
}

FtpInfo FtpConnection::lastError() const {
    return client_.LastError();
}

qint64 FtpConnection::bytesTransferred() const {
    return client_.BytesTransferred();
}

qint64 FtpConnection::transferTime() const {
    return client_.TransferTime();
}

// Empty without TLS; otherwise the note depends on whether the data connections are protected too.
QString FtpConnection::protectionNote() const {
    if (!client_.Protected())
        return {};
    return client_.DataProtected()
               ? QStringLiteral("Commands, password and files go over TLS.")
               : QStringLiteral("Commands and password go over TLS; files go in the clear.");
}

void SftpConnection::setEvents(InfoEvent info, ErrorEvent error, ReadyEvent ready) {
    client_.OnFtpInfo = [info](QObject*, FtpInfo kind, const QString& text) { info(kind, text); };
    client_.OnFtpError = [error](QObject*, FtpInfo kind, const QString&) { error(kind); };
    client_.OnFtpReady = [ready](QObject*) { ready(); };
}

void SftpConnection::login(const QString& password) {
    // Must be set before Login(), which takes no password itself.
    client_.UserPassword = password;
    client_.Login();
}

void SftpConnection::changeDirectory(const QString& name) {
    client_.ChangeDirectory(name);
}

void SftpConnection::makeDirectory(const QString& name) {
    client_.MakeDirectory(name);
}

void SftpConnection::storeFile(const QString& localFile, const QString& remoteName) {
    client_.LocalFile = localFile;
    client_.RemoteFile = remoteName;
    client_.StoreFile();
}

void SftpConnection::quit() {
    client_.Quit();
}

void SftpConnection::abort() {
    client_.Abort();
}

void SftpConnection::forgetPassword() {
    client_.UserPassword.clear();
}

void SftpConnection::flushEvents() {
    // Here the client itself receives the posted events, where the FTP client uses a separate
    // window.
    QCoreApplication::sendPostedEvents(&client_);
}

bool SftpConnection::connected() const {
    return client_.Connected();
}

FtpInfo SftpConnection::lastError() const {
    return client_.LastError();
}

qint64 SftpConnection::bytesTransferred() const {
    return client_.BytesTransferred();
}

qint64 SftpConnection::transferTime() const {
    return client_.TransferTime();
}

// The same whatever the state of the connection, as SFTP always runs over SSH.
QString SftpConnection::protectionNote() const {
    return QStringLiteral("Login and files go over SSH.");
}

} // namespace korvel
