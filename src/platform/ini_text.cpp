/*
 * Splits the bytes of an initialization file into lines that hold only offsets into bytes_, and
 * answers reads and edits from those offsets. Names and values are decoded when asked for, so an
 * edit copies the lines it does not own as raw bytes unless the text has to turn to UTF-8. Edits
 * leave the object unchanged and return new file bytes: editedWithValue stays in the file's
 * encoding, withValue falls back to a UTF-8 copy, and settled converts a result that would no
 * longer be detected as Windows-1252. Lookups take the first matching section and key, while
 * erasing takes every section of the name.
 */
#include "platform/ini_text.h"

#include <QByteArrayView>

#include <cstring>
#include <limits>
#include <utility>

namespace korvel {

namespace {

/// Longest value a read returns; a longer value is cut.
constexpr qsizetype maxValueLength = 1023;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Case does not count, so a stored "Width" answers a request for "WIDTH".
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
    // An empty range finds nothing and so gives `to`, which lets callers pass an empty line or
    // name without a check.
    const void* found = std::memchr(data + from, c, static_cast<size_t>(to - from));
    return found ? static_cast<const char*>(found) - data : to;
}

} // namespace

// The whole text must be a number: a blank, a trailing letter or a sign before "0x" gives nothing.
// A bare "0x" is too short for the hexadecimal branch and fails in the decimal one at the "x".
std::optional<int> iniInteger(const QString& text) {
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        quint64 value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = hexDigit(text.at(i).unicode());
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<quint64>(digit);
            // Checked after each digit, so a long row of digits stops here before it can wrap the
            // 64-bit value.
            if (value > 0xffffffffU) {
                return std::nullopt;
            }
        }
        // The 32 bits are taken as a signed pattern: "0xffffffff" gives -1 and "0x80000000" the
        // smallest int.
        return static_cast<int>(static_cast<quint32>(value));
    }
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) {
        i = 1;
    }
    // Reached by an empty text as well as by a lone sign.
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
        // The bound is one above the largest int because "-2147483648" is valid; "2147483648"
        // without the minus passes here and is refused after the loop.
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

// bytes is copied, not moved, into the first argument, since detectFormat reads it in the same
// call and arguments have no fixed order of evaluation.
IniText::IniText(QByteArray bytes) : IniText(bytes, detectFormat(bytes).encoding) {}

// Takes the encoding as given, for callers whose bytes would be detected as something else.
IniText::IniText(QByteArray bytes, TextEncoding encoding)
    : bytes_(std::move(bytes))
    , encoding_(encoding) {
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    const QByteArrayView bom = byteOrderMark({TextEncoding::Utf8, true});
    // Lines start after a byte-order mark, so it never becomes part of the first name; edits copy
    // it along as the bytes before the first line.
    qsizetype pos = bytes_.startsWith(bom) ? bom.size() : 0;
    lines_.reserve(static_cast<size_t>(bytes_.count('\n')) + 1);
    qsizetype nextLineFeed = -1; // kept between lines: a file of CR breaks is searched once
    while (pos < size) {
        Line line;
        line.start = pos;
        if (nextLineFeed < pos) {
            nextLineFeed = find(data, pos, size, '\n');
        }
        // Searching for CR only up to the next LF makes end the earlier of the two. In "a\r\nb"
        // the first line gets end 1 and next 3, and "b" gets end and next 4: equal offsets mark a
        // last line without a break.
        line.end = find(data, pos, nextLineFeed, '\r');
        line.next = line.end;
        if (line.end < size) {
            const bool crLf =
                data[line.end] == '\r' && line.end + 1 < size && data[line.end + 1] == '\n';
            line.next += crLf ? 2 : 1;
            // The first break found in the file is the one that added lines will use.
            if (lineBreak_.isEmpty()) {
                lineBreak_ = bytes_.sliced(line.end, line.next - line.end);
            }
        }
        classify(line);
        lines_.push_back(line);
        pos = line.next;
    }
    if (lineBreak_.isEmpty()) {
        lineBreak_ = QByteArrayLiteral("\n");
    }
}

void IniText::trim(qsizetype& from, qsizetype& to) const {
    while (from < to && isBlank(bytes_.at(from))) {
        ++from;
    }
    while (to > from && isBlank(bytes_.at(to - 1))) {
        --to;
    }
}

// Sets the kind and, for sections and keys, the trimmed name and value offsets. Comments are told
// apart before the search for NUL, so one that holds a NUL is still a comment.
void IniText::classify(Line& line) const {
    const char* data = bytes_.constData();
    qsizetype from = line.start;
    qsizetype to = line.end;
    trim(from, to);
    if (from == to) {
        line.kind = LineKind::Blank;
        return;
    }
    if (data[from] == ';') {
        line.kind = LineKind::Comment;
        return;
    }
    const bool binary = find(data, from, to, '\0') < to;
    if (data[from] == '[') {
        if (binary) {
            // A header with a NUL has no usable name but still ends the section above it;
            // otherwise the keys below it would be counted to that section.
            line.kind = LineKind::BrokenSection;
            return;
        }
        // The first bracket closes the name; without one the name runs to the end of the line.
        line.kind = LineKind::Section;
        line.nameStart = from + 1;
        line.nameEnd = find(data, from + 1, to, ']');
        trim(line.nameStart, line.nameEnd);
        return;
    }
    // The first "=" divides the line: "a = b=c" is key "a" with value "b=c".
    const qsizetype equals = find(data, from, to, '=');
    if (binary || equals == to) {
        line.kind = LineKind::Other;
        return;
    }
    line.kind = LineKind::Key;
    line.nameStart = from;
    line.nameEnd = equals;
    line.valueStart = equals + 1;
    line.valueEnd = to;
    trim(line.nameStart, line.nameEnd);
    trim(line.valueStart, line.valueEnd);
}

QString IniText::decode(qsizetype from, qsizetype to) const {
    return TextDecoder({encoding_}).decode(QByteArrayView(bytes_).sliced(from, to - from));
}

std::optional<QByteArray> IniText::encode(const QString& text) const {
    QByteArray bytes;
    if (!encodeText(text, {encoding_}, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

qsizetype IniText::findSection(const QString& name) const {
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        if (lines_[i].kind == LineKind::Section && sameName(this->name(i), name)) {
            return i;
        }
    }
    return -1;
}

qsizetype IniText::sectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[i].kind != LineKind::Section &&
           lines_[i].kind != LineKind::BrokenSection) {
        ++i;
    }
    return i;
}

// header must be the index of a section line. Of duplicate keys the first one counts, for reads
// and for edits alike.
qsizetype IniText::findKey(qsizetype header, const QString& name) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key && sameName(this->name(i), name)) {
            return i;
        }
    }
    return -1;
}

QString IniText::name(qsizetype line) const {
    const Line& l = lines_[line];
    return decode(l.nameStart, l.nameEnd);
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    const qsizetype line = header < 0 ? -1 : findKey(header, key);
    if (line < 0) {
        return std::nullopt;
    }
    const Line& l = lines_[line];
    QString text = decode(l.valueStart, l.valueEnd);
    // One matching pair of quotes is taken off, which lets a value keep its outer blanks; a single
    // quote character alone stays. The length limit applies to what is left.
    if (text.size() >= 2 &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front()) {
        text = text.sliced(1, text.size() - 2);
    }
    if (text.size() > maxValueLength) {
        // A cut between the two halves of a surrogate pair would leave half a character, so the
        // value then ends one unit earlier, at 1022.
        const bool splitsPair = text.at(maxValueLength - 1).isHighSurrogate();
        text.truncate(maxValueLength - (splitsPair ? 1 : 0));
    }
    return text;
}

QStringList IniText::keys(const QString& section) const {
    QStringList names;
    const qsizetype header = findSection(section);
    if (header < 0) {
        return names;
    }
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) {
            names.append(name(i));
        }
    }
    return names;
}

// Parses the name as a file would hold it and compares exactly. The key "a=b" comes back as "a",
// and a line break in the name spoils the line count or the name, so both are refused.
bool IniText::readsBack(IniName kind, const QString& name) {
    // The probe line comes second: a written name never opens the file, and only there would
    // a leading U+FEFF be taken for a byte-order mark.
    const bool section = kind == IniName::Section;
    const IniText text('\n' + (section ? '[' + name.toUtf8() + ']' : name.toUtf8() + '='));
    return text.lines_.size() == 2 &&
           text.lines_[1].kind == (section ? LineKind::Section : LineKind::Key) &&
           text.name(1) == name;
}

// Replaces the bytes in [from, to) by text; equal offsets insert without removing anything.
QByteArray IniText::spliced(qsizetype from, qsizetype to, const QByteArray& text) const {
    QByteArray result;
    result.reserve(bytes_.size() - (to - from) + text.size());
    result.append(QByteArrayView(bytes_).first(from));
    result.append(text);
    result.append(QByteArrayView(bytes_).sliced(to));
    return result;
}

QByteArray IniText::withValue(const QString& section, const QString& key,
                              const QString& value) const {
    if (std::optional<QByteArray> edited = editedWithValue(section, key, value)) {
        return settled(std::move(*edited));
    }
    // Some character does not fit the file's encoding, so the edit starts over on the whole text
    // in UTF-8. The encoding is passed explicitly to keep detection out of it.
    return IniText(inUtf8(), TextEncoding::Utf8).withValue(section, key, value);
}

// Gives nothing when the text cannot be encoded. Names and value must already be free of line
// breaks, as they are written unchecked; IniFile::writeString sees to that.
std::optional<QByteArray> IniText::editedWithValue(const QString& section, const QString& key,
                                                   const QString& value) const {
    const qsizetype header = findSection(section);
    const qsizetype found = header < 0 ? -1 : findKey(header, key);
    if (found >= 0) {
        // The stored spelling of the key stays byte for byte.
        const Line& line = lines_[found];
        const std::optional<QByteArray> text = encode(value);
        if (!text) {
            return std::nullopt;
        }
        // Only the break after the line is left alone: "  Key = old" becomes "Key=new", losing its
        // indentation and the blanks around "=".
        return spliced(line.start, line.end,
                       bytes_.sliced(line.nameStart, line.nameEnd - line.nameStart) + '=' + *text);
    }
    const std::optional<QByteArray> entry = encode(key + u'=' + value);
    if (!entry) {
        return std::nullopt;
    }
    if (header < 0) {
        const std::optional<QByteArray> title = encode(u'[' + section + u']');
        if (!title) {
            return std::nullopt;
        }
        QByteArray text;
        // A last line without a break gets one first, or the new header would be glued to it:
        // "[a]\nx=1" plus y=2 in section b gives "[a]\nx=1\n[b]\ny=2\n".
        if (!lines_.empty() && lines_.back().next == lines_.back().end) {
            text += lineBreak_;
        }
        text += *title + lineBreak_ + *entry + lineBreak_;
        return spliced(bytes_.size(), bytes_.size(), text);
    }
    // After the last key line: comments that close the section stay at its end.
    qsizetype after = header;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) {
            after = i;
        }
    }
    const Line& line = lines_[after];
    const QByteArray text =
        (line.next == line.end ? lineBreak_ : QByteArray()) + *entry + lineBreak_;
    return spliced(line.next, line.next, text);
}

QByteArray IniText::settled(QByteArray edited) const {
    // Windows-1252 text can happen to be valid UTF-8 ("Ã©"); once the bytes that told the
    // encoding are gone, it would read as UTF-8 ("é"), so such a file turns to UTF-8.
    if (encoding_ == TextEncoding::Windows1252 &&
        detectFormat(edited).encoding == TextEncoding::Utf8) {
        // Windows-1252 has to be named here, because detection would read these bytes as UTF-8 and
        // change their characters.
        return IniText(std::move(edited), TextEncoding::Windows1252).inUtf8();
    }
    return edited;
}

// Decodes line by line and copies each break as raw bytes, so mixed line breaks survive the
// conversion.
QByteArray IniText::inUtf8() const {
    QByteArray result = bytes_.first(lines_.empty() ? bytes_.size() : lines_.front().start);
    for (const Line& line : lines_) {
        result += decode(line.start, line.end).toUtf8();
        result += QByteArrayView(bytes_).sliced(line.end, line.next - line.end);
    }
    return result;
}

// Drops the sections in one pass, with erasing decided anew at each header, so duplicates go too
// and a broken header ends the removal and is kept. Erasing a from "[a]\n;c\nk=1\n[b]\n" leaves
// ";c\n[b]\n".
std::optional<QByteArray> IniText::withoutSection(const QString& section) const {
    QByteArray result = bytes_.first(lines_.empty() ? bytes_.size() : lines_.front().start);
    bool found = false;
    bool erasing = false;
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section || line.kind == LineKind::BrokenSection) {
            erasing = line.kind == LineKind::Section && sameName(name(i), section);
            found = found || erasing;
        }
        // The comments that stood in the section stay where they were.
        if (!erasing || line.kind == LineKind::Comment) {
            result.append(QByteArrayView(bytes_).sliced(line.start, line.next - line.start));
        }
    }
    // Nothing, rather than unchanged bytes, tells IniFile::eraseSection to leave the file
    // unwritten.
    if (!found) {
        return std::nullopt;
    }
    return settled(std::move(result));
}

} // namespace korvel
