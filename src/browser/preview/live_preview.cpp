/*
 * Runs the preview browser from start to end. The first show creates a profile folder, starts the
 * program on it and wraps the returned pipe in a PreviewSession; later calls reuse that session. A
 * non-null session_ is what marks the preview as running, so a failed start leaves it null and the
 * next show tries afresh. When the session reports its end, stop releases everything and passes
 * the signal on.
 */
#include "browser/preview/live_preview.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "browser/browser_detection.h"
#include "browser/preview/preview_session.h"
#include "platform/byte_pipe.h"
#include "platform/file_stamp.h"
#include "platform/program_start.h"
#include "platform/temporary_folder.h"

namespace korvel {

namespace {

/// "file://" and the path, percent-encoded, as the browser reports it back.
QString previewAddress(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

QString previewProgram(const QString& configured, const BrowserEnvironment& environment) {
    const QFileInfo program(configured);
    // A directory or a file without execute permission also falls back to the search path.
    if (configured != u"None" && !configured.isEmpty() && program.isFile() &&
        program.isExecutable())
        return program.absoluteFilePath();
    return chromiumOnSearchPath(environment);
}

QStringList previewArguments(const QString& profile, const QString& address, bool asRoot) {
    QStringList arguments{QStringLiteral("--remote-debugging-pipe"),
                          QStringLiteral("--user-data-dir=") + profile,
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync")};
    if (asRoot)
        arguments << QStringLiteral("--no-sandbox");
    arguments << address;
    return arguments;
}

LivePreview::LivePreview(TemporaryFolder& temporaries, PathPolicy paths, PreviewStarter start,
                         QObject* parent)
    : QObject(parent)
    , temporaries_(temporaries)
    , paths_(std::move(paths))
    , start_(std::move(start)) {}

LivePreview::~LivePreview() {
    // The request has to go out while the pipe still exists; release then drops it. No ended
    // signal is emitted on this way out.
    if (session_)
        session_->closeBrowser();
    release();
}

LivePreview::Outcome LivePreview::show(const QString& path, const QString& program) {
    if (session_) {
        // A save has just reloaded the page that is shown: it only comes to the front.
        const QString shown = shownFile();
        // When no local file is shown, for instance after the user followed a web link, the page
        // is navigated to instead.
        if (!shown.isEmpty() && sameFile(shown, path, paths_))
            session_->raise();
        else
            session_->show(previewAddress(path));
        return Outcome::Shown;
    }
    if (program.isEmpty())
        return Outcome::NoBrowser;
    const QString inside = temporaries_.path();
    if (inside.isEmpty())
        return Outcome::NotStarted;
    // QTemporaryDir replaces the XXXXXX with a unique suffix and deletes the folder when it is
    // destroyed.
    profile_ = std::make_unique<QTemporaryDir>(inside + QStringLiteral("/preview-XXXXXX"));
    if (!profile_->isValid()) {
        profile_.reset();
        return Outcome::NotStarted;
    }
    pipe_ = start_(program, previewArguments(profile_->path(), previewAddress(path), runsAsRoot()));
    // Dropping the profile here removes its folder at once, as no browser will use it.
    if (!pipe_) {
        profile_.reset();
        return Outcome::NotStarted;
    }
    session_ = std::make_unique<PreviewSession>(*pipe_);
    connect(session_.get(), &PreviewSession::reloaded, this, &LivePreview::reloaded);
    // Not from inside the pipe's own signal: ending waits for the browser and removes its pipe.
    connect(session_.get(), &PreviewSession::ended, this, &LivePreview::stop, Qt::QueuedConnection);
    return Outcome::Shown;
}

void LivePreview::pageWritten(const QString& path) {
    const QString shown = shownFile();
    // A non-empty shown file implies that session_ exists, so it needs no check of its own.
    if (!shown.isEmpty() && sameFile(shown, path, paths_))
        session_->reload();
}

QString LivePreview::shownFile() const {
    if (!session_)
        return {};
    const QUrl address(session_->shownAddress());
    // An http address yields an empty string, which keeps pageWritten from reloading a page that
    // is not a local file.
    return address.isLocalFile() ? address.toLocalFile() : QString();
}

void LivePreview::stop() {
    if (!session_)
        return;
    // Released before the signal, so that a slot which calls show finds no session and starts a
    // new browser.
    release();
    emit ended();
}

void LivePreview::release() {
    // The session goes first because it holds a reference to the pipe.
    session_.reset();
    // The browser has ended (or is told to by its pipe closing) before its profile goes.
    pipe_.reset();
    profile_.reset();
}

} // namespace korvel
