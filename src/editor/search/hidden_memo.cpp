/*
 * Loads a project file into a memo without a window, replaces matches in its text and writes it
 * back. load fills the memo by a short way for plain ASCII pages or through the page decoder, and
 * notes the line breaks that differ from the usual one as positions in the memo text. replaceFrom
 * builds a whole new text and moves those positions along; save walks them to put the breaks back.
 * Label, text, format and positions describe one file together and must change in step.
 */
#include "editor/search/hidden_memo.h"

#include <QFile>

#include <optional>
#include <utility>

#include "editor/expressions/replacement_template.h"
#include "editor/page/page_codec.h"
#include "editor/search/search_pattern.h"
#include "platform/regular_file.h"
#include "platform/windows1252.h"

namespace korvel {

namespace {

const QString noFile = QStringLiteral("FilenameLabel");

constexpr qsizetype pieceSize = 1 << 20;

struct Decoded {
    QByteArray text; ///< window form: UTF-8, every line break as CR LF
    TextFormat format;
    std::vector<OddBreak> oddLines;
};

// Starts by emptying out.text, so a second call with another encoding leaves nothing of a failed
// first one. The format and the odd lines are set only on success.
bool decode(QByteArrayView bytes, TextEncoding encoding, Decoded& out) {
    PageDecoder decoder(encoding);
    out.text.clear();
    out.text.reserve(bytes.size() + bytes.size() / 16);
    if (!decoder.add(bytes, out.text) || !decoder.finish(out.text))
        return false;
    out.format = {encoding, decoder.byteOrderMark(), decoder.lineBreaks().usual()};
    out.oddLines = decoder.lineBreaks().oddBreaks();
    return true;
}

/// The window text of a page of ASCII bytes whose line breaks are all CR LF, or all LF, with its
/// usual break: what decoding gives, at a fraction of its cost. Nothing for any other page.
std::optional<std::pair<QString, LineBreak>> plainAscii(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    if (n == 0)
        return std::pair(QString(), LineBreak::Lf);
    unsigned high = p[0] & 0x80;
    unsigned cr = p[0] == '\r';
    // A line feed after no carriage return, or a carriage return before none.
    unsigned lone = p[0] == '\n' || p[n - 1] == '\r';
    // Reads the byte before i too, so i starts at 1. The exclusive or is 1 for a line feed without
    // a carriage return before it or a carriage return without a line feed after it, and 0 within
    // a CR LF pair.
    auto look = [&](qsizetype i) {
        high |= p[i] & 0x80;
        cr |= unsigned(p[i] == '\r');
        lone |= unsigned(p[i] == '\n') ^ unsigned(p[i - 1] == '\r');
    };
    // Blocks of a fixed size without a branch, so that many bytes are looked at a time.
    constexpr qsizetype block = 64;
    qsizetype i = 1;
    // For 130 bytes two blocks cover 1 to 128 and the loop below takes byte 129. A non-ASCII byte
    // ends the scan after its block.
    for (; i + block <= n; i += block) {
        for (qsizetype j = 0; j < block; ++j)
            look(i + j);
        if (high)
            return std::nullopt;
    }
    for (; i < n; ++i)
        look(i);
    if (high)
        return std::nullopt;
    // Without a carriage return every break is a bare line feed, so lone no longer matters. A page
    // with no break at all also ends here.
    if (!cr)
        return std::pair(withCrLf(QString::fromLatin1(bytes)), LineBreak::Lf);
    if (!lone)
        return std::pair(QString::fromLatin1(bytes), LineBreak::CrLf);
    return std::nullopt;
}

} // namespace

HiddenMemo::HiddenMemo() : label_(noFile) {}

bool HiddenMemo::holdsFile() const {
    return label_ != noFile;
}

void HiddenMemo::release() {
    label_ = noFile;
    memo_ = TextMemo();
    odd_.clear();
}

HiddenMemo::Load HiddenMemo::load(const QString& path, const SearchPattern& pattern) {
    // Only a file: a device or a pipe could give no end or keep the program waiting.
    QFile file;
    if (!openRegularFile(file, path))
        return Load::Failed;
    const QByteArray bytes = file.readAll();
    // An error midway leaves a short result, which must not pass for the whole file; the memo is
    // still untouched here.
    if (file.error() != QFileDevice::NoError)
        return Load::Failed;
    if (!pattern.mayHold(bytes)) {
        release();
        return Load::HoldsNoMatch;
    }
    label_ = path;
    odd_.clear();
    if (auto ascii = plainAscii(bytes)) {
        memo_ = TextMemo(ascii->first);
        format_ = {TextEncoding::Utf8, false, ascii->second};
        return Load::Loaded;
    }
    Decoded page;
    // Bytes that do not decode as UTF-8 are read again as Windows-1252, and the format keeps that
    // encoding for save.
    if (!decode(bytes, TextEncoding::Utf8, page))
        decode(bytes, TextEncoding::Windows1252, page);
    memo_ = TextMemo(windowText(page.text));
    format_ = page.format;
    if (!page.oddLines.empty()) {
        const QString& text = memo_.text();
        qsizetype line = 0;
        auto next = page.oddLines.begin();
        for (qsizetype at = text.indexOf(u'\n'); at >= 0 && next != page.oddLines.end();
             at = text.indexOf(u'\n', at + 1), ++line)
            if (next->line == line)
                odd_.push_back({at - 1, (next++)->lineBreak});
    }
    return Load::Loaded;
}

qsizetype HiddenMemo::replaceFrom(qsizetype position, const SearchPattern& pattern,
                                  const ReplacementTemplate& replacement) {
    const QString text = memo_.text();
    const QString plain = replacement.usesGroups() ? QString() : withCrLf(replacement.expand({}));
    QString out;
    qsizetype copied = 0;
    qsizetype count = 0;
    std::vector<BreakAt> odd;
    auto oddBefore = odd_.begin();
    // Carries the breaks before `to` over to the new text, which is longer by out - copied.
    auto carryBreaks = [&](qsizetype to) {
        // A break inside replaced text lies before copied and is dropped. This must run before out
        // grows by the unchanged stretch: with copied at 8 and out.size() at 11, a break at 10
        // moves to 13.
        for (; oddBefore != odd_.end() && oddBefore->position < to; ++oddBefore)
            if (oddBefore->position >= copied)
                odd.push_back({oddBefore->position + out.size() - copied, oddBefore->lineBreak});
    };
    // The memo keeps its old text until the loop ends, so the positions found stay valid for
    // slicing text.
    PatternFinder finder(memo_, pattern);
    for (auto match = finder.next(position); match; match = finder.next(copied, false)) {
        if (count++ == 0)
            out.reserve(text.size() + text.size() / 8);
        carryBreaks(match->start);
        out += QStringView(text).sliced(copied, match->start - copied);
        if (replacement.usesGroups())
            out += withCrLf(replacement.expand([&](int group) {
                const TextSpan& span = match->groups.at(std::size_t(group));
                return span.start < 0 ? QString() : text.mid(span.start, span.length);
            }));
        else
            out += plain;
        copied = match->start + match->length;
    }
    if (count == 0)
        return 0;
    // Taken before the tail is added, so that it lies right after the last replacement.
    const qsizetype caret = out.size();
    carryBreaks(text.size());
    out += QStringView(text).sliced(copied);
    odd_ = std::move(odd);
    memo_.setText(out);
    memo_.setCaret(caret);
    return count;
}

bool HiddenMemo::fitsEncoding() const {
    if (format_.encoding == TextEncoding::Utf8)
        return true;
    for (const QChar c : memo_.text())
        if (c.unicode() >= 0x80 && toWindows1252(c.unicode()) < 0)
            return false;
    return true;
}

SaveResult HiddenMemo::save() const {
    return saveWithBackup(label_, backupPathFor(label_), [this](QIODevice& out, QString& why) {
        const QString text = memo_.text();
        PageWriter writer(out, format_);
        // A piece never ends between the halves of a surrogate pair.
        auto write = [&](qsizetype from, qsizetype to) {
            while (from < to) {
                qsizetype end = std::min(to, from + pieceSize);
                // Each piece is converted to UTF-8 by itself, and half a pair alone would not
                // survive that.
                if (end < to && text.at(end - 1).isHighSurrogate())
                    --end;
                if (!writer.add(QStringView(text).sliced(from, end - from).toUtf8()))
                    return false;
                from = end;
            }
            return true;
        };
        qsizetype at = 0;
        bool written = true;
        for (const BreakAt& odd : odd_) {
            if (!written)
                break;
            // An entry counts only where the text has CR LF; otherwise the characters there stay
            // part of the ordinary stretch.
            if (QStringView(text).mid(odd.position, 2) != u"\r\n")
                continue;
            written = write(at, odd.position) && writer.addLineBreak(odd.lineBreak);
            at = odd.position + 2;
        }
        if (written && write(at, text.size()) && writer.finish())
            return true;
        why = writer.failure(label_);
        return false;
    });
}

} // namespace korvel
