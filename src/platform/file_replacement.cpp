#include "platform/file_replacement.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace korvel {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A hidden name beside path for a file on its way to path.
QByteArray tempNameBeside(const QByteArray& path, const QByteArray& suffix) {
    return folderOf(path) + "/." + path.mid(path.lastIndexOf('/') + 1) + '.' + suffix;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// followLinks's answer for a link it does not follow (see mayFollow).
constexpr int othersLink = -1;

// Whether the symbolic link at path, whose attributes are link, may be followed. Not when it lies
// in a folder that everyone may write but only owners may delete from, such as /tmp, and belongs
// neither to this user nor to the folder's owner: another user put it there to choose which file
// is written. The rule some kernels apply to every link, applied here wherever this runs.
bool mayFollow(const QByteArray& path, const struct stat& link) {
    struct stat folder {};
    if (::stat(folderOf(path).constData(), &folder) != 0)
        return true;
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// path with the symbolic links of its last part followed to the file they lead to, which may
// not exist yet. 0, or the reason it cannot be followed (an errno, or othersLink).
int followLinks(QByteArray& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        if (!mayFollow(path, st))
            return othersLink;
        QByteArray text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), text.data(), text.size());
        if (n < 0)
            return errno;
        text.truncate(n);
        path = text.startsWith('/') ? text : folderOf(path) + '/' + text;
    }
    return ELOOP;
}

// A new hidden name beside `beside` for the file at from (a link there is followed), or nothing
// with errno telling why.
QByteArray linkBeside(const QByteArray& from, const QByteArray& beside) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, '\0');
        for (char& c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const QByteArray name = tempNameBeside(beside, suffix);
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// A new empty file in the folder of path, open for writing, or -1. Where the system allows, it
// has no name until giveName() gives it one, so that a process that dies while writing leaves
// nothing behind; else name is its hidden name beside path.
int createBeside(const QByteArray& path, QByteArray& name) {
    name.clear();
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folderOf(path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    QByteArray pattern = tempNameBeside(path, "XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        name = pattern;
    return fd;
}

// Gives the file made by createBeside a name beside path if it has none yet. False, with errno
// telling why, when it cannot.
bool giveName(int fd, QByteArray& name, const QByteArray& path) {
    if (name.isEmpty())
        name = linkBeside("/proc/self/fd/" + QByteArray::number(fd), path);
    return !name.isEmpty();
}

// Why the existing file at path, whose attributes are st, may not be written, or 0.
int writeRefusal(const QByteArray& path, const struct stat& st) {
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    // Write permission does not bind the super-user: a file nobody may write stays so.
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    return 0;
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives the file open as fd the owner, group and permissions of the one it stands for. Only
// the super-user may give a file away; an owner may still pass it to a group of his.
bool takeOwnerAndMode(int fd, const struct stat& of) {
    if (::fchown(fd, of.st_uid, of.st_gid) != 0 && ::fchown(fd, uid_t(-1), of.st_gid) != 0) {
        // The file stays the writer's own, as any new file would.
    }
    return ::fchmod(fd, of.st_mode & 07777) == 0;
}

// Records renames in folder on disk. Best effort: the new name is in place either way, and
// some file systems cannot sync a folder.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A copy of the file at path beside `beside`, on disk, with the file's owner and mode, or
// nothing.
QByteArray copyBeside(const QByteArray& path, const struct stat& of, const QByteArray& beside) {
    QByteArray name;
    const int fd = createBeside(beside, name);
    if (fd < 0)
        return {};
    QFile in(QFile::decodeName(path));
    QFile out;
    bool ok = in.open(QIODevice::ReadOnly) &&
              out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    while (ok && !in.atEnd()) {
        const QByteArray piece = in.read(1 << 16);
        ok = !piece.isEmpty() && out.write(piece) == piece.size();
    }
    ok = ok && out.flush() && takeOwnerAndMode(fd, of) && ::fsync(fd) == 0 &&
         giveName(fd, name, beside);
    out.close();
    ok = ::close(fd) == 0 && ok;
    if (!ok && !name.isEmpty())
        ::unlink(name.constData());
    return ok ? name : QByteArray();
}

// The previous backup, whose attributes are st, open for as long as its name is being given to
// the new one, or -1. When the rename takes the last name of a large file, the file system frees
// its blocks then, which takes a good part of a save's time; held open, they are freed when it
// is closed.
int holdWhileReplaced(const QByteArray& backup, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return -1;
    return ::open(backup.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

// Closes fd, if any, on a thread of its own: the last close of a file without a name frees its
// blocks, which nobody waits for.
void releaseLater(int fd) {
    if (fd >= 0)
        std::thread([fd] { ::close(fd); }).detach();
}

} // namespace

FileReplacement::FileReplacement(const QString& path, NewFile created)
    : path_(path)
    , created_(created) {}

FileReplacement::~FileReplacement() {
    file_.close();
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
}

bool FileReplacement::fail(int error) {
    error_ = error == othersLink
                 ? QStringLiteral("It is a symbolic link that another user made in a "
                                  "shared folder, and it is not followed.")
                 : QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool FileReplacement::open() {
    target_ = QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    ::lstat(target_.constData(), &entry_);
    if (const int error = followLinks(target_))
        return fail(error);
    exists_ = ::stat(target_.constData(), &current_) == 0;
    if (!exists_ && errno != ENOENT)
        return fail(errno);
    if (exists_) {
        if (S_ISDIR(current_.st_mode))
            return fail(EISDIR);
        if (const int error = writeRefusal(target_, current_))
            return fail(error);
    }

    fd_ = createBeside(target_, temp_);
    if (fd_ < 0)
        return fail(errno);
    const bool moded =
        exists_ ? takeOwnerAndMode(fd_, current_)
                : ::fchmod(fd_, created_ == NewFile::Private ? 0600 : defaultFileMode()) == 0;
    if (!moded)
        return fail(errno);
    if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

qint64 FileReplacement::DiskFile::writeData(const char* data, qint64 length) {
    const qint64 written = QFile::writeData(data, length);
#ifdef SYNC_FILE_RANGE_WRITE
    constexpr qint64 batch = 1 << 20;
    if (written > 0 && pos() + written - sent_ >= batch && flush()) {
        const off_t reached = ::lseek(handle(), 0, SEEK_CUR);
        if (reached > sent_ &&
            ::sync_file_range(handle(), sent_, reached - sent_, SYNC_FILE_RANGE_WRITE) == 0)
            sent_ = reached;
    }
#endif
    return written;
}

bool FileReplacement::finishWriting() {
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        error_ = file_.errorString();
        return false;
    }
    file_.close();
    if (::fsync(fd_) != 0)
        return fail(errno);
    return true;
}

bool FileReplacement::commit(const QString& backupPath) {
    if (fd_ < 0)
        return fail(EBADF);
    if (!finishWriting())
        return false;
    // The version's size and time are final once it is on disk; the rename keeps them.
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return fail(errno);
    if (exists_ && !backupPath.isEmpty())
        keepCurrentAs(QFile::encodeName(QFileInfo(backupPath).absoluteFilePath()));
    // Named last, so that a process that dies before the rename seldom leaves the name behind.
    if (!giveName(fd_, temp_, target_) || ::close(std::exchange(fd_, -1)) != 0)
        return fail(errno);
    if (::rename(temp_.constData(), target_.constData()) != 0)
        return fail(errno);
    temp_.clear();
    written_ = stampOf(st);
    syncFolder(folderOf(target_));
    return true;
}

void FileReplacement::keepCurrentAs(const QByteArray& backup) {
    struct stat there {};
    if (::lstat(backup.constData(), &there) == 0 &&
        (sameFile(there, entry_) || sameFile(there, current_)))
        return;
    QByteArray name = linkBeside(target_, backup);
    if (name.isEmpty())
        name = copyBeside(target_, current_, backup);
    if (name.isEmpty())
        return;
    const int previous = holdWhileReplaced(backup, there);
    const bool renamed = ::rename(name.constData(), backup.constData()) == 0;
    releaseLater(previous);
    if (!renamed) {
        ::unlink(name.constData());
        return;
    }
    if (folderOf(backup) != folderOf(target_))
        syncFolder(folderOf(backup));
}

bool isReadOnly(const QString& path) {
    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    return followLinks(target) != 0 || ::stat(target.constData(), &st) != 0 ||
           writeRefusal(target, st) != 0;
}

} // namespace korvel
