/// @file Fuzzes the FTP reply reader with what a hostile server may send.
///
/// The first byte of an input chooses how the rest is cut into pieces, as the
/// network may cut it; the rest is what the server sends. The reader must hand
/// out the same lines, ends of replies and failure whether the bytes come
/// whole or in pieces, lose or invent no byte, and keep every line and every
/// reply within its bounds (small ones here, so that inputs reach them).

#include <QList>

#include <cstddef>
#include <cstdint>

#include "publish/ftp_reply_reader.h"

using korvel::FtpReplyReader;

namespace {

constexpr qsizetype kLineLimit = 64;
constexpr int kReplyLines = 8;

struct Reading {
    QList<QByteArray> lines;
    QList<bool> endsReply;
    bool failed = false;

    bool operator==(const Reading& other) const {
        return lines == other.lines && endsReply == other.endsReply && failed == other.failed;
    }
};

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

/// Reads bytes handed over in pieces of 1 to 97 bytes whose sizes follow
/// from seed; with seed 0, in one piece.
Reading read(const QByteArray& bytes, unsigned seed) {
    FtpReplyReader reader(kLineLimit, kReplyLines);
    Reading reading;
    for (qsizetype at = 0; at < bytes.size() && !reading.failed;) {
        qsizetype piece = bytes.size();
        if (seed != 0) {
            seed = seed * 1103515245u + 12345u;
            piece = qsizetype(seed >> 16) % 97 + 1;
        }
        reader.append(bytes.mid(at, piece));
        at += piece;
        QByteArray line;
        bool endsReply = false;
        while (reader.takeLine(line, endsReply)) {
            reading.lines << line;
            reading.endsReply << endsReply;
        }
        reading.failed = reader.failed();
    }
    return reading;
}

void checkBounds(const QByteArray& bytes, const Reading& reading) {
    QByteArray taken;
    int replyLines = 0;
    QByteArray opening;
    for (qsizetype i = 0; i < reading.lines.size(); ++i) {
        const QByteArray& line = reading.lines[i];
        check(line.size() <= kLineLimit);
        check(!line.contains("\r\n"));
        taken += line + "\r\n";
        if (replyLines++ == 0)
            opening = line;
        check(replyLines <= kReplyLines);
        if (!reading.endsReply[i])
            continue;
        // A reply of several lines ends with its opening code and a blank.
        if (replyLines > 1)
            check(line.startsWith(opening.left(3)) && line.size() >= 4 && line[3] == ' ');
        replyLines = 0;
    }
    check(bytes.startsWith(taken));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const Reading whole = read(bytes, 0);
    const Reading pieces = read(bytes, data[0] + 1u);
    checkBounds(bytes, whole);
    check(whole == pieces);
    return 0;
}
