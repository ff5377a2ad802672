/*
 * Splits the bytes of an initialization file into classified lines, finds and edits keys and
 * sections among them, and joins them into bytes again. The constructor fills lines_ in file order
 * and blocks_, which records where each section header stands. Lookups go from section to block to
 * key line. Edits must keep the block starts, each block's last key and key index, and the count
 * of non-UTF-8 lines in step with lines_, and they end in settle(), which may turn the text to
 * UTF-8. Lines as read are views into read_, which therefore must not be modified.
 */
#include "platform/ini_text.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace korvel {

namespace {

/// Longest value a read returns; a longer value is cut.
constexpr qsizetype maxValueLength = 1023;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

/// Offset of the first `c` in [from, to), or `to`.
qsizetype find(const char* data, qsizetype from, qsizetype to, char c) {
    const void* found = std::memchr(data + from, c, static_cast<size_t>(to - from));
    return found ? static_cast<const char*>(found) - data : to;
}

/// A name folded as sameName compares it: each UTF-16 unit folded on its own, a low surrogate
/// with the high one before it, so that two names fold alike exactly when they compare equal.
std::u32string folded(const QString& name) {
    std::u32string units;
    units.reserve(static_cast<size_t>(name.size()));
    char32_t last = 0;
    for (const QChar c : name) {
        char32_t unit = c.unicode();
        // A pair yields two entries: the high surrogate alone, then the whole character folded.
        // U+10400, stored as D801 DC00, gives D801 and U+10428, the same as its lower-case form
        // does.
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            unit = QChar::surrogateToUcs4(char16_t(last), char16_t(unit));
        last = c.unicode();
        units.push_back(QChar::toCaseFolded(unit));
    }
    return units;
}

} // namespace

std::optional<int> iniInteger(const QString& text) {
    // A bare "0x" fails the length test, goes on to the decimal branch and is rejected there at
    // the "x".
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        quint64 value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = hexDigit(text.at(i).unicode());
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<quint64>(digit);
            // Checked after each digit, so the 64-bit value cannot overflow however long the text
            // is; leading zeros do no harm.
            if (value > 0xffffffffU) {
                return std::nullopt;
            }
        }
        // The upper half of the range maps to negative numbers: "0xffffffff" gives -1.
        return static_cast<int>(static_cast<quint32>(value));
    }
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) {
        i = 1;
    }
    // Rejects an empty text as well as a lone sign.
    if (i == text.size()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        // The bound lets 2147483648 through, because with a minus sign it is the smallest int.
        // Without the sign, the check after the loop rejects it.
        if (value > qint64(1) << 31) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

IniText::IniText(QByteArray bytes)
    : read_(std::move(bytes))
    , encoding_(detectFormat(read_).encoding) {
    const char* data = read_.constData();
    const qsizetype size = read_.size();
    const QByteArrayView bom = byteOrderMark({TextEncoding::Utf8, true});
    qsizetype pos = 0;
    // The mark is kept apart from the lines; left in the first line, it would become part of that
    // line's name and hide a header or key there.
    if (read_.startsWith(bom)) {
        prefix_ = bom.toByteArray();
        pos = bom.size();
    }
    lines_.reserve(static_cast<size_t>(std::count(data + pos, data + size, '\n')) + 1);
    // Block 0 exists even when the file is empty or opens with a header, so real sections start at
    // index 1.
    blocks_.emplace_back();
    qsizetype nextLineFeed = -1; // kept between lines: a file of CR breaks is searched once
    while (pos < size) {
        if (nextLineFeed < pos) {
            nextLineFeed = find(data, pos, size, '\n');
        }
        // The search for CR stops at the next LF, so each byte is scanned a bounded number of
        // times. In "a\r\nb" the LF is at 2 and the CR at 1, which makes one CrLf break, and the
        // next line starts at 3.
        const qsizetype end = find(data, pos, nextLineFeed, '\r');
        LineBreak lineBreak = LineBreak::None;
        qsizetype next = end;
        if (end < size) {
            if (data[end] == '\n') {
                lineBreak = LineBreak::Lf;
            } else if (end + 1 < size && data[end + 1] == '\n') {
                lineBreak = LineBreak::CrLf;
            } else {
                lineBreak = LineBreak::Cr;
            }
            next += lineBreak == LineBreak::CrLf ? 2 : 1;
        }
        // The line borrows its bytes from read_ without copying them; bytes() later recognizes
        // untouched lines by that address.
        Line read = line(QByteArray::fromRawData(data + pos, end - pos), lineBreak);
        const qsizetype at = qsizetype(lines_.size());
        if (read.kind == LineKind::Section || read.kind == LineKind::BrokenSection) {
            // A broken header opens a block as well, so that the keys below it are not taken for
            // keys of the section above.
            blocks_.emplace_back().start = at;
        } else if (read.kind == LineKind::Key) {
            blocks_.back().lastKey = at - blocks_.back().start;
        }
        count(read, 1);
        lines_.push_back(std::move(read));
        pos = next;
    }
}

// Called with 1 for a line that joins the text and -1 for one that leaves it. The sum tells
// settle() whether anything still marks the file as Windows-1252.
void IniText::count(const Line& line, int sign) {
    if (!line.utf8) {
        notUtf8_ += sign;
    }
}

// Classifies one line and records its name and value as offsets into its text, so the offsets hold
// only as long as that text is unchanged. For " Key = 5" the "=" is at 5, the name spans 1 to 4
// and the value 7 to 8, ends excluded. Kinds without a name keep zero offsets, on which the last
// trim does nothing.
IniText::Line IniText::line(QByteArray text, LineBreak lineBreak) const {
    Line line;
    line.lineBreak = lineBreak;
    line.utf8 =
        encoding_ == TextEncoding::Utf8 || detectFormat(text).encoding == TextEncoding::Utf8;
    const char* data = text.constData();
    const auto trim = [data](qsizetype& from, qsizetype& to) {
        while (from < to && isBlank(data[from])) {
            ++from;
        }
        while (to > from && isBlank(data[to - 1])) {
            --to;
        }
    };
    qsizetype from = 0;
    qsizetype to = text.size();
    trim(from, to);
    if (from == to) {
        line.kind = LineKind::Blank;
    } else if (data[from] == ';') {
        line.kind = LineKind::Comment;
    } else {
        const bool binary = find(data, from, to, '\0') < to;
        const qsizetype equals = find(data, from, to, '=');
        // Tested before the "=", so "[a]b=1" is a header named "a" and not a key.
        if (data[from] == '[') {
            // The first bracket closes the name; without one the name runs to the end of the
            // line.
            line.kind = binary ? LineKind::BrokenSection : LineKind::Section;
            line.nameStart = from + 1;
            line.nameEnd = find(data, from + 1, to, ']');
        } else if (binary || equals == to) {
            line.kind = LineKind::Other;
        } else {
            line.kind = LineKind::Key;
            line.nameStart = from;
            line.nameEnd = equals;
            line.valueStart = equals + 1;
            line.valueEnd = to;
            trim(line.valueStart, line.valueEnd);
        }
        trim(line.nameStart, line.nameEnd);
    }
    line.text = std::move(text);
    return line;
}

QString IniText::name(const Line& line) const {
    return decode(QByteArrayView(line.text).sliced(line.nameStart, line.nameEnd - line.nameStart));
}

QString IniText::decode(QByteArrayView bytes) const {
    return TextDecoder({encoding_}).decode(bytes);
}

std::optional<QByteArray> IniText::encode(const QString& text) const {
    QByteArray bytes;
    if (!encodeText(text, {encoding_}, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

qsizetype IniText::findSection(const QString& name) const {
    // Starts at 1 because block 0 has no header. Broken headers are passed over, so a write to a
    // section of that name appends a new one.
    for (qsizetype i = 1; i < qsizetype(blocks_.size()); ++i) {
        const Line& header = lines_[blocks_[i].start];
        if (header.kind == LineKind::Section && sameName(this->name(header), name)) {
            return i;
        }
    }
    return -1;
}

qsizetype IniText::end(qsizetype block) const {
    return block + 1 < qsizetype(blocks_.size()) ? blocks_[block + 1].start
                                                 : qsizetype(lines_.size());
}

qsizetype IniText::findKey(qsizetype block, const QString& name) const {
    const Block& b = blocks_[block];
    if (b.keyLines) {
        // The index stores offsets from the header, so it stays valid when edits in earlier blocks
        // move this one.
        const auto found = b.keyLines->find(folded(name));
        return found == b.keyLines->end() ? -1 : b.start + found->second;
    }
    for (qsizetype i = b.start + 1; i < end(block); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Key && sameName(this->name(line), name)) {
            return i;
        }
    }
    return -1;
}

qsizetype IniText::findKeyToWrite(qsizetype block, const QString& name) {
    Block& b = blocks_[block];
    if (!b.keyLines && ++b.writes > 1) {
        b.keyLines.emplace();
        for (qsizetype i = b.start + 1; i < end(block); ++i) {
            if (lines_[i].kind == LineKind::Key) {
                // try_emplace() keeps the entry already there, so of duplicate keys the first one
                // wins, as in the walk of findKey().
                b.keyLines->try_emplace(folded(this->name(lines_[i])), i - b.start);
            }
        }
    }
    return findKey(block, name);
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const qsizetype block = findSection(section);
    const qsizetype found = block < 0 ? -1 : findKey(block, key);
    if (found < 0) {
        return std::nullopt;
    }
    const Line& line = lines_[found];
    QString text =
        decode(QByteArrayView(line.text).sliced(line.valueStart, line.valueEnd - line.valueStart));
    // The length test keeps a lone quote from being taken for both ends of a pair. Only the outer
    // pair goes: ""a"" becomes "a" with its quotes.
    if (text.size() >= 2 &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front()) {
        text = text.sliced(1, text.size() - 2);
    }
    if (text.size() > maxValueLength) {
        // The limit counts UTF-16 units. When the last unit kept would be the first half of a
        // surrogate pair, it is dropped too, leaving 1022 units instead of half a character.
        const bool splitsPair = text.at(maxValueLength - 1).isHighSurrogate();
        text.truncate(maxValueLength - (splitsPair ? 1 : 0));
    }
    return text;
}

QStringList IniText::keys(const QString& section) const {
    QStringList names;
    const qsizetype block = findSection(section);
    if (block < 0) {
        return names;
    }
    for (qsizetype i = blocks_[block].start + 1; i < end(block); ++i) {
        if (lines_[i].kind == LineKind::Key) {
            names.append(name(lines_[i]));
        }
    }
    return names;
}

QList<qsizetype> IniText::keyLines(const QString& section) const {
    QList<qsizetype> numbers;
    const qsizetype block = findSection(section);
    if (block < 0) {
        return numbers;
    }
    for (qsizetype i = blocks_[block].start + 1; i < end(block); ++i) {
        if (lines_[i].kind == LineKind::Key) {
            numbers.append(i + 1);
        }
    }
    return numbers;
}

bool IniText::readsBack(IniName kind, const QString& name) {
    const bool section = kind == IniName::Section;
    const QByteArray text = section ? '[' + name.toUtf8() + ']' : name.toUtf8() + '=';
    // line() expects a single line and does not look for breaks, so they are refused beforehand.
    if (text.contains('\r') || text.contains('\n')) {
        return false;
    }
    // Classified as a line of a UTF-8 file, and not as its first line: only there would a
    // leading U+FEFF be taken for a byte-order mark.
    const IniText utf8{QByteArray()};
    const Line line = utf8.line(text, LineBreak::None);
    // The kind and the exact name must both survive. A key "a=b" comes back as "a", ";x" turns
    // into a comment, and a section "a]b" comes back as "a". Unlike in lookups, case matters here.
    return line.kind == (section ? LineKind::Section : LineKind::Key) && utf8.name(line) == name;
}

IniText::LineBreak IniText::newLineBreak() const {
    // Only the last line of a file goes without a line break.
    if (lines_.empty() || lines_.front().lineBreak == LineBreak::None) {
        return LineBreak::Lf;
    }
    return lines_.front().lineBreak;
}

void IniText::setValue(const QString& section, const QString& key, const QString& value) {
    // A failed attempt has changed no line, so the same call can be repeated after the conversion,
    // when the encoding no longer limits the text.
    if (!setInEncoding(section, key, value)) {
        toUtf8();
        setInEncoding(section, key, value);
    }
    settle();
}

bool IniText::setInEncoding(const QString& section, const QString& key, const QString& value) {
    const qsizetype block = findSection(section);
    if (block >= 0) {
        const qsizetype found = findKeyToWrite(block, key);
        if (found >= 0) {
            // The stored spelling of the key stays byte for byte.
            Line& old = lines_[found];
            const std::optional<QByteArray> text = encode(value);
            if (!text) {
                return false;
            }
            // The old line is taken out of the count before it is overwritten, since its utf8 flag
            // is lost with it.
            count(old, -1);
            // The line is rebuilt from the trimmed name, so blanks around the name and value go: "
            // Key = 5" set to 7 becomes "Key=7".
            old = line(old.text.sliced(old.nameStart, old.nameEnd - old.nameStart) + '=' + *text,
                       old.lineBreak);
            count(old, 1);
            return true;
        }
        const std::optional<QByteArray> entry = encode(key + u'=' + value);
        if (!entry) {
            return false;
        }
        insertKey(block, *entry);
        return true;
    }
    const std::optional<QByteArray> title = encode(u'[' + section + u']');
    const std::optional<QByteArray> entry = encode(key + u'=' + value);
    // Both texts are encoded before anything is added; otherwise a failure on the entry would
    // leave a header without its key.
    if (!title || !entry) {
        return false;
    }
    const LineBreak lineBreak = newLineBreak();
    // Without a break on the old last line, the new header would be glued to its end.
    if (!lines_.empty() && lines_.back().lineBreak == LineBreak::None) {
        lines_.back().lineBreak = lineBreak;
    }
    Block& added = blocks_.emplace_back();
    added.start = qsizetype(lines_.size());
    // The header is at offset 0 and its one key directly below it, at offset 1.
    added.lastKey = 1;
    for (const QByteArray* text : {&*title, &*entry}) {
        lines_.push_back(line(*text, lineBreak));
        count(lines_.back(), 1);
    }
    return true;
}

void IniText::shiftBlocksAfter(qsizetype block, qsizetype by) {
    for (auto b = blocks_.begin() + block + 1; b != blocks_.end(); ++b) {
        b->start += by;
    }
}

void IniText::insertKey(qsizetype block, QByteArray text) {
    // After the last key line: comments that close the section stay at its end.
    const LineBreak lineBreak = newLineBreak();
    Block& b = blocks_[block];
    Line& after = lines_[b.start + b.lastKey];
    if (after.lineBreak == LineBreak::None) {
        after.lineBreak = lineBreak;
    }
    ++b.lastKey;
    // With the header at 4 and lastKey 2, the new line goes to 7. In a section without keys
    // lastKey was 0, so the key lands right below the header.
    const qsizetype at = b.start + b.lastKey;
    Line added = line(std::move(text), lineBreak);
    count(added, 1);
    if (b.keyLines) {
        // Must come before the move into lines_, which takes the text that name() reads. Existing
        // offsets stay right, because no key stands below the insertion point.
        b.keyLines->try_emplace(folded(name(added)), b.lastKey);
    }
    lines_.insert(lines_.begin() + at, std::move(added));
    // Must precede the check below, because end() takes this block's end from the start of the
    // next one.
    shiftBlocksAfter(block, 1);
    // A CR that ends the new line and the LF of an empty line after it are one line break
    // once the file is read again.
    if (lineBreak == LineBreak::Cr && at + 1 < end(block) && lines_[at + 1].text.isEmpty() &&
        lines_[at + 1].lineBreak == LineBreak::Lf) {
        lines_[at].lineBreak = LineBreak::CrLf;
        lines_.erase(lines_.begin() + at + 1);
        shiftBlocksAfter(block, -1);
    }
}

bool IniText::eraseSection(const QString& section) {
    // Block 0 has no header and is never erased, so kept comments always have a block before them
    // to join.
    const auto erased = [&](const Block& block) {
        const Line& header = lines_[block.start];
        return &block != &blocks_.front() && header.kind == LineKind::Section &&
               sameName(name(header), section);
    };
    if (std::none_of(blocks_.begin(), blocks_.end(), erased)) {
        return false;
    }
    std::vector<Line> lines;
    lines.reserve(lines_.size());
    std::vector<Block> blocks;
    for (qsizetype i = 0; i < qsizetype(blocks_.size()); ++i) {
        const bool erasing = erased(blocks_[i]);
        if (!erasing) {
            blocks.push_back(std::move(blocks_[i]));
            // The start is counted in the new list. The offsets of lastKey and the key index move
            // with the block unchanged, and comments joining it later stand below its last key.
            blocks.back().start = qsizetype(lines.size());
        }
        // The loop still reads the old start after the block was moved from: it is a plain number,
        // which a move only copies. end() likewise relies on the next block, not yet moved.
        for (qsizetype at = blocks_[i].start; at < end(i); ++at) {
            // The comments that stood in the section stay where they were, in the block before.
            if (!erasing || lines_[at].kind == LineKind::Comment) {
                lines.push_back(std::move(lines_[at]));
            } else {
                count(lines_[at], -1);
            }
        }
    }
    lines_ = std::move(lines);
    blocks_ = std::move(blocks);
    settle();
    return true;
}

void IniText::settle() {
    // Windows-1252 text can happen to be valid UTF-8 ("Ã©"); once the bytes that told the
    // encoding are gone, it would read as UTF-8 ("é"), so such a file turns to UTF-8.
    if (encoding_ == TextEncoding::Windows1252 && notUtf8_ == 0) {
        toUtf8();
    }
}

void IniText::toUtf8() {
    if (encoding_ == TextEncoding::Utf8) {
        return;
    }
    // Two passes are needed. decode() follows encoding_, so all texts are converted before it
    // switches. Classification comes after, because offsets shift: "é" grows from one byte to two.
    for (Line& old : lines_) {
        old.text = decode(old.text).toUtf8();
    }
    encoding_ = TextEncoding::Utf8;
    notUtf8_ = 0;
    for (Line& old : lines_) {
        old = line(std::move(old.text), old.lineBreak);
    }
}

QByteArray IniText::bytes() const {
    // Indexed by LineBreak, so the order must match its enumerators.
    static constexpr std::string_view breaks[] = {"", "\n", "\r\n", "\r"};
    qsizetype size = prefix_.size();
    for (const Line& line : lines_) {
        // Two is the longest line break, so the reserved size is an upper bound.
        size += line.text.size() + 2;
    }
    QByteArray result;
    result.reserve(size);
    result += prefix_;
    // Lines that stand in the bytes read as they were read go a run at a time.
    const QByteArrayView read(read_);
    // std::less orders pointers into unrelated arrays, which the plain operator does not
    // guarantee; edited lines own such arrays.
    const std::less<const char*> before;
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    for (const Line& line : lines_) {
        const std::string_view breakText = breaks[static_cast<int>(line.lineBreak)];
        const QByteArrayView lineBreak(breakText.data(), qsizetype(breakText.size()));
        const char* text = line.text.constData();
        const bool inRead = !line.text.isEmpty() && !before(text, read.data()) &&
                            before(text, read.data() + read.size());
        const qsizetype at = inRead ? text - read.data() : 0;
        const qsizetype end = at + line.text.size() + lineBreak.size();
        // The break is compared too, because an edit can change it while the text stays a view. A
        // last line that gained a break fails here and is written out on its own.
        const bool asRead = inRead && end <= read.size() &&
                            read.sliced(at + line.text.size(), lineBreak.size()) == lineBreak;
        // In "[a]\nk=1\n" with k set to 2, the header opens the run 0 to 4. The edited line is no
        // view, so those 4 bytes are copied first, and "k=2" and its break follow.
        if (asRead && at == runEnd) {
            runEnd = end;
            continue;
        }
        result += read.sliced(runStart, runEnd - runStart);
        runStart = asRead ? at : 0;
        runEnd = asRead ? end : 0;
        if (!asRead) {
            result += line.text;
            result += lineBreak;
        }
    }
    // The loop copies a run only when the next line does not continue it, so the last run is still
    // pending here.
    result += read.sliced(runStart, runEnd - runStart);
    return result;
}

} // namespace korvel
