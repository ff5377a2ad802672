/*
 * Puts wrappers around file calls so that a test can see them in order and act just before one
 * happens. A wrapper collects path and inode, hands them through report() to the live spy, and
 * then calls the library's function. The link between the free functions and the spy is one global
 * pointer, which the spy's constructor sets and its destructor clears.
 */
#include "file_call_spy.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The definitions below take the place of the C library's for the whole test program; each
// reports to the spy and then calls the library's own.

namespace korvel::test {

namespace {

// Null when no spy lives and also while a spy's callback runs; report() then drops the call and
// open() refuses nothing.
FileCallSpy* active = nullptr;

// RTLD_NEXT skips this definition and finds the one after it in the search order; a plain call by
// name would recurse.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

QByteArray pathOf(int fd) {
    QByteArray path(4096, '\0');
    const ssize_t n = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                               path.data(), path.size());
    // readlink writes no closing NUL, so its return value sets the length; a failure gives an
    // empty path.
    path.truncate(n < 0 ? 0 : n);
    return path;
}

ino_t inodeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeAt(const char* path, bool followLink) {
    struct stat st {};
    return (followLink ? ::stat(path, &st) : ::lstat(path, &st)) == 0 ? st.st_ino : 0;
}

bool unnamed(int flags) {
    // O_TMPFILE shares a bit with O_DIRECTORY on Linux, so the whole mask is compared; otherwise
    // opening a folder would count.
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument that follows flags when they create a file.
mode_t modeOf(int flags, va_list rest) {
    return (flags & O_CREAT) || unnamed(flags) ? va_arg(rest, mode_t) : 0;
}

void report(const char* name, ino_t inode, const QByteArray& path,
            const QByteArray& otherPath = {}) {
    if (active)
        active->record({name, path, otherPath, inode});
}

} // namespace

FileCallSpy::FileCallSpy(std::function<void(const FileCall&)> before) : before_(std::move(before)) {
    active = this;
}

FileCallSpy::~FileCallSpy() {
    active = nullptr;
}

void FileCallSpy::record(const FileCall& call) {
    // Calls made by the callback reach the wrappers too; with no active spy they are not recorded
    // and cannot recurse into it.
    active = nullptr;
    calls_.append(call);
    if (before_)
        before_(call);
    active = this;
}

} // namespace korvel::test

using korvel::test::active;
using korvel::test::inodeAt;
using korvel::test::inodeOf;
using korvel::test::pathOf;
using korvel::test::report;

extern "C" {

int fsync(int fd) {
    report("fsync", inodeOf(fd), pathOf(fd));
    static const auto real = korvel::test::next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd) {
    // Reported under the name "fsync", so a test need not know which of the two calls was used.
    report("fsync", inodeOf(fd), pathOf(fd));
    static const auto real = korvel::test::next<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char* from, const char* to) {
    report("rename", inodeAt(from, false), from, to);
    static const auto real = korvel::test::next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int link(const char* from, const char* to) {
    report("link", inodeAt(from, false), from, to);
    static const auto real = korvel::test::next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int unlink(const char* path) {
    report("unlink", inodeAt(path, false), path);
    static const auto real = korvel::test::next<int (*)(const char*)>("unlink");
    return real(path);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (fromFolder == AT_FDCWD && toFolder == AT_FDCWD)
        report("link", inodeAt(from, flags & AT_SYMLINK_FOLLOW), from, to);
    static const auto real =
        korvel::test::next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

// Unnamed files can be refused; every other open goes through.
int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = korvel::test::modeOf(flags, rest);
    va_end(rest);
    if (korvel::test::unnamed(flags) && active && !active->unnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // The mode is passed on in every case; it is 0 when the flags create nothing, and the library
    // then ignores it.
    static const auto real = korvel::test::next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

} // extern "C"
