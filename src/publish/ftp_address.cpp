/*
 * Cuts an address at its last colon, or returns it whole with the default port.
 */
#include "publish/ftp_address.h"

#include <algorithm>

namespace korvel {

FtpAddress splitFtpAddress(const QString& address, quint16 defaultPort) {
    const qsizetype colon = address.lastIndexOf(u':');
    // Covers a leading colon too, which would leave no server name.
    if (colon <= 0)
        return {address, defaultPort};
    const QString digits = address.mid(colon + 1);
    bool number = false;
    const uint port = digits.toUInt(&number);
    // toUInt alone would also take "+21" or " 21".
    const bool onlyDigits =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The range is checked before the cast, which would turn 65537 into 1.
    if (!number || !onlyDigits || port == 0 || port > 65535)
        return {address, defaultPort};
    return {address.left(colon), static_cast<quint16>(port)};
}

} // namespace korvel
