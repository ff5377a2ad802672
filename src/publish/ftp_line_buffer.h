/// @file The control connection's received text, cut into reply lines.
#pragma once

#include <QByteArray>

namespace korvel {

/// Collects received bytes and hands out every line that ends in CR LF (a
/// lone LF ends no line). A line may grow to a fixed limit only, so a server
/// that never ends its line cannot make the client hold unbounded memory.
class FtpLineBuffer {
public:
    static constexpr qsizetype kDefaultLimit = 64 * 1024;

    explicit FtpLineBuffer(qsizetype limit = kDefaultLimit) : limit_(limit) {}

    void append(const QByteArray& bytes) { buffer_ += bytes; }
    /// Takes the next complete line, without its CR LF; false when none.
    bool takeLine(QByteArray& line);
    /// No byte is waiting, not even part of a line.
    bool isEmpty() const { return start_ >= buffer_.size(); }
    /// The unfinished line after the last complete one is longer than the
    /// limit (a CR at its end is not counted: it may begin the line end).
    bool overflowed() const;
    void clear();

private:
    qsizetype limit_;
    QByteArray buffer_;
    qsizetype start_ = 0;
};

} // namespace korvel
