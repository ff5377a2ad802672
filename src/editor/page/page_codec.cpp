/*
 * Converts a page between its bytes on disk and the form the window holds, in both directions and
 * piece by piece. PageDecoder validates and converts what is read and enters the line breaks in a
 * LineBreakLog, from which the page's usual style and its exceptions are worked out. PageEncoder
 * goes the other way, and PageWriter sends its output to a device behind the byte order mark.
 * Between pieces the converters may hold a carriage return or an unfinished character, so pieces
 * must come in order and finish() last.
 */
#include "editor/page/page_codec.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/windows1252.h"

namespace korvel {

namespace {

using Byte = unsigned char;

// Moves p over plain ASCII bytes, stopping at a line break or a byte of 0x80 or more, or
// shortly before one: what is left is looked at a byte at a time. Sixteen bytes at a time where
// the processor has the instructions for it, else eight.
#if defined(__SSE2__)
void skipPlainWords(const Byte*& p, const Byte* end) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i breaks =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn));
        // The top bit of each byte: set at a break and at 0x80 or more.
        if (const int stops = _mm_movemask_epi8(_mm_or_si128(bytes, breaks))) {
            // The lowest set bit belongs to the first stopping byte: with stops at 0b1000, p moves
            // 3 bytes and lands on it.
            p += __builtin_ctz(unsigned(stops));
            return;
        }
        p += 16;
    }
}
#else
constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highBits = 0x8080808080808080ull;

bool hasByte(std::uint64_t word, Byte byte) {
    // The XOR turns a byte equal to the one sought into 0, and only a word with a zero byte passes
    // the test below. For 0x0A against 0x0A the byte is 0, subtracting 1 borrows and gives 0xFF,
    // and 0xFF & ~0 & 0x80 leaves 0x80. A borrow can also mark the byte above a match, which does
    // no harm as only the whole word is judged.
    const std::uint64_t v = word ^ (ones * byte);
    return ((v - ones) & ~v & highBits) != 0;
}

void skipPlainWords(const Byte*& p, const Byte* end) {
    while (end - p >= 8) {
        std::uint64_t word;
        // Copying reads the word wherever p stands; a cast pointer would need p to be aligned.
        std::memcpy(&word, p, 8);
        if ((word & highBits) || hasByte(word, '\n') || hasByte(word, '\r'))
            return;
        p += 8;
    }
}
#endif

void append(QByteArray& out, const Byte* from, const Byte* to) {
    out.append(reinterpret_cast<const char*>(from), to - from);
}

// Takes one UTF-16 unit, so at most three bytes come out. U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80
// | 0x2C, that is E2 82 AC.
void appendUtf8(QByteArray& out, char16_t c) {
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

} // namespace

QString windowText(QByteArrayView first, QByteArrayView second) {
    const QByteArrayView mark(utf8Bom, 3);
    QString text;
    for (QByteArrayView piece : {first, second}) {
        // QString::fromUtf8 takes these bytes opening what it reads for a byte order mark.
        if (piece.startsWith(mark)) {
            text += QChar(0xFEFF);
            piece = piece.sliced(mark.size());
        }
        text += QString::fromUtf8(piece);
    }
    return text;
}

QByteArrayView lineBreakBytes(LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::Lf:
        return "\n";
    case LineBreak::CrLf:
        return "\r\n";
    case LineBreak::Cr:
        break;
    }
    return "\r";
}

void LineBreakLog::add(LineBreak lineBreak) {
    ++counts_[std::size_t(lineBreak)];
    // The breaks LF, LF, CR LF become two runs, LF with 2 and CR LF with 1.
    if (!runs_.empty() && runs_.back().lineBreak == lineBreak)
        ++runs_.back().count;
    else
        runs_.push_back({lineBreak, 1});
}

LineBreak LineBreakLog::usual() const {
    const qsizetype most = *std::max_element(counts_.begin(), counts_.end());
    // Runs stand in file order, so the first one whose style reaches the highest count settles a
    // tie: CR, LF, LF, CR gives CR.
    for (const Run& run : runs_)
        if (counts_[std::size_t(run.lineBreak)] == most)
            return run.lineBreak;
    return LineBreak::Lf;
}

std::vector<OddBreak> LineBreakLog::oddBreaks() const {
    const LineBreak common = usual();
    std::vector<OddBreak> odd;
    qsizetype line = 0;
    for (const Run& run : runs_) {
        if (run.lineBreak != common)
            for (qsizetype i = 0; i < run.count; ++i)
                odd.push_back({line + i, run.lineBreak});
        line += run.count;
    }
    return odd;
}

// Only a UTF-8 page is searched for a byte order mark; in Windows-1252 the same bytes are text.
PageDecoder::PageDecoder(TextEncoding encoding)
    : encoding_(encoding)
    , bom_(encoding == TextEncoding::Utf8 ? Bom::Unknown : Bom::Absent) {}

void PageDecoder::endCarriageReturn(bool lineFeedFollows, QByteArray& out) {
    // The carriage return went out with the piece it ended, so only the line feed is still owed.
    out.append('\n');
    breaks_.add(lineFeedFollows ? LineBreak::CrLf : LineBreak::Cr);
    pendingCr_ = false;
}

// Checks the continuation bytes of a UTF-8 character begun earlier.
bool PageDecoder::addUtf8Tail(const Byte*& p, const Byte* end) {
    while (continuations_ > 0 && p < end) {
        if (*p < low_ || *p > high_)
            return false;
        // A lead byte narrows the range for the first continuation byte alone. Resetting it here
        // serves the bytes after that one and leaves the full range ready for the next character.
        low_ = 0x80;
        high_ = 0xBF;
        --continuations_;
        ++p;
    }
    // Also reached when the piece runs out first; continuations_ then carries the open count into
    // the next add().
    return true;
}

bool PageDecoder::add(QByteArrayView piece, QByteArray& out) {
    if (bom_ == Bom::Unknown) {
        // The mark may be split over several pieces, so matching bytes are gathered in bomBytes_
        // until there are three or one differs.
        qsizetype taken = 0;
        while (taken < piece.size() && bomBytes_.size() < 3 &&
               piece[taken] == utf8Bom[bomBytes_.size()])
            bomBytes_.append(piece[taken++]);
        if (bomBytes_.size() == 3) {
            bom_ = Bom::Found;
        } else if (taken == piece.size()) {
            // All bytes so far could still be the mark, so nothing goes out until a later piece or
            // finish() decides.
            return true;
        } else {
            bom_ = Bom::Absent;
            // The gathered bytes are text after all and must go out before the rest. bom_ is
            // already Absent, so this inner call does not gather them again. With EF BB held and
            // 80 arriving, the inner call opens the character and 80 completes it.
            if (!add(bomBytes_, out))
                return false;
        }
        piece = piece.sliced(taken);
    }

    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    if (pendingCr_ && p < end) {
        const bool lineFeed = *p == '\n';
        endCarriageReturn(lineFeed, out);
        // A line feed completing the pair is stepped over, since endCarriageReturn() has just
        // written one.
        p += lineFeed;
    }
    const Byte* run = p; // bytes that go out unchanged start here
    if (!addUtf8Tail(p, end))
        return false;
    while (p < end) {
        skipPlainWords(p, end);
        if (p >= end)
            break;
        const Byte c = *p;
        if (c == '\n') {
            append(out, run, p);
            out.append("\r\n", 2);
            breaks_.add(LineBreak::Lf);
            run = ++p;
        } else if (c == '\r') {
            if (end - p == 1) {
                append(out, run, ++p);
                // Whether this is CR or CR LF depends on a byte not yet seen, so the line feed and
                // the log entry wait for the next piece or finish().
                pendingCr_ = true;
                run = p;
            } else if (p[1] == '\n') {
                // The pair is already in window form and stays in the run, so pages with CR LF
                // breaks are copied in long stretches.
                breaks_.add(LineBreak::CrLf);
                p += 2;
            } else {
                append(out, run, ++p);
                out.append('\n');
                breaks_.add(LineBreak::Cr);
                run = p;
            }
        } else if (c < 0x80) {
            ++p;
        } else if (encoding_ == TextEncoding::Windows1252) {
            ascii_ = false;
            append(out, run, p);
            // One byte can become several: E9 goes out as C3 A9.
            appendUtf8(out, fromWindows1252(c));
            run = ++p;
        } else {
            ascii_ = false;
            // A lead byte, with the range its first continuation byte must
            // fall in: no overlong forms, surrogates or values past U+10FFFF.
            if (c >= 0xC2 && c <= 0xDF) {
                continuations_ = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                continuations_ = 2;
                // low_ and high_ are at 80 and BF here, so only the special lead bytes need to
                // change them. E0 80 80 fails because 80 is below A0.
                if (c == 0xE0)
                    low_ = 0xA0;
                else if (c == 0xED)
                    high_ = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                continuations_ = 3;
                if (c == 0xF0)
                    low_ = 0x90;
                else if (c == 0xF4)
                    high_ = 0x8F;
            } else {
                return false;
            }
            ++p;
            // When the piece ends inside the character, its first bytes still go out with the run
            // and the next add() checks the others.
            if (!addUtf8Tail(p, end))
                return false;
        }
    }
    append(out, run, end);
    return true;
}

bool PageDecoder::finish(QByteArray& out) {
    if (bom_ == Bom::Unknown) {
        // The page ended while it still matched the mark. What was gathered is text: EF BB alone
        // then fails below as an unfinished character, while an empty page passes.
        bom_ = Bom::Absent;
        if (!add(bomBytes_, out))
            return false;
    }
    if (pendingCr_)
        endCarriageReturn(false, out);
    return continuations_ == 0;
}

PageEncoder::PageEncoder(const TextFormat& format) : format_(format) {}

void PageEncoder::flushCarriageReturn(QByteArray& out) {
    if (pendingCr_)
        out.append('\r');
    pendingCr_ = false;
}

void PageEncoder::addLineBreak(LineBreak lineBreak, QByteArray& out) {
    // A carriage return held back belongs to the text before this break; left pending, it would
    // come out after the break.
    flushCarriageReturn(out);
    out.append(lineBreakBytes(lineBreak));
}

bool PageEncoder::keepsPieces() const {
    return format_.encoding == TextEncoding::Utf8 && format_.lineBreak == LineBreak::CrLf;
}

bool PageEncoder::add(QByteArrayView piece, QByteArray& out) {
    if (format_.encoding == TextEncoding::Windows1252)
        return addWindows1252(piece, out);
    if (keepsPieces()) {
        out.append(piece);
        return true;
    }
    const QByteArrayView usual = lineBreakBytes(format_.lineBreak);
    qsizetype at = 0;
    // The previous piece ended in a carriage return. A line feed here completes the pair and both
    // become the usual break; with any other byte the carriage return stood alone and goes out
    // unchanged.
    if (pendingCr_ && !piece.isEmpty()) {
        pendingCr_ = false;
        if (piece[0] == '\n') {
            out.append(usual);
            at = 1;
        } else {
            out.append('\r');
        }
    }
    while (at < piece.size()) {
        const char* from = piece.data() + at;
        // Only carriage returns need finding: a line feed without one before it is copied as it
        // is.
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', piece.size() - at));
        if (!cr) {
            out.append(from, piece.size() - at);
            break;
        }
        out.append(from, cr - from);
        at = cr - piece.data() + 1;
        if (at == piece.size()) {
            pendingCr_ = true;
        } else if (piece[at] == '\n') {
            out.append(usual);
            ++at;
        } else {
            out.append('\r');
        }
    }
    return true;
}

bool PageEncoder::addWindows1252(QByteArrayView piece, QByteArray& out) {
    const QByteArrayView usual = lineBreakBytes(format_.lineBreak);
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    const Byte* run = p;
    while (p < end) {
        // Bytes may be skipped in bulk only between characters and with no carriage return
        // waiting. skipPlainWords() stops at a line feed too, so the loop after it goes on to a
        // carriage return or a byte of 0x80 or more.
        if (continuations_ == 0 && !pendingCr_) {
            skipPlainWords(p, end);
            while (p < end && *p < 0x80 && *p != '\r')
                ++p;
            append(out, run, p);
            if (p >= end)
                break;
        }
        const Byte c = *p++;
        run = p;
        if (continuations_ > 0) {
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 leaves 3, and A9 makes it 3 << 6 | 0x29 =
            // 0xE9, stored as one byte.
            character_ = (character_ << 6) | (c & 0x3F);
            if (--continuations_ == 0) {
                const int byte = toWindows1252(character_);
                if (byte < 0)
                    return false;
                out.append(char(byte));
            }
        } else if (pendingCr_) {
            pendingCr_ = false;
            if (c == '\n') {
                out.append(usual);
            } else {
                out.append('\r');
                --p; // seen again, now without the carriage return before it
                run = p;
            }
        } else if (c == '\r') {
            pendingCr_ = true;
        } else if (c >= 0xF0) {
            continuations_ = 3;
            character_ = c & 0x07;
        } else if (c >= 0xE0) {
            continuations_ = 2;
            character_ = c & 0x0F;
        } else if (c >= 0xC0) {
            continuations_ = 1;
            character_ = c & 0x1F;
        } else {
            // Only 80 to BF gets here: a continuation byte with no lead byte before it.
            return false;
        }
    }
    return true;
}

bool PageEncoder::finish(QByteArray& out) {
    // A carriage return with nothing behind it is not a CR LF, so it goes out as it is.
    flushCarriageReturn(out);
    return continuations_ == 0;
}

// The byte order mark waits in bytes_ and leaves with the first flush(), ahead of any text.
// Through finish() it is written even when no text was added.
PageWriter::PageWriter(QIODevice& out, const TextFormat& format)
    : out_(out)
    , encoder_(format)
    , bytes_(byteOrderMark(format).toByteArray()) {}

bool PageWriter::flush() {
    if (out_.write(bytes_) != bytes_.size())
        return false;
    // Kept for the next piece.
    bytes_.truncate(0);
    return true;
}

bool PageWriter::add(QByteArrayView piece) {
    // A piece that goes out as it is goes out without a copy.
    if (encoder_.keepsPieces() && flush())
        return out_.write(piece.data(), piece.size()) == piece.size();
    // Remembers whether the text or the device was at fault, which failure() needs to choose its
    // reason; a failed flush() leaves it true.
    encoded_ = encoder_.add(piece, bytes_);
    return encoded_ && flush();
}

bool PageWriter::addLineBreak(LineBreak lineBreak) {
    // The break only joins bytes_, so the device cannot fail here. The next add() or finish()
    // writes it out, in order with the text.
    encoder_.addLineBreak(lineBreak, bytes_);
    return true;
}

bool PageWriter::finish() {
    encoded_ = encoder_.finish(bytes_);
    return encoded_ && flush();
}

QString PageWriter::failure(const QString& path) const {
    return cannotOpenFile(path, encoded_ ? out_.errorString()
                                         : QStringLiteral("The text holds characters that its "
                                                          "encoding cannot store."));
}

} // namespace korvel
