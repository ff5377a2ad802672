/// @file Putting a new version of a file in its place so that its name never holds less than a
/// whole version.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <sys/stat.h>

#include "platform/file_stamp.h"

namespace korvel {

/// A new version of one file, written to a temporary file beside it and renamed over it once it
/// is on disk: the file's name holds the old version or the new one, whole, whenever the program
/// or the machine stops. The temporary file has no name until just before the rename where the
/// file system allows, so that a program that dies while writing leaves nothing behind.
/// Symbolic links are followed: the file they lead to is replaced and the links stay; but not
/// another user's link in a folder everyone may write, such as /tmp, which is refused. The new
/// version keeps the old one's permissions and, where the system allows, its owner and group. Owns
/// the temporary file until commit() puts it in place; destroyed before, it removes it and the file
/// stays as it was.
class FileReplacement {
public:
    /// Who may read the file when it is new: as the user's file mask allows, or its user only.
    enum class NewFile { Shared, Private };

    explicit FileReplacement(const QString& path, NewFile created = NewFile::Shared);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Creates the temporary file. False when the file is a folder or read-only, is reached
    /// through a link that is not followed, or its folder takes no new file.
    bool open();
    /// Where the new version is written, once open.
    QIODevice& device() { return file_; }
    /// Puts the new version on disk and then in the file's place. With a backupPath, the
    /// version it replaces is first left under that name as well (a hard link, or a copy
    /// where links cannot be made), replacing what is there; a backup that cannot be made is
    /// passed over, and a backupPath that names the file itself is ignored.
    bool commit(const QString& backupPath = {});
    /// The system's reason for the last failure.
    const QString& errorString() const { return error_; }
    /// The stamp of the new version, once commit() has put it in place.
    const std::optional<FileStamp>& written() const { return written_; }

private:
    /// The temporary file. It sends what it is given on to the disk a megabyte at a time,
    /// without waiting for it, so that the wait for the whole of it in commit() is shorter.
    class DiskFile : public QFile {
    protected:
        qint64 writeData(const char* data, qint64 length) override;

    private:
        qint64 sent_ = 0;
    };

    bool fail(int error);
    bool finishWriting();
    void keepCurrentAs(const QByteArray& backup);

    QString path_;
    QByteArray target_;
    QByteArray temp_;
    int fd_ = -1;
    DiskFile file_;
    NewFile created_;
    bool exists_ = false;
    struct stat entry_ {};
    struct stat current_ {};
    QString error_;
    std::optional<FileStamp> written_;
};

/// Whether the file cannot be written: it is read-only, is reached through a link that is not
/// followed, or its attributes cannot be read. The rule FileReplacement::open refuses a file by.
bool isReadOnly(const QString& path);

} // namespace korvel
