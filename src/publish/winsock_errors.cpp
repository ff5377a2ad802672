/*
 * Translates errno values to Winsock numbers and Winsock numbers to constant names, each by a
 * linear search of its own constant table. The two functions share no state and can be chained:
 * ECONNREFUSED becomes 10061, which then reads as "WSAECONNREFUSED". An unknown number is no
 * failure: the translation hands it back and the name lookup gives an empty string.
 */
#include "publish/winsock_errors.h"

#include <array>
#include <cerrno>
#include <utility>

namespace korvel {

namespace {

struct NamedError {
    int code;
    const char* name;
};

// The codes are written out because they are Winsock's values, which the platform's headers do not
// define. The array size is spelled out too, so a new row needs a larger size or the table does
// not compile.
constexpr std::array<NamedError, 49> kNames{{
    {10004, "WSAEINTR"},          {10009, "WSAEBADF"},           {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"},         {10024, "WSAEMFILE"},          {10035, "WSAEWOULDBLOCK"},
    {10036, "WSAEINPROGRESS"},    {10037, "WSAEALREADY"},        {10038, "WSAENOTSOCK"},
    {10039, "WSAEDESTADDRREQ"},   {10040, "WSAEMSGSIZE"},        {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"},    {10043, "WSAEPROTONOSUPPORT"}, {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"},     {10046, "WSAEPFNOSUPPORT"},    {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"},     {10049, "WSAEADDRNOTAVAIL"},   {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"},    {10052, "WSAENETRESET"},       {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"},     {10055, "WSAENOBUFS"},         {10056, "WSAEISCONN"},
    {10057, "WSAENOTCONN"},       {10058, "WSAESHUTDOWN"},       {10059, "WSAETOOMANYREFS"},
    {10060, "WSAETIMEDOUT"},      {10061, "WSAECONNREFUSED"},    {10062, "WSAELOOP"},
    {10063, "WSAENAMETOOLONG"},   {10064, "WSAEHOSTDOWN"},       {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"},      {10067, "WSAEPROCLIM"},        {10068, "WSAEUSERS"},
    {10069, "WSAEDQUOT"},         {10070, "WSAESTALE"},          {10071, "WSAEREMOTE"},
    {10091, "WSASYSNOTREADY"},    {10092, "WSAVERNOTSUPPORTED"}, {10093, "WSANOTINITIALISED"},
    {11001, "WSAHOST_NOT_FOUND"}, {11002, "WSATRY_AGAIN"},       {11003, "WSANO_RECOVERY"},
    {11004, "WSANO_DATA"},
}};

// Linux has no EPROCLIM; every other name has its errno counterpart.
constexpr std::array<std::pair<int, int>, 43> kFromErrno{{
    {EINTR, 10004},           {EBADF, 10009},        {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},       {EMFILE, 10024},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10035},  {EALREADY, 10037},
    {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},        {ENETUNREACH, 10051},  {ENETRESET, 10052},
    {ECONNABORTED, 10053},    {ECONNRESET, 10054},   {ENOBUFS, 10055},
    {EISCONN, 10056},         {ENOTCONN, 10057},     {EPIPE, 10058},
    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},
    {ELOOP, 10062},           {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},    {EUSERS, 10068},
    {EDQUOT, 10069},          {ESTALE, 10070},       {EREMOTE, 10071},
    {ESHUTDOWN, 10058},
}};

} // namespace

// Codes are unique in the table, so the order of its rows does not matter. Zero has no row, so
// success gives an empty name as well.
QString WinsockErrorName(int code) {
    for (const NamedError& entry : kNames) {
        if (entry.code == code)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// Two results have two sources each: 10035 comes from EWOULDBLOCK and EINPROGRESS, 10058 from
// EPIPE and ESHUTDOWN. The errno value therefore cannot be recovered from the result.
int winsockErrorFromErrno(int posixError) {
    for (const auto& [posix, winsock] : kFromErrno) {
        if (posix == posixError)
            return winsock;
    }
    // Zero stays 0, and a number that is already Winsock's, such as 10061, passes through
    // unharmed, because Linux errno values are far smaller.
    return posixError;
}

} // namespace korvel
