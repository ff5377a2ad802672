/// @file A site check on a thread of its own, for windows that stay usable while it runs.
#pragma once

#include <QObject>
#include <QThread>

#include <memory>

#include "projects/site_check/site_check.h"

namespace korvel {

/// Runs one site check at a time off the thread that owns it: it reads only the input it was
/// given, and hands its progress and its report back through signals, which reach objects of
/// the owner's thread as queued calls. Destroying it cancels a running check and waits for it.
class SiteCheckRun : public QObject {
    Q_OBJECT
public:
    explicit SiteCheckRun(QObject* parent = nullptr) : QObject(parent) {}
    ~SiteCheckRun() override;

    /// Starts checking input; a check still running is cancelled first, and its report never
    /// comes.
    void start(const SiteCheckInput& input);
    /// Stops the running check once its pages being read are done; finished then comes with
    /// what it found, marked cancelled.
    void cancel();
    bool running() const { return running_; }

signals:
    void progress(qsizetype done, qsizetype total);
    void finished(const korvel::SiteReport& report);

private:
    void stop();

    std::unique_ptr<QThread> thread_;
    std::unique_ptr<SiteCheckControl> control_;
    /// Counts the checks started, so that a report of one replaced is dropped.
    quint64 generation_ = 0;
    bool running_ = false;
};

} // namespace korvel
