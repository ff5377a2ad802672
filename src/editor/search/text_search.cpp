#include "editor/search/text_search.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/memo/memo.h"
#include "platform/paths.h"

namespace korvel {

namespace {

constexpr qsizetype firstPiece = 4096;
constexpr qsizetype largestPiece = 1 << 20;

/// Bytes A to Z as a to z, eight at a time.
void foldLetters(char* p, qsizetype n) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // Per byte below 0x80: the high bit of low + 0x3F is set from 'A' on, that of
        // low + 0x25 from the byte after 'Z' on; neither sum carries into the next byte.
        const std::uint64_t low = word & ~high;
        const std::uint64_t upper =
            (low + ones * (0x80 - 'A')) & ~(low + ones * (0x80 - 'Z' - 1)) & ~word & high;
        word |= upper >> 2;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < n; ++i)
        if (p[i] >= 'A' && p[i] <= 'Z')
            p[i] = char(p[i] + ('a' - 'A'));
}

} // namespace

TextFinder::TextFinder(const Memo& memo, QStringView needle, bool caseSensitive)
    : memo_(memo)
    , needle_(caseSensitive ? needle.toString() : lowerAsciiLetters(needle.toString()))
    , caseSensitive_(caseSensitive)
    , length_(memo.textLength())
    , pieceSize_(firstPiece) {}

std::optional<qsizetype> TextFinder::next(qsizetype from) {
    const qsizetype n = needle_.size();
    if (n == 0 || from < 0 || from > length_ - n)
        return std::nullopt;
    if (from < start_ || from > start_ + read_.size()) {
        read_.clear();
        start_ = from;
        pieceSize_ = firstPiece;
    }
    for (;;) {
        const qsizetype hit = read_.indexOf(needle_, from - start_);
        if (hit >= 0)
            return start_ + hit;
        const qsizetype end = start_ + read_.size();
        if (end >= length_)
            return std::nullopt;
        // Keep the last n - 1 characters, where a match may begin that ends in the next piece.
        const qsizetype keep = std::max(from, end - (n - 1));
        read_.remove(0, keep - start_);
        start_ = keep;
        from = keep;
        QString piece = memo_.textRange(end, std::min(pieceSize_, length_ - end));
        if (piece.isEmpty())
            return std::nullopt;
        read_ += caseSensitive_ ? piece : lowerAsciiLetters(std::move(piece));
        pieceSize_ = std::min(pieceSize_ * 2, largestPiece);
    }
}

std::optional<qsizetype> findText(const Memo& memo, qsizetype from, QStringView needle,
                                  bool caseSensitive) {
    return TextFinder(memo, needle, caseSensitive).next(from);
}

bool pageMayHold(QByteArrayView bytes, QStringView needle, bool caseSensitive) {
    QByteArray wanted;
    wanted.reserve(needle.size());
    for (const QChar c : needle) {
        if (c.unicode() >= 0x80 || c == u'\r' || c == u'\n')
            return true;
        wanted.append(char(c.unicode()));
    }
    const qsizetype n = wanted.size();
    if (n == 0 || n > bytes.size())
        return false;
    if (caseSensitive)
        return ::memmem(bytes.data(), std::size_t(bytes.size()), wanted.constData(),
                        std::size_t(n)) != nullptr;
    foldLetters(wanted.data(), n);
    // Folded a stretch at a time, each reaching n - 1 bytes into the next.
    constexpr qsizetype stretch = 1 << 16;
    QByteArray folded(stretch + n - 1, Qt::Uninitialized);
    for (qsizetype at = 0; at + n <= bytes.size(); at += stretch) {
        const qsizetype length = std::min(stretch + n - 1, bytes.size() - at);
        std::memcpy(folded.data(), bytes.data() + at, std::size_t(length));
        foldLetters(folded.data(), length);
        if (::memmem(folded.constData(), std::size_t(length), wanted.constData(), std::size_t(n)))
            return true;
    }
    return false;
}

} // namespace korvel
