#include "file_call_spy.h"

#include <dlfcn.h>
#include <unistd.h>

// The definitions below take the place of the C library's for the whole test program; each
// reports to the spy and then calls the library's own.

namespace korvel::test {

namespace {

FileCallSpy* active = nullptr;

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

QByteArray pathOf(int fd) {
    QByteArray path(4096, '\0');
    const ssize_t n = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                               path.data(), path.size());
    path.truncate(n < 0 ? 0 : n);
    return path;
}

void report(const char* name, const QByteArray& path, const QByteArray& otherPath = {}) {
    if (active)
        active->record({name, path, otherPath});
}

} // namespace

FileCallSpy::FileCallSpy(std::function<void(const FileCall&)> before) : before_(std::move(before)) {
    active = this;
}

FileCallSpy::~FileCallSpy() {
    active = nullptr;
}

void FileCallSpy::record(const FileCall& call) {
    active = nullptr;
    calls_.append(call);
    if (before_)
        before_(call);
    active = this;
}

} // namespace korvel::test

using korvel::test::pathOf;
using korvel::test::report;

extern "C" {

int fsync(int fd) {
    report("fsync", pathOf(fd));
    static const auto real = korvel::test::next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd) {
    report("fsync", pathOf(fd));
    static const auto real = korvel::test::next<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char* from, const char* to) {
    report("rename", from, to);
    static const auto real = korvel::test::next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int link(const char* from, const char* to) {
    report("link", from, to);
    static const auto real = korvel::test::next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int unlink(const char* path) {
    report("unlink", path);
    static const auto real = korvel::test::next<int (*)(const char*)>("unlink");
    return real(path);
}

} // extern "C"
