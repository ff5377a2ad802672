/// @file Watching the file-system calls that change names or reach the disk, in their order.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace korvel::test {

/// One call: "fsync" (its path is the descriptor's file), "rename", "link" or "unlink".
struct FileCall {
    QByteArray name;
    QByteArray path;
    QByteArray otherPath;
};

/// While alive, records every fsync, fdatasync, rename, link and unlink of the process and runs
/// before(call) ahead of each, with recording paused. One spy at a time.
class FileCallSpy {
public:
    explicit FileCallSpy(std::function<void(const FileCall&)> before = {});
    ~FileCallSpy();
    FileCallSpy(const FileCallSpy&) = delete;
    FileCallSpy& operator=(const FileCallSpy&) = delete;

    const QList<FileCall>& calls() const { return calls_; }
    void record(const FileCall& call);

private:
    std::function<void(const FileCall&)> before_;
    QList<FileCall> calls_;
};

} // namespace korvel::test
