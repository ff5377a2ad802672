/// @file RecordingView: what an upload walk shows, kept for a test.
#pragma once

#include <QEventLoop>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "publish/upload_walk.h"

namespace korvel::test {

/// Keeps what the walk shows. With modal on, each message box lets the event
/// loop run for a while before it is closed, as a box on screen does.
class RecordingView final : public UploadView {
public:
    void logLine(const QString& line) override { log << line; }
    void note(UploadNote kind, const QString& text) override {
        static const char* const kinds[] = {"information", "error", "plain"};
        notes << QString::fromLatin1(kinds[int(kind)]) + u": "_qs + text;
        if (!modal)
            return;
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    }
    void listsChanged() override {}
    void progress(const UploadProgress& progress) override {
        reports << progress;
        if (onProgress)
            onProgress(progress);
    }
    void sessionRunning(bool running) override {
        if (!running)
            ++ended;
    }
    void uploadDone() override { done = true; }

    bool modal = false;
    std::function<void(const UploadProgress&)> onProgress;
    QStringList log;
    QStringList notes;
    QList<UploadProgress> reports;
    int ended = 0;
    bool done = false;
};

} // namespace korvel::test
