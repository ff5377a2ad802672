/*
 * Turns the bytes of a page into text with "\n" line breaks and back again in the same format. The
 * format is judged from the bytes as a whole; a TextDecoder then works piece by piece, carrying
 * over what a piece boundary cut in two. Encoding goes the other way and leaves the byte order
 * mark to the caller. Saving runs the caller's writer on a FileReplacement and commits it only
 * when the writer succeeds.
 */
#include "platform/text_file.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

#include "platform/file_replacement.h"
#include "platform/windows1252.h"

namespace korvel {

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time, the common case of an HTML page.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // A byte outside ASCII has its top bit set, so one mask tests all eight in either byte
            // order. The code below then steps singly up to that byte.
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // The range of the second byte, narrowed after four lead bytes: lower values after E0 and
        // F0 would be overlong, higher ones after ED surrogates, and after F4 above U+10FFFF. So
        // ED A0 80 (U+D800) fails, as A0 is above 9F.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else
            return false;
        // A character cut off by the end is invalid: E2 82 needs two more bytes after E2 and has
        // one.
        if (end - p <= more)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

void appendCp1252(QByteArrayView bytes, QString& text) {
    const qsizetype at = text.size();
    text.resize(at + bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + at;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = fromWindows1252(u);
    }
}

// Every "\r\n" and lone "\r" of text as "\n". afterCr carries a "\r" that
// ended the previous piece, so that a "\n" opening this one is dropped.
void foldLineBreaks(QString& text, bool& afterCr) {
    const qsizetype n = text.size();
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    qsizetype r = 0;
    if (afterCr && n > 0 && data[0] == u'\n')
        r = 1;
    // An empty piece keeps the flag, so that "\r", "" and "\n" in turn still make one line break.
    if (n > 0)
        afterCr = false;
    const qsizetype firstCr = text.indexOf(u'\r', r);
    if (firstCr < 0) {
        if (r > 0)
            text.remove(0, r);
        return;
    }
    qsizetype w = 0;
    if (r > 0) {
        std::memmove(data, data + r, (firstCr - r) * sizeof(char16_t));
    }
    w = firstCr - r;
    // w never passes r, so the text can be folded in place: "a\r\nb" becomes "a\nb" and is cut to
    // 3.
    for (r = firstCr; r < n; ++r) {
        const char16_t c = data[r];
        if (c == u'\r') {
            data[w++] = u'\n';
            if (r + 1 < n && data[r + 1] == u'\n')
                ++r;
            else if (r + 1 == n)
                afterCr = true;
        } else {
            data[w++] = c;
        }
    }
    text.truncate(w);
}

LineBreak firstLineBreak(QByteArrayView bytes) {
    const qsizetype lf = bytes.indexOf('\n');
    // Only a "\r" before the first "\n" matters: in "a\nb\r" none is found and the style is Lf,
    // while "a\r\nb" gives CrLf.
    const qsizetype cr = lf < 0 ? bytes.indexOf('\r') : bytes.first(lf).indexOf('\r');
    if (cr < 0)
        return LineBreak::Lf;
    return cr + 1 < bytes.size() && bytes.at(cr + 1) == '\n' ? LineBreak::CrLf : LineBreak::Cr;
}

// Hands encode the pieces of text with each "\n" in the file's line-break style.
template <typename Encode> void appendLines(QStringView text, LineBreak lineBreak, Encode encode) {
    if (lineBreak == LineBreak::Lf) {
        encode(text);
        return;
    }
    // With CrLf, "a\nb" is handed over as "a", "\r\n", "b". A text that ends in "\n" gives an
    // empty last piece, which adds nothing.
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype lf = text.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? text.size() : lf;
        encode(text.sliced(from, end - from));
        if (lf < 0)
            break;
        encode(lineBreak == LineBreak::CrLf ? QStringView(u"\r\n") : QStringView(u"\r"));
        from = lf + 1;
    }
}

} // namespace

TextFormat detectFormat(QByteArrayView bytes) {
    TextFormat format;
    const QByteArrayView bom(utf8Bom, 3);
    // When the bytes after the mark are not UTF-8, the whole is Windows-1252 without a mark, and
    // the three mark bytes are decoded as ordinary characters.
    if (bytes.startsWith(bom) && isUtf8(bytes.sliced(3)))
        format.byteOrderMark = true;
    else if (!isUtf8(bytes))
        format.encoding = TextEncoding::Windows1252;
    format.lineBreak = firstLineBreak(bytes);
    return format;
}

// decode() skips the mark itself, so the decoder is told to keep any U+FEFF it meets: a second one
// belongs to the text.
TextDecoder::TextDecoder(const TextFormat& format)
    : format_(format)
    , utf8_(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
    , bomLeft_(byteOrderMark(format).size()) {}

QString TextDecoder::decode(QByteArrayView piece) {
    // The mark may be split too: after a first piece of 2 bytes, bomLeft_ is 1 and the next piece
    // loses one byte.
    const qsizetype skip = std::min(bomLeft_, piece.size());
    piece = piece.sliced(skip);
    bomLeft_ -= skip;
    QString text;
    if (format_.encoding == TextEncoding::Utf8)
        text = utf8_.decode(piece);
    else
        appendCp1252(piece, text);
    foldLineBreaks(text, afterCr_);
    return text;
}

DecodedText decodeText(QByteArrayView bytes) {
    DecodedText result;
    result.format = detectFormat(bytes);
    result.text = TextDecoder(result.format).decode(bytes);
    return result;
}

QByteArrayView byteOrderMark(const TextFormat& format) {
    if (format.byteOrderMark && format.encoding == TextEncoding::Utf8)
        return QByteArrayView(utf8Bom, 3);
    return {};
}

bool encodeText(QStringView text, const TextFormat& format, QByteArray& out) {
    const qsizetype start = out.size();
    if (format.encoding == TextEncoding::Utf8) {
        appendLines(text, format.lineBreak, [&](QStringView part) { out += part.toUtf8(); });
        return true;
    }
    bool ok = true;
    appendLines(text, format.lineBreak, [&](QStringView part) {
        // Each UTF-16 unit takes one byte here. Halves of a surrogate pair have none in the code
        // page, so characters above U+FFFF are refused.
        const qsizetype at = out.size();
        out.resize(at + part.size());
        char* dst = out.data() + at;
        for (const QChar c : part) {
            const int b = toWindows1252(c.unicode());
            if (b < 0) {
                ok = false;
                return;
            }
            *dst++ = char(b);
        }
    });
    // The return above leaves only the lambda, and later pieces are still appended; cutting back
    // to start removes them all.
    if (!ok)
        out.truncate(start);
    return ok;
}

QString cannotOpenFile(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Cannot open file %1").arg(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

QString asUtf8Question(const QString& path) {
    return QStringLiteral("%1 holds characters that Windows-1252 cannot store. Save it as UTF-8?")
        .arg(path);
}

QString backupPathFor(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts only after the last slash: "/w/page.html" gives "/w/page.BAK", but "/a.b/page"
    // gives "/a.b/page.BAK".
    const qsizetype cut = dot > slash ? dot : path.size();
    return path.left(cut) + QStringLiteral(".BAK");
}

SaveResult saveWithBackup(const QString& path, const QString& backupPath,
                          const std::function<bool(QIODevice&, QString&)>& writer) {
    FileReplacement file(path);
    if (!file.open())
        return {false, cannotOpenFile(path, file.errorString()), {}};
    QString reason;
    if (!writer(file.device(), reason))
        return {false, reason, {}};
    if (!file.commit(backupPath))
        return {false, cannotOpenFile(path, file.errorString()), {}};
    return {true, {}, file.written()};
}

} // namespace korvel
