/// @file TFtpData: the listening side of the FTP client's data connection.
#pragma once

#include "publish/serv_sock.h"

namespace korvel {

/// The data connection of active mode: the client listens, the server
/// connects. Owned by its TFtp.
class TFtpData : public TServSock {
    Q_OBJECT
public:
    using TServSock::TServSock;

    QString Version() const { return QStringLiteral("TFtpData 1.4.1"); }
};

} // namespace korvel
