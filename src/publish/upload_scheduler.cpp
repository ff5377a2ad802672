/*
 * Works as a pull-driven planner: the caller asks next() for a connection's step, carries it out
 * and reports it with done(). Each lane remembers where its connection stands, and a step is
 * worked out by comparing that position with the folders of the item aimed at. The position
 * changes in done() alone, so a folder change that was refused leaves it true. All lanes draw from
 * the same per-folder queues, which is how no file is handed out twice.
 */
#include "publish/upload_scheduler.h"

namespace korvel {

UploadScheduler::UploadScheduler(QList<QStringList> folders, QList<UploadJob> jobs, int connections)
    : folders_(std::move(folders))
    , jobs_(std::move(jobs))
    , queued_(folders_.size())
    , lanes_(qMax(1, connections))
    , foldersMade_(lanes_.size() == 1) {
    // The queues hold indexes into jobs_, which is not changed afterwards, so a job number stays
    // good for the whole upload.
    for (qsizetype job = 0; job < jobs_.size(); ++job)
        queued_[jobs_.at(job).item] << static_cast<int>(job);
}

UploadScheduler::Step UploadScheduler::towards(const Lane& lane, int item) const {
    const QStringList& target = folders_.at(item);
    // Counts the leading folders both paths share. From www\a\b to www\c that is 1, which gives Up
    // twice and then Down into c, one step per call.
    qsizetype common = 0;
    while (common < lane.at.size() && common < target.size() &&
           lane.at.at(common) == target.at(common))
        ++common;
    if (common < lane.at.size())
        return {Step::Kind::Up, {}, -1};
    if (common < target.size())
        return {Step::Kind::Down, target.at(common), -1};
    return {};
}

UploadScheduler::Step UploadScheduler::hand(Lane& lane, Step step) {
    // Wait and Finish are not work to report back, so the lane stays free and the next call
    // decides afresh.
    lane.busy = step.kind != Step::Kind::Wait && step.kind != Step::Kind::Finish;
    lane.handedOut = step;
    return step;
}

UploadScheduler::Step UploadScheduler::next(int connection) {
    Lane& lane = lanes_[connection];
    if (lane.busy)
        return lane.handedOut;
    while (!foldersMade_) {
        if (connection != 0 || stopped_)
            return hand(lane, {});
        if (visiting_ >= folders_.size()) {
            foldersMade_ = true;
            // It works in the last folder first: it is there.
            lane.item = visiting_ - 1;
            break;
        }
        const Step step = towards(lane, visiting_);
        if (step.kind != Step::Kind::Wait)
            return hand(lane, step);
        ++visiting_;
    }
    if (stopped_)
        return hand(lane, {Step::Kind::Finish, {}, -1});
    // A job is kept through the folder steps that lead to it and is cleared once its Store is
    // done.
    if (lane.job < 0) {
        if ((lane.job = takeJob(connection)) < 0)
            return hand(lane, {Step::Kind::Finish, {}, -1});
        lane.item = jobs_.at(lane.job).item;
    }
    const Step step = towards(lane, lane.item);
    if (step.kind != Step::Kind::Wait)
        return hand(lane, step);
    return hand(lane, {Step::Kind::Store, {}, lane.job});
}

int UploadScheduler::takeJob(int connection) {
    const Lane& lane = lanes_.at(connection);
    // The folder the connection works in, while files are left there.
    qsizetype item = queued_.at(lane.item).isEmpty() ? 0 : lane.item;
    // Else the first folder nobody works in.
    for (qsizetype i = 1; i < folders_.size() && item == 0; ++i)
        if (!queued_.at(i).isEmpty() && workers(i, connection) == 0)
            item = i;
    // Else the folder with the most files left, when they are more than the connections
    // there: one more then saves time.
    if (item == 0) {
        // A folder with 3 files left and 2 connections gets one more; with 2 files left it does
        // not. Of equal folders the first wins.
        qsizetype most = 0;
        for (qsizetype i = 1; i < folders_.size(); ++i)
            if (queued_.at(i).size() > qMax(most, qsizetype(workers(i, connection)))) {
                most = queued_.at(i).size();
                item = i;
            }
    }
    if (item == 0)
        return -1;
    return queued_[item].takeFirst();
}

int UploadScheduler::workers(qsizetype item, int except) const {
    int count = 0;
    for (qsizetype other = 0; other < lanes_.size(); ++other)
        count += other != except && lanes_.at(other).item == item;
    return count;
}

void UploadScheduler::done(int connection) {
    Lane& lane = lanes_[connection];
    // Without a step handed out there is nothing to book, and the position must not move.
    if (!lane.busy)
        return;
    lane.busy = false;
    switch (lane.handedOut.kind) {
    case Step::Kind::Up:
        lane.at.removeLast();
        break;
    case Step::Kind::Down:
        lane.at << lane.handedOut.folder;
        break;
    case Step::Kind::Store:
        lane.job = -1;
        break;
    case Step::Kind::Wait:
    case Step::Kind::Finish:
        break;
    }
}

void UploadScheduler::stop() {
    stopped_ = true;
}

} // namespace korvel
