/*
 * Runs checkSite on a worker thread over a copy of the input. Progress and the report are posted
 * to the owner's thread and become signals there. Each posted call carries the generation of its
 * check, so one still queued when a new check starts does nothing.
 */
#include "projects/site_check/site_check_run.h"

#include <QMetaObject>

namespace korvel {

SiteCheckRun::~SiteCheckRun() {
    stop();
}

void SiteCheckRun::stop() {
    if (!thread_)
        return;
    control_->cancel = true;
    // The worker holds a raw pointer to control_, so it must end before start replaces it.
    thread_->wait();
    thread_.reset();
    running_ = false;
}

void SiteCheckRun::start(const SiteCheckInput& input) {
    stop();
    const quint64 generation = ++generation_;
    control_ = std::make_unique<SiteCheckControl>();
    control_->progress = [this, generation](qsizetype done, qsizetype total) {
        QMetaObject::invokeMethod(this, [this, generation, done, total] {
            if (generation == generation_)
                emit progress(done, total);
        });
    };
    SiteCheckControl* control = control_.get();
    running_ = true;
    thread_.reset(QThread::create([this, input, control, generation] {
        const SiteReport report = checkSite(input, control);
        QMetaObject::invokeMethod(this, [this, report, generation] {
            if (generation != generation_)
                return;
            running_ = false;
            emit finished(report);
        });
    }));
    thread_->start();
}

void SiteCheckRun::cancel() {
    if (control_)
        control_->cancel = true;
}

} // namespace korvel
