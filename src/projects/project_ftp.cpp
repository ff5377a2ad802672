/*
 * Reads and writes a project's upload choices as keys in its section of the settings. Reading goes
 * through stored(), which treats an empty value as a missing key, and brings numbers into range,
 * so a damaged value still gives usable choices. TLS is spread over two keys, FTPTLS and Protocol,
 * which the reader reconciles and the writer keeps in step.
 */
#include "projects/project_ftp.h"

#include <algorithm>
#include <optional>

#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "projects/project_registry.h"

namespace korvel {

namespace {

const QString passiveKey = QStringLiteral("FTPPassive");
const QString tlsKey = QStringLiteral("FTPTLS");
const QString timeoutKey = QStringLiteral("FTPTimeout");
const QString certificateKey = QStringLiteral("FTPCertificate");
const QString protocolKey = QStringLiteral("Protocol");
const QString connectionsKey = QStringLiteral("Connections");
const QString listChangedKey = QStringLiteral("ListChanged");
const QString neverUploadKey = QStringLiteral("NeverUpload");

/// The key's text; nothing when it is missing or empty.
std::optional<QString> stored(const IniAccess& settings, int number, const QString& key) {
    const QString value = settings.readString(ini::projectSection(number), key, QString());
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

FtpTlsChoice tlsChoice(const QString& value) {
    // Text that is no number becomes -1 and so, like 2 or 7, means Required: a damaged value leads
    // to the strictest choice, not to an open connection.
    switch (iniInteger(value).value_or(-1)) {
    case 0:
        return FtpTlsChoice::Plain;
    case 1:
        return FtpTlsChoice::WhenOffered;
    default:
        return FtpTlsChoice::Required;
    }
}

} // namespace

ProjectFtpChoices readProjectFtpChoices(const IniAccess& settings, int number) {
    const ProjectFtpChoices fresh;
    ProjectFtpChoices choices = fresh;
    // A project without these keys gets active mode and no TLS, whatever a fresh ProjectFtpChoices
    // holds. The fresh passive value serves only when the key is there but is no number.
    choices.passive = false;
    choices.tls = FtpTlsChoice::Plain;
    if (const auto passive = stored(settings, number, passiveKey)) {
        const std::optional<int> value = iniInteger(*passive);
        choices.passive = value ? *value != 0 : fresh.passive;
    }
    if (const auto tls = stored(settings, number, tlsKey))
        choices.tls = tlsChoice(*tls);
    // Protocol is read after FTPTLS because it can overrule it. "ftp" forces Plain; "ftps" raises
    // Plain to Required but leaves WhenOffered, so FTPTLS=1 survives. Any other word leaves the
    // TLS choice as read.
    const QString protocol = stored(settings, number, protocolKey).value_or(QString()).toLower();
    if (protocol == u"sftp")
        choices.protocol = UploadProtocol::Sftp;
    else if (protocol == u"ftp")
        choices.tls = FtpTlsChoice::Plain;
    else if (protocol == u"ftps" && choices.tls == FtpTlsChoice::Plain)
        choices.tls = FtpTlsChoice::Required;
    const int timeout = iniInteger(stored(settings, number, timeoutKey).value_or(QString()))
                            .value_or(fresh.timeoutSeconds);
    // A negative number leaves the fresh timeout in place, 0 is kept, and a number above the
    // maximum is cut to it.
    if (timeout >= 0)
        choices.timeoutSeconds = std::min(timeout, ProjectFtpChoices::kMaxTimeoutSeconds);
    // 0 or a negative number becomes 1, so there is at least one connection.
    choices.connections =
        std::clamp(iniInteger(stored(settings, number, connectionsKey).value_or(QString()))
                       .value_or(fresh.connections),
                   1, ProjectFtpChoices::kMaxConnections);
    if (const auto listChanged = stored(settings, number, listChangedKey))
        choices.listChanged = iniInteger(*listChanged).value_or(1) != 0;
    choices.neverUpload = stored(settings, number, neverUploadKey).value_or(QString());
    return choices;
}

bool hasProjectFtpChoices(const IniAccess& settings, int number) {
    // Only these three keys count; a section with just a timeout or a number of connections has no
    // choices yet.
    return stored(settings, number, passiveKey) || stored(settings, number, tlsKey) ||
           stored(settings, number, protocolKey);
}

void writeProjectFtpChoices(IniAccess& settings, int number, const ProjectFtpChoices& choices) {
    const QString section = ini::projectSection(number);
    settings.writeBool(section, passiveKey, choices.passive);
    // Stored as the enumerator's number, which tlsChoice() reads back: renumbering FtpTlsChoice
    // would change the meaning of settings already saved.
    settings.writeInteger(section, tlsKey, static_cast<int>(choices.tls));
    settings.writeInteger(section, timeoutKey, choices.timeoutSeconds);
    // FTPTLS says all there is of FTP: Protocol is written for SFTP, and
    // kept in step where it stands already.
    if (choices.protocol == UploadProtocol::Sftp || stored(settings, number, protocolKey))
        settings.writeString(section, protocolKey,
                             choices.protocol == UploadProtocol::Sftp ? QStringLiteral("sftp")
                             : choices.tls == FtpTlsChoice::Plain     ? QStringLiteral("ftp")
                                                                      : QStringLiteral("ftps"));
    settings.writeInteger(section, connectionsKey, choices.connections);
    settings.writeBool(section, listChangedKey, choices.listChanged);
    settings.writeString(section, neverUploadKey, choices.neverUpload);
}

QString readTrustedCertificate(const IniAccess& settings, int number) {
    return stored(settings, number, certificateKey).value_or(QString());
}

void writeTrustedCertificate(IniAccess& settings, int number, const QString& fingerprint) {
    // An empty fingerprint reads back as no certificate.
    settings.writeString(ini::projectSection(number), certificateKey, fingerprint);
}

} // namespace korvel
