/*
 * Fills a table of socket functions by looking each one up by name, either in a library it opens
 * or through a resolver the caller supplies. Both factories return an object even when the lookup
 * fails, so bound() has to be tested before api() is used. The object owns the library handle, and
 * pointers copied from the table must not outlive the last shared_ptr to it.
 */
#include "publish/winsock_library.h"

#include <dlfcn.h>

namespace korvel {

namespace {

// Nothing checks the looked-up symbol against the slot's type, so the signatures in
// WinsockEntryPoints must match the functions named.
template <typename Function>
bool bindEntry(const WinsockLibrary::Resolver& resolver, const char* name, Function*& slot) {
    void* address = resolver(name);
    slot = reinterpret_cast<Function*>(address);
    return address != nullptr;
}

} // namespace

std::shared_ptr<const WinsockLibrary> WinsockLibrary::load(const char* libraryName) {
    std::shared_ptr<WinsockLibrary> library(new WinsockLibrary);
    library->handle_ = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    // When dlopen fails, bindAll is skipped: bound_ stays false and the whole table null.
    if (library->handle_) {
        void* handle = library->handle_;
        library->bindAll([handle](const char* name) { return dlsym(handle, name); });
    }
    return library;
}

std::shared_ptr<const WinsockLibrary> WinsockLibrary::bind(const Resolver& resolver) {
    std::shared_ptr<WinsockLibrary> library(new WinsockLibrary);
    library->bindAll(resolver);
    return library;
}

WinsockLibrary::~WinsockLibrary() {
    // Null after bind() or a failed dlopen.
    if (handle_)
        dlclose(handle_);
}

// If "connect" is missing, accept, bind and closesocket are already set while connect and all
// later slots stay null.
void WinsockLibrary::bindAll(const Resolver& resolver) {
    WinsockEntryPoints& a = api_;
    // Binding stops at the first entry point that is missing.
    bound_ =
        bindEntry(resolver, "accept4", a.accept) && bindEntry(resolver, "bind", a.bind) &&
        bindEntry(resolver, "close", a.closesocket) && bindEntry(resolver, "connect", a.connect) &&
        bindEntry(resolver, "freeaddrinfo", a.freeaddrinfo) &&
        bindEntry(resolver, "getaddrinfo", a.getaddrinfo) &&
        bindEntry(resolver, "getpeername", a.getpeername) &&
        bindEntry(resolver, "getsockname", a.getsockname) &&
        bindEntry(resolver, "getsockopt", a.getsockopt) &&
        bindEntry(resolver, "htons", a.portToNetwork) &&
        bindEntry(resolver, "inet_addr", a.inet_addr) &&
        bindEntry(resolver, "inet_ntop", a.inet_ntop) &&
        bindEntry(resolver, "inet_pton", a.inet_pton) && bindEntry(resolver, "listen", a.listen) &&
        bindEntry(resolver, "ntohs", a.portToHost) && bindEntry(resolver, "recv", a.recv) &&
        bindEntry(resolver, "send", a.send) && bindEntry(resolver, "setsockopt", a.setsockopt) &&
        bindEntry(resolver, "socket", a.socket);
}

} // namespace korvel
