/// @file UploadConnection: what the upload walk asks of its connection to
/// the server, whichever protocol carries it, and the FTP and SFTP clients
/// behind it.
#pragma once

#include <QString>

#include <functional>

#include "publish/ftp_types.h"

namespace korvel {

class SftpClient;
class TFtp;

/// The operations and events of the FTP client's design, for the walk. Each
/// operation returns at once; its results come as events after the current
/// handler has returned, in order: errors, then the ready notification of
/// the operation, and the end of the session as info fiAvailable.
class UploadConnection {
public:
    using InfoEvent = std::function<void(FtpInfo info, const QString& text)>;
    using ErrorEvent = std::function<void(FtpInfo kind)>;
    using ReadyEvent = std::function<void()>;

    virtual ~UploadConnection() = default;

    virtual void setEvents(InfoEvent info, ErrorEvent error, ReadyEvent ready) = 0;
    /// Logs in at the login folder; an empty password may be asked for
    /// later, where the protocol does so.
    virtual void login(const QString& password) = 0;
    virtual void changeDirectory(const QString& name) = 0;
    virtual void makeDirectory(const QString& name) = 0;
    virtual void storeFile(const QString& localFile, const QString& remoteName) = 0;
    virtual void quit() = 0;
    /// Ends the session at once; nothing more is reported.
    virtual void abort() = 0;
    /// Forgets the password given to login.
    virtual void forgetPassword() = 0;
    /// Handles the reports of an earlier session that are still queued.
    virtual void flushEvents() = 0;

    virtual bool connected() const = 0;
    virtual FtpInfo lastError() const = 0;
    virtual qint64 bytesTransferred() const = 0;
    virtual qint64 transferTime() const = 0;
    /// For the Log once logged in: what the session protects; empty for
    /// nothing.
    virtual QString protectionNote() const = 0;
};

/// The FTP client, as the design has it.
class FtpConnection final : public UploadConnection {
public:
    explicit FtpConnection(TFtp& client) : client_(client) {}

    void setEvents(InfoEvent info, ErrorEvent error, ReadyEvent ready) override;
    void login(const QString& password) override;
    void changeDirectory(const QString& name) override;
    void makeDirectory(const QString& name) override;
    void storeFile(const QString& localFile, const QString& remoteName) override;
    void quit() override;
    void abort() override;
    void forgetPassword() override;
    void flushEvents() override;
    bool connected() const override;
    FtpInfo lastError() const override;
    qint64 bytesTransferred() const override;
    qint64 transferTime() const override;
    QString protectionNote() const override;

private:
    TFtp& client_;
};

/// The SFTP client: it asks for the password itself, after the agent and
/// the key files, where the server takes one.
class SftpConnection final : public UploadConnection {
public:
    explicit SftpConnection(SftpClient& client) : client_(client) {}

    void setEvents(InfoEvent info, ErrorEvent error, ReadyEvent ready) override;
    void login(const QString& password) override;
    void changeDirectory(const QString& name) override;
    void makeDirectory(const QString& name) override;
    void storeFile(const QString& localFile, const QString& remoteName) override;
    void quit() override;
    void abort() override;
    void forgetPassword() override;
    void flushEvents() override;
    bool connected() const override;
    FtpInfo lastError() const override;
    qint64 bytesTransferred() const override;
    qint64 transferTime() const override;
    QString protectionNote() const override;

private:
    SftpClient& client_;
};

} // namespace korvel
