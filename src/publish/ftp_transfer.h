/// @file FtpTransfer: the FTP client as a transfer session.
#pragma once

#include "publish/transfer_session.h"

namespace korvel {

class TFtp;

/// Drives the FTP client (plain FTP or FTP over TLS, as it is set up)
/// through the transfer session's operations and reports its events as the
/// session's. The client stays the caller's.
class FtpTransfer final : public TransferSession {
public:
    explicit FtpTransfer(TFtp& client);

    void logIn(const QString& password) override;
    void changeFolder(const QString& name) override;
    void makeFolder(const QString& name) override;
    void store(const QString& localPath, const QString& remoteName) override;
    /// RNFR and RNTO are not the client's: refused with fiCommandFailed.
    void rename(const QString& from, const QString& to) override;
    /// DELE is not the client's: refused with fiCommandFailed.
    void remove(const QString& name) override;
    void quit() override;
    void abort() override;

    bool connected() const override;
    FtpInfo lastError() const override;
    qint64 bytesTransferred() const override;
    qint64 transferTime() const override;
    QString protection() const override;

private:
    void refuse();

    TFtp& client_;
};

} // namespace korvel
