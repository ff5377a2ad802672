/*
 * Cuts lines by moving start_ past each CR LF, and drops the consumed bytes in one go once no
 * complete line is left.
 */
#include "publish/ftp_line_buffer.h"

namespace korvel {

bool FtpLineBuffer::takeLine(QByteArray& line) {
    const qsizetype end = buffer_.indexOf("\r\n", start_);
    if (end < 0) {
        buffer_.remove(0, start_);
        start_ = 0;
        return false;
    }
    line = buffer_.mid(start_, end - start_);
    start_ = end + 2;
    return true;
}

bool FtpLineBuffer::overflowed() const {
    const qsizetype lastEnd = buffer_.lastIndexOf("\r\n");
    // After the line in "ab\r\ncd" is taken, lastEnd is 2 and start_ is 4, so counting begins at 4
    // and gives 2.
    const qsizetype start = lastEnd < start_ ? start_ : lastEnd + 2;
    const qsizetype length = buffer_.size() - start - (buffer_.endsWith('\r') ? 1 : 0);
    return length > limit_;
}

void FtpLineBuffer::clear() {
    buffer_.clear();
    start_ = 0;
}

} // namespace korvel
