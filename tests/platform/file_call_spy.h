/// @file Watching the file-system calls that change names or reach the disk, in their order.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <sys/types.h>

namespace korvel::test {

/// One call: "fsync" (its path is the descriptor's file), "rename", "link" or "unlink", with the
/// inode of the file it concerns (the one renamed, linked or unlinked) as it was before the call.
struct FileCall {
    QByteArray name;
    QByteArray path;
    QByteArray otherPath;
    ino_t inode = 0;
};

/// While alive, records every fsync, fdatasync, rename, link, linkat and unlink of the process and
/// runs before(call) ahead of each, with recording paused. One spy at a time.
class FileCallSpy {
public:
    explicit FileCallSpy(std::function<void(const FileCall&)> before = {});
    ~FileCallSpy();
    FileCallSpy(const FileCallSpy&) = delete;
    FileCallSpy& operator=(const FileCallSpy&) = delete;

    const QList<FileCall>& calls() const { return calls_; }
    void record(const FileCall& call);
    /// From now on, creating a file without a name fails as on file systems that have none.
    void refuseUnnamedFiles() { unnamedFiles_ = false; }
    bool unnamedFiles() const { return unnamedFiles_; }

private:
    std::function<void(const FileCall&)> before_;
    bool unnamedFiles_ = true;
    QList<FileCall> calls_;
};

} // namespace korvel::test
