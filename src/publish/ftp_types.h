/// @file The FTP client's enumerations and the messages it posts to itself.
#pragma once

#include <QString>

#include "publish/window_messages.h"

namespace korvel {

/// One enumeration for the kinds of progress text and of errors.
enum FtpInfo {
    fiAvailable = 0,
    fiConnected = 1,
    fiDisconnected = 2,
    fiNoGreeting = 3,
    fiReplyLine = 4,
    fiCommandSent = 5,
    fiHostNotFound = 6,
    /// The server did not answer, or did not take the file, in time.
    fiTimeout = 7,
    fiBusy = 8,
    fiNoWinsock = 9,
    fiNoServer = 10,
    fiSocketError = 11,
    fiReadError = 12,
    fiWriteError = 13,
    fiRefused = 14,
    fiAccessDenied = 15,
    fiTransferAborted = 16,
    fiNoLocalFile = 17,
    fiFileWriteError = 18,
    fiFileReadError = 19,
    fiNoRemoteFile = 21,
    fiProgress = 22,
    fiTransferDone = 24,
    fiListingReady = 25,
    fiLoggedIn = 26,
    fiFileSize = 27,
    fiCommandFailed = 29,
    fiNoError = 30,
    fiListingLine = 31,
    /// TLS is required, and the server does not offer it.
    fiNoTls = 32,
    /// The TLS handshake failed, or the server's certificate was not accepted.
    fiTlsFailed = 33,
    /// SFTP: the server's host key is not known and was not accepted.
    fiHostKeyRefused = 34,
    /// SFTP: the server's host key is not the one known for it.
    fiHostKeyChanged = 35,
};

/// How a session protects itself with TLS (AUTH TLS after the greeting).
enum class FtpSecurity {
    /// Commands, password and files in the clear.
    Plain = 0,
    /// TLS where the server answers AUTH TLS; plain FTP where it refuses it.
    WhenOffered = 1,
    /// TLS or nothing: a server without it ends the session before the login.
    Required = 2,
};

/// A server certificate the system does not trust, as shown to the user.
struct FtpCertificate {
    /// SHA-256 of the certificate, upper-case hexadecimal pairs joined by ':'.
    QString fingerprint;
    QString subject;
    QString issuer;
    /// Why the system does not trust it.
    QString problem;
};

enum TFtpInfoNeeded { needServer = 0, needUserName = 1, needPassword = 2, needAccount = 3 };

enum TFTPServerType {
    ftpstDefault,
    ftpstAutoDetect,
    ftpstUNIX,
    ftpstULTRIX,
    ftpstU5000,
    ftpstSINTFTPD,
    ftpstVmsMultinet,
    ftpstVmsUcx,
    ftpstMVS,
    ftpstMacFtpd,
    ftpstClix,
    ftpstQVT,
    ftpstNCSA,
    ftpstChameleon,
    ftpstVM,
    ftpstVMVPS,
};

enum TTransferType { BinaryTransfer, AsciiTransfer };

/// The connection has ended.
inline constexpr int WM_FTPENDED = WM_USER + 2;
/// An error; wParam is its FtpInfo kind.
inline constexpr int WM_FTPERROR = WM_USER + 3;
/// The running operation has finished.
inline constexpr int WM_FTPREADY = WM_USER + 4;
/// Start sending the file on the data connection that waits for it.
inline constexpr int WM_FTPSTARTDATA = WM_USER + 5;
/// Go on with reply lines received but not yet handled.
inline constexpr int WM_FTPREADON = WM_USER + 6;

} // namespace korvel
