#include "platform/ini_file.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text_file.h"

namespace korvel {

namespace {

/// Longest value a read returns; a longer value is cut.
constexpr qsizetype maxValueLength = 1023;

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

/// CR and LF would start a new line of the file, and a NUL byte would make the line unreadable:
/// they are stored as blanks.
QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            c = u' ';
        }
    }
    return text;
}

/// A section or key name as the file would hold it: on one line, without surrounding blanks.
QString cleanName(const QString& name) {
    QString text = oneLine(name);
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from).toLatin1())) {
        ++from;
    }
    while (to > from && isBlank(text.at(to - 1).toLatin1())) {
        --to;
    }
    return text.mid(from, to - from);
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

/// Whole 32-bit integers only: decimal with an optional sign, or hexadecimal after "0x" read
/// as the 32-bit pattern it spells.
std::optional<int> parseInteger(const QString& text) {
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        quint64 value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = hexDigit(text.at(i).unicode());
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<quint64>(digit);
            if (value > 0xffffffffU) {
                return std::nullopt;
            }
        }
        return static_cast<int>(static_cast<quint32>(value));
    }
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) {
        i = 1;
    }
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

/// Offset of the first `c` in [from, to), or `to`.
qsizetype find(const char* data, qsizetype from, qsizetype to, char c) {
    const void* found = std::memchr(data + from, c, static_cast<size_t>(to - from));
    return found ? static_cast<const char*>(found) - data : to;
}

enum class LineKind {
    Blank,
    Comment,
    Section,
    /// A line opening with "[" that holds NUL bytes: it ends the section before it, and its own
    /// lines can be neither read nor written.
    BrokenSection,
    Key,
    /// Without "=", or holding NUL bytes: belongs to its section but is no key.
    Other,
};

/// One line as byte offsets into the file.
struct Line {
    qsizetype start = 0; ///< first byte of the text
    qsizetype end = 0;   ///< one past the text, before the line break
    qsizetype next = 0;  ///< first byte of the following line
    LineKind kind = LineKind::Blank;
    qsizetype nameStart = 0; ///< trimmed section or key name
    qsizetype nameEnd = 0;
    qsizetype valueStart = 0; ///< trimmed value of a key
    qsizetype valueEnd = 0;
};

/// The bytes of one initialization file split into classified lines. Lookups and edits work
/// on offsets, so every byte that no edit touches is written back as it was read. The file is
/// UTF-8 when its bytes are valid UTF-8 and Windows-1252 otherwise; edits keep that encoding.
class IniText {
public:
    explicit IniText(QByteArray bytes);

    /// Index of the header of the first section of that name, or -1.
    qsizetype findSection(const QString& name) const;
    /// Index of the first key of that name in the section whose header is at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString& name) const;
    QString name(qsizetype line) const;
    /// The value with one pair of matching quotes removed, cut to maxValueLength characters.
    QString value(qsizetype line) const;
    QStringList keys(qsizetype header) const;

    /// The file with the key set to `value`; names read back, the value is on one line. A
    /// text the file's encoding cannot hold turns the whole file to UTF-8.
    QByteArray withValue(const QString& section, const QString& key, const QString& value) const;
    /// The file without any section of that name, or nothing when there is none.
    std::optional<QByteArray> withoutSection(const QString& section) const;

    /// Whether a file would read the name back as written: the line holding it, read on its
    /// own, opens a section or key of exactly that name.
    static bool readsBack(IniNameError::Kind kind, const QString& name);

private:
    IniText(QByteArray bytes, TextEncoding encoding);

    void classify(Line& line) const;
    void trim(qsizetype& from, qsizetype& to) const;
    /// One past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    /// Bytes of one line, which hold no line break, in the file's encoding.
    QString decode(qsizetype from, qsizetype to) const;
    /// Text of one line in the file's encoding, or nothing when the encoding cannot hold it.
    std::optional<QByteArray> encode(const QString& text) const;
    /// withValue in the file's encoding, or nothing when it cannot hold the new text.
    std::optional<QByteArray> editedWithValue(const QString& section, const QString& key,
                                              const QString& value) const;
    /// The edited bytes of this file in the encoding in which they read back as edited.
    QByteArray settled(QByteArray edited) const;
    /// The file with every line in UTF-8; line breaks and a byte-order mark stay.
    QByteArray inUtf8() const;
    QByteArray spliced(qsizetype from, qsizetype to, const QByteArray& text) const;

    QByteArray bytes_;
    TextEncoding encoding_;
    QByteArray lineBreak_;
    std::vector<Line> lines_;
};

IniText::IniText(QByteArray bytes) : IniText(bytes, detectFormat(bytes).encoding) {}

IniText::IniText(QByteArray bytes, TextEncoding encoding)
    : bytes_(std::move(bytes))
    , encoding_(encoding) {
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype pos = bytes_.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    lines_.reserve(static_cast<size_t>(bytes_.count('\n')) + 1);
    qsizetype nextLineFeed = -1; // kept between lines: a file of CR breaks is searched once
    while (pos < size) {
        Line line;
        line.start = pos;
        if (nextLineFeed < pos) {
            nextLineFeed = find(data, pos, size, '\n');
        }
        line.end = find(data, pos, nextLineFeed, '\r');
        line.next = line.end;
        if (line.end < size) {
            const bool crLf =
                data[line.end] == '\r' && line.end + 1 < size && data[line.end + 1] == '\n';
            line.next += crLf ? 2 : 1;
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

QString IniText::value(qsizetype line) const {
    const Line& l = lines_[line];
    QString text = decode(l.valueStart, l.valueEnd);
    if (text.size() >= 2 &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front()) {
        text = text.sliced(1, text.size() - 2);
    }
    if (text.size() > maxValueLength) {
        const bool splitsPair = text.at(maxValueLength - 1).isHighSurrogate();
        text.truncate(maxValueLength - (splitsPair ? 1 : 0));
    }
    return text;
}

QStringList IniText::keys(qsizetype header) const {
    QStringList names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) {
            names.append(name(i));
        }
    }
    return names;
}

bool IniText::readsBack(IniNameError::Kind kind, const QString& name) {
    const bool section = kind == IniNameError::Kind::Section;
    const IniText text(section ? '[' + name.toUtf8() + ']' : name.toUtf8() + '=');
    return text.lines_.size() == 1 &&
           text.lines_[0].kind == (section ? LineKind::Section : LineKind::Key) &&
           text.name(0) == name;
}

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
    return IniText(inUtf8(), TextEncoding::Utf8).withValue(section, key, value);
}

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
        return IniText(std::move(edited), TextEncoding::Windows1252).inUtf8();
    }
    return edited;
}

QByteArray IniText::inUtf8() const {
    if (encoding_ == TextEncoding::Utf8) {
        return bytes_;
    }
    QByteArray result = bytes_.first(lines_.empty() ? bytes_.size() : lines_.front().start);
    for (const Line& line : lines_) {
        result += decode(line.start, line.end).toUtf8();
        result += QByteArrayView(bytes_).sliced(line.end, line.next - line.end);
    }
    return result;
}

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
    if (!found) {
        return std::nullopt;
    }
    return settled(std::move(result));
}

/// The file's bytes; empty when it does not exist; nothing when it exists but cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(path)) {
            return std::nullopt;
        }
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

/// The file as reads see it: what cannot be read reads as empty.
IniText readable(const QString& path) {
    return IniText(readBytes(path).value_or(QByteArray()));
}

/// The file as a write starts from: one that exists but cannot be read would be lost.
IniText editable(const QString& path) {
    std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        throw IniWriteError(path);
    }
    return IniText(std::move(*bytes));
}

/// Replaces the file in one step: the old file stays whole until the new one is complete.
void replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw IniWriteError(path);
    }
}

} // namespace

IniWriteError::IniWriteError(const QString& path)
    : IniWriteError(path, QStringLiteral("Unable to write to %1").arg(path)) {}

IniWriteError::IniWriteError(const QString& path, const QString& message)
    : std::runtime_error(message.toStdString())
    , path_(path) {}

IniNameError::IniNameError(const QString& path, Kind kind, const QString& name)
    : IniWriteError(path,
                    QStringLiteral("Unable to write to %1\n\n").arg(path) +
                        (kind == Kind::Key
                             ? QStringLiteral("The key \"%1\" cannot be stored: a key may not "
                                              "hold \"=\", a line break or a NUL character, "
                                              "begin with \";\" or \"[\", or begin or end with "
                                              "a blank.")
                             : QStringLiteral("The section \"%1\" cannot be stored: a section "
                                              "name may not hold \"]\", a line break or a NUL "
                                              "character, or begin or end with a blank."))
                            .arg(name))
    , kind_(kind)
    , name_(name) {}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const IniText text = readable(path_);
    const qsizetype header = text.findSection(cleanName(section));
    const qsizetype line = header < 0 ? -1 : text.findKey(header, cleanName(key));
    return line < 0 ? defaultValue : text.value(line);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::readSection(const QString& section) const {
    const IniText text = readable(path_);
    const qsizetype header = text.findSection(cleanName(section));
    return header < 0 ? QStringList() : text.keys(header);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    for (const auto& [kind, name] : {std::pair(IniNameError::Kind::Section, section),
                                     std::pair(IniNameError::Kind::Key, key)}) {
        if (!IniText::readsBack(kind, name)) {
            throw IniNameError(path_, kind, name);
        }
    }
    replaceFile(path_, editable(path_).withValue(section, key, oneLine(value)));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section) {
    if (const std::optional<QByteArray> bytes =
            editable(path_).withoutSection(cleanName(section))) {
        replaceFile(path_, *bytes);
    }
}

} // namespace korvel
