/// @file Plain HTTP/1.1 requests to a port of 127.0.0.1, answered within a time limit.
#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace korvel {

struct HttpReply {
    int status = 0;
    QByteArray body;
};

/// Sends one request (method and target, no body) to 127.0.0.1:port and
/// reads the reply. Nothing: the port refused, the limit passed before the
/// whole reply arrived, or the reply was not HTTP or larger than the bound.
/// The call blocks; it never reaches any other address.
std::optional<HttpReply> loopbackHttp(quint16 port, const QByteArray& method,
                                      const QByteArray& target, std::chrono::milliseconds limit);

/// Replies larger than this are refused.
constexpr qsizetype loopbackReplyBound = 4 * 1024 * 1024;

} // namespace korvel
