/*
 * Turns a client's callbacks into lists of strings that a test can compare. The constructor
 * installs the handlers; from then on the client's events fill the lists, and record() puts one
 * line in both events and timeline. Replies join the timeline with a prefix, while commands and
 * progress stay out of it. A ready event also drives the test's script, since it starts the next
 * operation queued with then().
 */
#include "ftp_recorder.h"

using namespace korvel;

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind; until it is added here, its number is returned as text.
QString ftpInfoName(FtpInfo kind) {
    switch (kind) {
    case fiAvailable:
        return QStringLiteral("fiAvailable");
    case fiConnected:
        return QStringLiteral("fiConnected");
    case fiDisconnected:
        return QStringLiteral("fiDisconnected");
    case fiNoGreeting:
        return QStringLiteral("fiNoGreeting");
    case fiReplyLine:
        return QStringLiteral("fiReplyLine");
    case fiCommandSent:
        return QStringLiteral("fiCommandSent");
    case fiHostNotFound:
        return QStringLiteral("fiHostNotFound");
    case fiTimeout:
        return QStringLiteral("fiTimeout");
    case fiBusy:
        return QStringLiteral("fiBusy");
    case fiNoWinsock:
        return QStringLiteral("fiNoWinsock");
    case fiNoServer:
        return QStringLiteral("fiNoServer");
    case fiSocketError:
        return QStringLiteral("fiSocketError");
    case fiReadError:
        return QStringLiteral("fiReadError");
    case fiWriteError:
        return QStringLiteral("fiWriteError");
    case fiRefused:
        return QStringLiteral("fiRefused");
    case fiAccessDenied:
        return QStringLiteral("fiAccessDenied");
    case fiTransferAborted:
        return QStringLiteral("fiTransferAborted");
    case fiNoLocalFile:
        return QStringLiteral("fiNoLocalFile");
    case fiFileWriteError:
        return QStringLiteral("fiFileWriteError");
    case fiFileReadError:
        return QStringLiteral("fiFileReadError");
    case fiNoRemoteFile:
        return QStringLiteral("fiNoRemoteFile");
    case fiProgress:
        return QStringLiteral("fiProgress");
    case fiTransferDone:
        return QStringLiteral("fiTransferDone");
    case fiListingReady:
        return QStringLiteral("fiListingReady");
    case fiLoggedIn:
        return QStringLiteral("fiLoggedIn");
    case fiFileSize:
        return QStringLiteral("fiFileSize");
    case fiCommandFailed:
        return QStringLiteral("fiCommandFailed");
    case fiNoTls:
        return QStringLiteral("fiNoTls");
    case fiTlsFailed:
        return QStringLiteral("fiTlsFailed");
    case fiHostKeyRefused:
        return QStringLiteral("fiHostKeyRefused");
    case fiHostKeyChanged:
        return QStringLiteral("fiHostKeyChanged");
    case fiNoError:
        return QStringLiteral("fiNoError");
    case fiListingLine:
        return QStringLiteral("fiListingLine");
    }
    return QString::number(kind);
}

// The handlers capture this, so the recorder has to stay at its address for as long as the client
// can still report something.
FtpRecorder::FtpRecorder(TFtp& client) : client_(client) {
    client.OnFtpInfo = [this](QObject*, FtpInfo kind, const QString& text) {
        if (kind == fiReplyLine) {
            replies << text;
            timeline << QStringLiteral("reply ") + text;
        } else if (kind == fiCommandSent) {
            sent << text;
        } else if (kind == fiProgress) {
            // Both figures are read from the client during the event, so progress[i] and
            // progressTimes[i] belong to the same report.
            progress << client_.BytesTransferred();
            progressTimes << client_.TransferTime();
        } else {
            // Trimming drops the blank that an empty text leaves: "info fiConnected " becomes
            // "info fiConnected".
            record(
                (QStringLiteral("info ") + ftpInfoName(kind) + QLatin1Char(' ') + text).trimmed());
        }
    };
    client.OnFtpError = [this](QObject*, FtpInfo kind, const QString&) {
        record(QStringLiteral("error ") + ftpInfoName(kind));
    };
    // Ready is recorded first, so it precedes whatever the operation reports. takeFirst() removes
    // the operation before it is called, so a ready event nested in it starts the next one and not
    // the same one again.
    client.OnFtpReady = [this](QObject*) {
        record(QStringLiteral("ready"));
        if (!queue_.isEmpty())
            queue_.takeFirst()();
    };
    client.OnLoggedIn = [this](QObject*) { record(QStringLiteral("loggedIn")); };
    client.OnDirectoryChanged = [this](QObject*) { record(QStringLiteral("directoryChanged")); };
    client.OnDirectoryCreated = [this](QObject*) { record(QStringLiteral("directoryCreated")); };
    client.OnFileStored = [this](QObject*) { record(QStringLiteral("fileStored")); };
    client.OnFileRenamed = [this](QObject*) { record(QStringLiteral("fileRenamed")); };
    client.OnFileDeleted = [this](QObject*) { record(QStringLiteral("fileDeleted")); };
    client.OnFtpQuit = [this](QObject*) { record(QStringLiteral("quit")); };
}

// Grouped by list, not by time; timeline is the one to use for checks of order.
QString FtpRecorder::everything() const {
    return (events + sent + replies).join(QLatin1Char('\n'));
}

void FtpRecorder::record(const QString& event) {
    events << event;
    timeline << event;
}
