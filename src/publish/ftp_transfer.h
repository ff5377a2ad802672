/// @file FtpTransfer: the FTP client as a transfer session.
#pragma once

#include <memory>

#include "publish/transfer_session.h"

namespace korvel {

class TFtp;

/// Drives one FTP client (plain FTP or FTP over TLS, as the client is set up) through the
/// transfer-session interface, and passes its events on as the interface's. Takes the
/// client's events for its own; the client must outlive it, unless the transfer owns it.
class FtpTransfer final : public TransferSession {
public:
    explicit FtpTransfer(TFtp& client);
    /// Drives the client it owns.
    explicit FtpTransfer(std::unique_ptr<TFtp> client);
    ~FtpTransfer() override;

    void logIn(const QString& password) override;
    void changeFolder(const QString& name) override;
    void makeFolder(const QString& name) override;
    void store(const QString& localPath, const QString& remoteName) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& name) override;
    void quit() override;
    void abort() override;

    bool connected() const override;
    FtpInfo lastError() const override;
    qint64 bytesTransferred() const override;
    qint64 transferTime() const override;
    QString protection() const override;

    TFtp& client() { return client_; }

private:
    std::unique_ptr<TFtp> owned_;
    TFtp& client_;
};

} // namespace korvel
