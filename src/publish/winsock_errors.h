/// @file Winsock error numbers: their names and the translation from POSIX errno.
#pragma once

#include <QString>

namespace korvel {

/// Winsock numbers that the socket layer itself tests for.
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

/// The Winsock constant name of an error number ("WSAEADDRINUSE" for 10048);
/// empty for a number outside the table.
QString WinsockErrorName(int code);

/// The Winsock number of a POSIX errno value, so that messages read the same on
/// every platform (ECONNREFUSED gives 10061). EINPROGRESS counts as a blocked
/// call, as a non-blocking connect does on Winsock. A value without a Winsock
/// counterpart is returned unchanged.
int winsockErrorFromErrno(int posixError);

} // namespace korvel
