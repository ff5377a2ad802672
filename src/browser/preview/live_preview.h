/// @file The live preview: pages shown in a browser of the editor's own, reloaded on every save.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/paths.h"

class QTemporaryDir;

namespace korvel {

class BytePipe;
class PreviewSession;
class TemporaryFolder;
struct BrowserEnvironment;

/// Starts a browser program with a pipe each way on its descriptors 3 and 4; null when it
/// could not be started.
using PreviewStarter =
    std::function<std::unique_ptr<BytePipe>(const QString& program, const QStringList& arguments)>;

/// The browser the preview starts: configured when it names a program that can run ("None"
/// names none), else the first Chromium-family program on the search path; empty for none.
QString previewProgram(const QString& configured, const BrowserEnvironment& environment);

/// What the preview's browser is started with: remote debugging over the pipe only (no port
/// that other programs could reach), its own profile in profile, none of the first-run,
/// background and sync traffic, Chromium's sandbox off only for the superuser (who cannot
/// have it), and last the page's address as one argument.
QStringList previewArguments(const QString& profile, const QString& address, bool asRoot);

/// A browser of the program's own that shows a page and reloads it whenever the file it shows
/// is written, keeping its scroll position. Owns the browser, its conversation and its profile:
/// a fresh folder inside the program's temporary folder for each start, removed when the
/// browser has ended. The browser ends when the user closes it, or when this goes.
class LivePreview final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Shown, NoBrowser, NotStarted };

    LivePreview(TemporaryFolder& temporaries, PathPolicy paths, PreviewStarter start,
                QObject* parent = nullptr);
    ~LivePreview() override;

    bool running() const { return session_ != nullptr; }
    /// Shows the file at path in the preview and brings it to the front; the first time, or
    /// after the user closed it, program (empty when none was found) is started with it.
    Outcome show(const QString& path, const QString& program);
    /// The file at path was written: the preview reloads when it shows that file (under this
    /// name or another) and not when it shows another page, such as one the user went on to.
    void pageWritten(const QString& path);
    /// The local file the preview shows; empty when it shows none.
    QString shownFile() const;

signals:
    /// A reload after a write has finished.
    void reloaded();
    /// The browser has gone.
    void ended();

private:
    /// The browser has gone: lets go of what it had, and says so.
    void stop();
    void release();

    TemporaryFolder& temporaries_;
    const PathPolicy paths_;
    const PreviewStarter start_;
    std::unique_ptr<QTemporaryDir> profile_;
    std::unique_ptr<BytePipe> pipe_;
    std::unique_ptr<PreviewSession> session_;
};

} // namespace korvel
