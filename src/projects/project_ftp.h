/// @file How a project's uploads connect: keys of our own in [Project<N>]
/// beside its FTP account.
#pragma once

#include <QString>

namespace korvel {

class IniAccess;

/// FTPTLS: how an upload protects commands, password and files.
enum class FtpTlsChoice {
    /// 0: plain FTP, the password in the clear.
    Plain = 0,
    /// 1: TLS where the server offers it, plain FTP where it does not.
    WhenOffered = 1,
    /// 2: TLS or no upload.
    Required = 2,
};

/// Protocol: what carries a project's uploads.
enum class UploadProtocol {
    /// "ftp" or "ftps": FTP, with TLS as FTPTLS says.
    Ftp,
    /// "sftp": SFTP over SSH; FTPPassive and FTPTLS do not apply.
    Sftp,
};

/// A project's upload choices; as constructed, what a new project starts
/// with.
struct ProjectFtpChoices {
    /// The longest time-out, a day, which a millisecond count in an int holds.
    static constexpr int kMaxTimeoutSeconds = 24 * 3600;
    static constexpr int kTimeoutSeconds = 60;
    static constexpr int kConnections = 4;
    /// More than most servers let one user open.
    static constexpr int kMaxConnections = 10;

    /// FTPPassive: 1 the client opens the data connections (passive), 0 the
    /// server connects back (active).
    bool passive = true;
    FtpTlsChoice tls = FtpTlsChoice::Required;
    /// FTPTimeout: how long a silent server may keep an upload waiting, in
    /// seconds from 0 (for ever) to kMaxTimeoutSeconds.
    int timeoutSeconds = kTimeoutSeconds;
    /// Connections: how many files go at once, from 1 to kMaxConnections.
    int connections = kConnections;
    /// ListChanged: 1 the Upload Manager also lists the files changed outside
    /// the editor since they were last uploaded (which needs a record of what
    /// was uploaded), 0 only those saved in the editor.
    bool listChanged = true;
    /// NeverUpload: patterns of files changed outside the editor that are
    /// never listed, separated by ";" ("*.psd; drafts\*").
    QString neverUpload{};
    UploadProtocol protocol = UploadProtocol::Ftp;

    bool operator==(const ProjectFtpChoices&) const = default;
};

/// The choices of project number. A project written before these keys
/// existed has neither FTPPassive nor FTPTLS, and uploads as it always has:
/// a missing FTPPassive reads as active, a missing FTPTLS as plain FTP. A
/// value that is not one of the choices reads as a new project's (passive,
/// TLS required); an FTPTimeout that is no number of seconds as 60, one
/// beyond a day as a day; Connections that is no number as 4, one out of
/// range as the nearest of 1 and 10; a missing ListChanged as 1. Protocol
/// "sftp" chooses SFTP; "ftps" FTP over TLS (FTPTLS says whether when offered
/// or required; plain FTP reads as required), "ftp" plain FTP; without it, or
/// with another value, FTPTLS alone decides, so a project from before keeps FTP.
ProjectFtpChoices readProjectFtpChoices(const IniAccess& settings, int number);

/// Whether the project's section holds FTPPassive, FTPTLS or Protocol.
bool hasProjectFtpChoices(const IniAccess& settings, int number);

/// Writes FTPPassive, FTPTLS, FTPTimeout, Connections, ListChanged and
/// NeverUpload, and Protocol for SFTP or where the section holds it already.
/// Throws IniWriteError at the first write that fails.
void writeProjectFtpChoices(IniAccess& settings, int number, const ProjectFtpChoices& choices);

/// FTPCertificate: the fingerprint of a server certificate the user has
/// trusted for the project although the system does not; empty when none.
QString readTrustedCertificate(const IniAccess& settings, int number);
/// Throws IniWriteError when the write fails.
void writeTrustedCertificate(IniAccess& settings, int number, const QString& fingerprint);

} // namespace korvel
