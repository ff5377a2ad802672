#include "publish/ftp_reply_reader.h"

namespace korvel {

FtpReplyReader::FtpReplyReader(qsizetype maxLineLength, int maxReplyLines)
    : maxLineLength_(maxLineLength)
    , maxReplyLines_(maxReplyLines)
    , lines_(maxLineLength) {}

bool FtpReplyReader::takeLine(QByteArray& line, bool& endsReply) {
    if (failed_)
        return false;
    if (!lines_.takeLine(line)) {
        failed_ = lines_.overflowed();
        return false;
    }
    // A line that came whole in one piece is bounded like one that came in
    // many, so what the reader accepts does not depend on how it arrived.
    if (line.size() > maxLineLength_) {
        failed_ = true;
        return false;
    }
    if (multiLine_) {
        if (++replyLines_ > maxReplyLines_) {
            failed_ = true;
            return false;
        }
        endsReply = line.size() >= 4 && line.startsWith(code_) && line.at(3) == ' ';
        multiLine_ = !endsReply;
        return true;
    }
    if (line.size() >= 4 && line.at(3) == '-') {
        multiLine_ = true;
        code_ = line.left(3);
        replyLines_ = 1;
        endsReply = false;
        return true;
    }
    endsReply = true;
    return true;
}

void FtpReplyReader::clear() {
    lines_.clear();
    multiLine_ = false;
    code_.clear();
    replyLines_ = 0;
    failed_ = false;
}

} // namespace korvel
