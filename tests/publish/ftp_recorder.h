/// @file Records what an FTP client reports, as short lines a test can compare.
#pragma once

#include <QStringList>

#include <functional>

#include "publish/ftp.h"

/// The name of an FtpInfo kind ("fiLoggedIn").
QString ftpInfoName(korvel::FtpInfo kind);

/// Hooks every event of a client and keeps, in order of arrival:
///   events: "info <kind> <text>" (but for reply lines, commands and
///           progress), "error <kind>", "ready", "loggedIn",
///           "directoryChanged", "directoryCreated", "fileStored", "fileRenamed",
///           "fileDeleted", "quit";
///   sent:   the command texts as reported; replies: the reply lines;
///   progress: BytesTransferred at each fiProgress.
/// Operations queued with then() run one by one, each from a ready event.
class FtpRecorder {
public:
    explicit FtpRecorder(korvel::TFtp& client);

    /// Runs the operation at the next ready event after those queued before.
    void then(std::function<void()> operation) { queue_ << std::move(operation); }
    bool ended() const { return events.contains(QStringLiteral("quit")); }
    /// Every reported text, for checks that a secret never shows.
    QString everything() const;

    QStringList events;
    /// events and replies ("reply <line>") together, in order of arrival.
    QStringList timeline;
    QStringList sent;
    QStringList replies;
    QList<qint64> progress;
    QList<qint64> progressTimes;

private:
    void record(const QString& event);

    korvel::TFtp& client_;
    QList<std::function<void()>> queue_;
};
