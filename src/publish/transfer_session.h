/// @file TransferSession: one connection to a server that stores files, as the upload
/// drives it. The FTP client (plain FTP and FTP over TLS) and the SFTP client each
/// implement it; the upload walk and its parallel scheduler speak only to this.
#pragma once

#include <QString>

#include <functional>

#include "publish/ftp_types.h"

namespace korvel {

/// What a session reports to the one that drives it.
///
/// info comes at once, from inside the session's own handling of the network. error,
/// ready and ended are posted: they reach the owner only after the handler that
/// caused them has returned to the event loop, in the order posted, so that an
/// operation may be started from any of them (and from info too). No event comes
/// from inside the call of an operation.
struct TransferEvents {
    /// Progress and Log text. The kinds a session reports, with their text:
    /// - fiCommandSent, fiReplyLine: one line for the Log each, as sent or received;
    ///   a password is never part of it. A session without a line protocol (SFTP)
    ///   reports what it asks for and what the server answered in the same way.
    /// - fiNoTls, fiTlsFailed: a note on the protection of the session, for the Log.
    /// - fiLoggedIn ("Logged in"): logIn() has succeeded; its ready follows.
    /// - fiFileSize: the size in bytes, in decimal, of the file store() has begun to
    ///   send; bytesTransferred() is 0.
    /// - fiProgress (empty): bytesTransferred() has grown; a few times per file at
    ///   least, and at most once per block sent.
    /// - fiTransferDone ("Transfer done"): the whole file has been handed over;
    ///   bytesTransferred() and transferTime() hold the file's figures. The file is
    ///   stored once the ready of store() comes without an error.
    /// - fiDisconnected ("Disconnected"): the server has ended the connection, after
    ///   quit() or unasked; ready and ended follow.
    std::function<void(FtpInfo kind, const QString& text)> info;
    /// An error, before the ready of the operation it ended (lastError() holds it
    /// then). The kinds that stop an upload and what each says: fiHostNotFound,
    /// fiSocketError, fiNoGreeting, fiAccessDenied, fiNoTls, fiTlsFailed, fiTimeout,
    /// fiReadError, fiWriteError, fiDisconnected (the connection ended while an
    /// operation waited), fiRefused, fiNoLocalFile, fiFileReadError, and
    /// fiCommandFailed: the server refused the folder, the file, the rename or the
    /// removal asked for, and the connection is still usable.
    std::function<void(FtpInfo kind)> error;
    /// The operation running has finished, done or failed: lastError() is fiNoError
    /// when it was done. The session takes the next operation from here on.
    std::function<void()> ready;
    /// The connection has ended (after quit(), an error that closed it, or the
    /// server going away). The session may log in again.
    std::function<void()> ended;
};

/// One connection to one server, which takes one operation at a time. Each
/// operation returns at once and ends with exactly one ready, preceded by an error
/// when it failed; a session that loses its connection also reports ended. Names
/// are single names in the current folder of the session (no separators), or ".."
/// for changeFolder(). Nothing is retried: the caller decides what follows a
/// refusal. Implementations own their connections and whatever they need to make
/// them (server, user, protection, time-outs), set up before logIn().
class TransferSession {
public:
    virtual ~TransferSession() = default;

    /// Where the session reports; set before logIn(), kept as long as the session.
    TransferEvents events;

    /// Connects, protects the connection as the session was set up to, and logs in
    /// with password, which the session forgets once it is no longer needed (at the
    /// latest when the login has ended, either way). The login folder is the
    /// current folder. ready follows with fiLoggedIn before it on success; on
    /// failure error, ready and, once a connection was made, ended.
    virtual void logIn(const QString& password) = 0;
    /// Makes name the current folder: a folder in the current one, or ".." for the
    /// folder above. A folder that is not there is refused with fiCommandFailed.
    virtual void changeFolder(const QString& name) = 0;
    /// Makes the folder name in the current folder; one that cannot be made (it is
    /// there already, among others) is refused with fiCommandFailed.
    virtual void makeFolder(const QString& name) = 0;
    /// Sends the local file at localPath, byte for byte, and stores it under
    /// remoteName in the current folder, replacing a file of that name. Reports
    /// fiFileSize, fiProgress and fiTransferDone as it goes. A file that cannot be
    /// read ends with fiNoLocalFile or fiFileReadError, a refused store with
    /// fiCommandFailed; either way the connection stays usable.
    virtual void store(const QString& localPath, const QString& remoteName) = 0;
    /// Gives the file from in the current folder the name to, replacing a file
    /// named to, in one step where the server can (FTP RNFR and RNTO; SFTP's POSIX
    /// rename where the server offers it), so that the name to always names a whole
    /// file. A server that refuses it answers fiCommandFailed, and from stays.
    virtual void rename(const QString& from, const QString& to) = 0;
    /// Removes the file name from the current folder (FTP DELE); refused with
    /// fiCommandFailed.
    virtual void remove(const QString& name) = 0;
    /// Ends the session politely: info fiDisconnected, ready and ended follow once
    /// the server has let the connection go.
    virtual void quit() = 0;
    /// Ends the session at once, a transfer under way included, closing every
    /// connection; nothing more is reported, not even what was posted before. The
    /// session may log in again.
    virtual void abort() = 0;

    /// The connection to the server stands.
    virtual bool connected() const = 0;
    /// The error of the operation last finished or running; fiNoError when none.
    virtual FtpInfo lastError() const = 0;
    /// Bytes of the current (or last) file sent so far.
    virtual qint64 bytesTransferred() const = 0;
    /// Milliseconds the current (or last) file has taken so far.
    virtual qint64 transferTime() const = 0;
    /// How the session is protected, as the Log says it once logged in ("Commands,
    /// password and files go over TLS."); empty when there is nothing to say.
    virtual QString protection() const = 0;
};

} // namespace korvel
