/// @file The control connection's reply reader: lines, multi-line replies and their bounds.
#pragma once

#include "publish/ftp_line_buffer.h"

namespace korvel {

/// Cuts what the server sends into reply lines and tells which line ends a
/// reply: a line whose fourth character is "-" opens a multi-line reply, which
/// only a line beginning with the same code and a blank ends; every other
/// line is a reply of its own. Both a line and a reply are bounded, so that a
/// server can neither make the client hold unbounded memory nor keep it
/// reading one reply for ever.
class FtpReplyReader {
public:
    /// More lines than any reply a server sends to the commands of this client.
    static constexpr int kMaxReplyLines = 10000;

    explicit FtpReplyReader(qsizetype maxLineLength = FtpLineBuffer::kDefaultLimit,
                            int maxReplyLines = kMaxReplyLines);

    void append(const QByteArray& bytes) { lines_.append(bytes); }
    /// Takes the next complete line, without its CR LF; endsReply tells
    /// whether it is the line to act on. False when no complete line is
    /// waiting or the reader has failed.
    bool takeLine(QByteArray& line, bool& endsReply);
    /// A line is longer than its bound, or a reply has more lines than its
    /// bound: the connection cannot be read any further. Known once
    /// takeLine has handed out every complete line before the fault.
    bool failed() const { return failed_; }
    /// Bytes are waiting that no line taken so far has held.
    bool holdsBytes() const { return !lines_.isEmpty(); }
    /// Forgets what was received and any multi-line reply under way.
    void clear();

private:
    qsizetype maxLineLength_;
    int maxReplyLines_;
    FtpLineBuffer lines_;
    bool multiLine_ = false;
    QByteArray code_;
    int replyLines_ = 0;
    bool failed_ = false;
};

} // namespace korvel
