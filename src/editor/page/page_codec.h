/// @file A page's bytes on disk and the bytes a document window holds: UTF-8
/// with every line break as CR LF, so that the window counts a line break as
/// two characters, as the editor's commands do.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

#include "platform/text_file.h"

class QIODevice;

namespace korvel {

/// A line whose break is not the page's usual one. Lines count from 0.
struct OddBreak {
    qsizetype line;
    LineBreak lineBreak;

    bool operator==(const OddBreak&) const = default;
};

/// The line breaks of a page in file order, kept as runs of one style, so
/// that a page written in one style costs one entry however long it is.
class LineBreakLog {
public:
    void add(LineBreak lineBreak);
    /// The most common style; on a tie the one met first; LF without breaks.
    LineBreak usual() const;
    /// The lines whose break differs from usual(), in order.
    std::vector<OddBreak> oddBreaks() const;

private:
    struct Run {
        LineBreak lineBreak;
        qsizetype count;
    };
    std::vector<Run> runs_;
    std::array<qsizetype, 3> counts_{};
};

/// Turns a page's bytes, piece by piece, into the bytes a window holds.
/// Pieces may split characters and line breaks anywhere.
class PageDecoder {
public:
    /// Reads UTF-8 (a leading byte order mark is skipped) or Windows-1252.
    explicit PageDecoder(TextEncoding encoding);

    /// Appends the piece in window form to out. False when the decoder reads
    /// UTF-8 and the bytes are not valid UTF-8.
    bool add(QByteArrayView piece, QByteArray& out);
    /// Ends the page; false when it stops inside a UTF-8 character.
    bool finish(QByteArray& out);

    bool byteOrderMark() const { return bom_ == Bom::Found; }
    /// Whether every byte handed out so far was ASCII.
    bool ascii() const { return ascii_; }
    const LineBreakLog& lineBreaks() const { return breaks_; }

private:
    enum class Bom { Unknown, Found, Absent };
    bool addUtf8Tail(const unsigned char*& p, const unsigned char* end);
    void endCarriageReturn(bool lineFeedFollows, QByteArray& out);

    TextEncoding encoding_;
    Bom bom_;
    QByteArray bomBytes_;
    LineBreakLog breaks_;
    bool ascii_ = true;
    bool pendingCr_ = false;
    int continuations_ = 0; ///< UTF-8 continuation bytes still expected
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

/// Turns a window's bytes, piece by piece, back into a page's: every CR LF
/// becomes the page's usual line break and the text takes its encoding.
/// Pieces may split characters and line breaks anywhere.
class PageEncoder {
public:
    explicit PageEncoder(const TextFormat& format);

    /// Appends the piece in file form to out; false when the encoding has no
    /// byte for one of its characters.
    bool add(QByteArrayView piece, QByteArray& out);
    /// Appends a line break of the given style in place of the CR LF that
    /// the caller skips.
    void addLineBreak(LineBreak lineBreak, QByteArray& out);
    /// Ends the text; false when it stops inside a character.
    bool finish(QByteArray& out);
    /// Whether add appends every piece as it is: the page is UTF-8 with CR LF breaks.
    bool keepsPieces() const;

private:
    bool addWindows1252(QByteArrayView piece, QByteArray& out);
    void flushCarriageReturn(QByteArray& out);

    TextFormat format_;
    bool pendingCr_ = false;
    char32_t character_ = 0;
    int continuations_ = 0;
};

/// Writes a page in its file form to a device: the byte order mark, then the text handed over in
/// window form, piece by piece (see PageEncoder).
class PageWriter {
public:
    PageWriter(QIODevice& out, const TextFormat& format);

    /// False when the encoding cannot hold a character or the device refuses the bytes.
    bool add(QByteArrayView piece);
    /// A line break of the given style in place of the CR LF that the caller skips.
    bool addLineBreak(LineBreak lineBreak);
    bool finish();
    /// Why the writing failed, for the file at path: "Cannot open file <path>" and the reason.
    QString failure(const QString& path) const;

private:
    bool flush();

    QIODevice& out_;
    PageEncoder encoder_;
    QByteArray bytes_;
    bool encoded_ = true;
};

/// The text of bytes in window form, handed over in up to two pieces. Every U+FEFF is text, one
/// at the start of a piece too: a page's byte order mark never reaches the window.
QString windowText(QByteArrayView first, QByteArrayView second = {});

/// The bytes of a line break of the given style.
QByteArrayView lineBreakBytes(LineBreak lineBreak);

} // namespace korvel
