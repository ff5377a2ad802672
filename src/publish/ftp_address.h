/// @file A project's FTP address: the server, and the port when one is given.
#pragma once

#include <QString>

namespace korvel {

struct FtpAddress {
    QString server;
    quint16 port = 21;
};

/// "ftp.example.com" is that server on defaultPort (FTP's 21 unless said);
/// "ftp.example.com:2121" names the port (1 to 65535) after the last colon.
/// Anything else after a colon stays part of the server's name.
FtpAddress splitFtpAddress(const QString& address, quint16 defaultPort = 21);

} // namespace korvel
