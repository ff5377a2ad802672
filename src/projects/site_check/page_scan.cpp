/*
 * Reads a page's text once from front to back and gathers the addresses it names, its anchors and
 * its images. scanPage finds each "<", skips comments, end tags and declarations, and hands start
 * tags to readStartTag and then readTag. Style attributes and the content of style elements go
 * through scanStyle, which adds to the same list of references. Positions are offsets into the
 * whole page, and TextPlaces turns such an offset into line and column. Broken markup raises no
 * error; the scan goes on from the next place it can.
 */
#include "projects/site_check/page_scan.h"

#include <algorithm>
#include <optional>

namespace korvel {

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A name ends at the characters that separate or close the parts of a tag. Tag names and attribute
// names share this rule.
bool isNameChar(QChar c) {
    return !isSpace(c) && c != u'>' && c != u'/' && c != u'=' && c != u'<' && c != u'"' &&
           c != u'\'';
}

/// Whether text holds word (lower case ASCII) at, in any case.
bool wordAt(QStringView text, qsizetype at, QLatin1StringView word) {
    return at + word.size() <= text.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

/// Where word (lower case ASCII) next stands from at, in any case; the text's end when nowhere.
qsizetype findWord(QStringView text, qsizetype at, QLatin1StringView word) {
    const qsizetype found = text.indexOf(word, at, Qt::CaseInsensitive);
    return found < 0 ? text.size() : found;
}

/// The character a numeric or common named reference stands for, read at text[at] == '&';
/// its length goes to length. Nothing for any other "&".
std::optional<QString> characterReference(QStringView text, qsizetype at, qsizetype& length) {
    const qsizetype semicolon = text.indexOf(u';', at);
    // The limit leaves room for the longest decimal reference without leading zeros, "&#1114111;",
    // whose semicolon stands 9 after the "&". It also keeps a plain "&" from being joined to a
    // semicolon far behind it.
    if (semicolon < 0 || semicolon - at > 10)
        return std::nullopt;
    const QStringView name = text.sliced(at + 1, semicolon - at - 1);
    // Counts both the "&" and the semicolon. It is set even where nothing is returned below, so it
    // means something only together with a result.
    length = semicolon - at + 1;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.sliced(2).toUInt(&ok, 16)
                              : name.sliced(1).toUInt(&ok, 10);
        // toUInt reports failure for an empty or malformed number, so "&#;" and "&#x;" stay as
        // written.
        if (!ok || code == 0 || code > 0x10FFFF)
            return std::nullopt;
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    static const std::pair<QLatin1StringView, char16_t> named[] = {
        {QLatin1StringView("amp"), u'&'},   {QLatin1StringView("lt"), u'<'},
        {QLatin1StringView("gt"), u'>'},    {QLatin1StringView("quot"), u'"'},
        {QLatin1StringView("apos"), u'\''}, {QLatin1StringView("nbsp"), u'\u00A0'}};
    // Named references are matched with their case: "&amp;" is read, "&AMP;" stays as it is.
    for (const auto& [entity, character] : named)
        if (name == entity)
            return QString(QChar(character));
    return std::nullopt;
}

/// value with its character references read.
QString withReferencesRead(QStringView value) {
    if (!value.contains(u'&'))
        return value.toString();
    QString read;
    read.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        qsizetype length = 0;
        const std::optional<QString> character =
            value[i] == u'&' ? characterReference(value, i, length) : std::nullopt;
        if (character) {
            read += *character;
            // The loop's own step adds the last 1. In "a&amp;b" the reference starts at 1 with
            // length 5, so i becomes 5 and then 6, the "b". What was read is not read again:
            // "&amp;lt;" gives "&lt;", not "<".
            i += length - 1;
        } else {
            read += value[i];
        }
    }
    return read;
}

/// One attribute of a tag as written.
struct Attribute {
    // Name and value are views into the page's text, so a tag must not outlive that text.
    QStringView name;
    QStringView value;
    // Offset of the value's first character in the scanned text, after an opening quote.
    qsizetype valueAt = 0;
    // Tells alt="" (true, with an empty value) from a bare alt (false).
    bool hasValue = false;
};

/// A start tag read from text[at] == '<': its name (empty when this "<" opens none), its
/// attributes, and where it ends (after its ">").
struct StartTag {
    QStringView name;
    std::vector<Attribute> attributes;
    qsizetype end = 0;

    // Gives the first attribute of that name, in any case, or null. The pointer leads into
    // attributes and holds only as long as that vector is unchanged.
    const Attribute* find(QLatin1StringView wanted) const {
        for (const Attribute& attribute : attributes)
            if (attribute.name.compare(wanted, Qt::CaseInsensitive) == 0)
                return &attribute;
        return nullptr;
    }
};

// Expects text[at] to be "<". References in values are left unread here, so that the offsets still
// match the page.
StartTag readStartTag(QStringView text, qsizetype at) {
    StartTag tag;
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    while (i < n && isNameChar(text[i]))
        ++i;
    tag.name = text.sliced(at + 1, i - at - 1);
    while (i < n && text[i] != u'>') {
        if (isSpace(text[i]) || text[i] == u'/') {
            ++i;
            continue;
        }
        Attribute attribute;
        const qsizetype nameStart = i;
        while (i < n && isNameChar(text[i]))
            ++i;
        // Taking one character as the name makes sure the loop moves on; otherwise a stray "="
        // would hold it in place for ever.
        if (i == nameStart) // a stray "=", "<" or quote
            ++i;
        attribute.name = text.sliced(nameStart, i - nameStart);
        // j looks ahead for "=" past blanks, while i stays behind the name. In "nowrap width=5" no
        // "=" follows nowrap, so it gets no value and width is read next as an attribute of its
        // own.
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (j < n && text[j] == u'=') {
            ++j;
            while (j < n && isSpace(text[j]))
                ++j;
            attribute.hasValue = true;
            if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
                const QChar quote = text[j];
                qsizetype close = text.indexOf(quote, j + 1);
                // An unclosed quote runs to the tag's end, as far as this scan is concerned.
                if (close < 0)
                    close = findWord(text, j + 1, QLatin1StringView(">"));
                attribute.valueAt = j + 1;
                attribute.value = text.sliced(j + 1, close - j - 1);
                i = qMin(close + 1, n);
            } else {
                // An unquoted value ends at a blank or ">", not at a slash, so href=a/b keeps its
                // whole path.
                qsizetype end = j;
                while (end < n && !isSpace(text[end]) && text[end] != u'>')
                    ++end;
                attribute.valueAt = j;
                attribute.value = text.sliced(j, end - j);
                i = end;
            }
        }
        tag.attributes.push_back(attribute);
    }
    // One past the ">", or the text's end when the text stops inside the tag.
    tag.end = qMin(i + 1, n);
    return tag;
}

void addReference(PageScan& scan, const char* attribute, const Attribute& written,
                  bool styleSheet = false) {
    scan.references.append({QString::fromLatin1(attribute), withReferencesRead(written.value),
                            written.valueAt, styleSheet});
}

/// What a start tag at a page's offset at names and defines.
void readTag(PageScan& scan, const StartTag& tag, qsizetype at) {
    // The first of an attribute given twice counts.
    const auto first = [&tag](const Attribute& attribute) {
        for (const Attribute& earlier : tag.attributes) {
            // Compares addresses, not contents, so the attribute passed in must be the element of
            // tag.attributes itself and not a copy.
            if (&earlier == &attribute)
                return true;
            if (earlier.name.compare(attribute.name, Qt::CaseInsensitive) == 0)
                return false;
        }
        return true;
    };
    const bool image = tag.name.compare(QLatin1StringView("img"), Qt::CaseInsensitive) == 0;
    const bool link = tag.name.compare(QLatin1StringView("link"), Qt::CaseInsensitive) == 0;
    for (const Attribute& attribute : tag.attributes) {
        // A bare attribute names nothing. It still counts as the first of its name, so a later one
        // with a value is passed over too.
        if (!attribute.hasValue || !first(attribute))
            continue;
        const QStringView name = attribute.name;
        const auto is = [name](const char* wanted) {
            return name.compare(QLatin1StringView(wanted), Qt::CaseInsensitive) == 0;
        };
        if (is("href")) {
            // rel matters on a link tag alone. Its value is taken as a list of words, so
            // "alternate stylesheet" counts as a style sheet as well.
            const Attribute* rel = link ? tag.find(QLatin1StringView("rel")) : nullptr;
            const bool sheet =
                rel && withReferencesRead(rel->value)
                           .split(u' ', Qt::SkipEmptyParts)
                           .contains(QStringLiteral("stylesheet"), Qt::CaseInsensitive);
            addReference(scan, "HREF", attribute, sheet);
        } else if (is("src")) {
            addReference(scan, "SRC", attribute);
        } else if (is("background")) {
            addReference(scan, "BACKGROUND", attribute);
        } else if (is("style")) {
            // The value goes in as written, since reading its references first would shift the
            // offsets; scanStyle reads them for each address it finds.
            scanStyle(attribute.value, attribute.valueAt, scan.references);
        } else if (is("name") || is("id")) {
            scan.anchors.append(withReferencesRead(attribute.value));
        }
    }
    if (!image)
        return;
    PageImage picture;
    picture.at = at;
    // Gives an empty text both for a missing attribute and for an empty one. That is why alt,
    // where the difference counts, is looked up by itself.
    const auto value = [&tag](const char* name) {
        const Attribute* attribute = tag.find(QLatin1StringView(name));
        return attribute ? withReferencesRead(attribute->value).trimmed() : QString();
    };
    picture.src = value("src");
    // An empty alt counts as present.
    picture.hasAlt = tag.find(QLatin1StringView("alt")) != nullptr;
    picture.width = value("width");
    picture.height = value("height");
    scan.images.append(picture);
}

} // namespace

PageScan scanPage(QStringView text) {
    PageScan scan;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while ((i = text.indexOf(u'<', i)) >= 0) {
        if (wordAt(text, i, QLatin1StringView("<!--"))) {
            // Starts after the four characters of "<!--". A comment that never closes takes the
            // rest of the page, and the next search for "<" then ends the loop.
            const qsizetype end = text.indexOf(QLatin1StringView("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar next = text[i + 1];
        if (next == u'!' || next == u'?' || next == u'/') {
            // Leaves i on the ">" itself, or at the text's end; the next search for "<" goes on
            // from there.
            i = findWord(text, i + 1, QLatin1StringView(">"));
            continue;
        }
        // A "<" before anything but a letter, as in "a < b", is plain text.
        if (!next.isLetter()) {
            ++i;
            continue;
        }
        const StartTag tag = readStartTag(text, i);
        readTag(scan, tag, i);
        i = tag.end;
        if (tag.name.compare(QLatin1StringView("script"), Qt::CaseInsensitive) == 0) {
            // Skips the script's content, where a "<" in code or in a string would be taken for a
            // tag. i stops on the "</script", which the next round passes as an end tag.
            i = findWord(text, i, QLatin1StringView("</script"));
        } else if (tag.name.compare(QLatin1StringView("style"), Qt::CaseInsensitive) == 0) {
            const qsizetype end = findWord(text, i, QLatin1StringView("</style"));
            // i is where the content starts in the page, so it serves as the base for the offsets
            // found inside.
            scanStyle(text.sliced(i, end - i), i, scan.references);
            i = end;
        }
    }
    return scan;
}

// base is the offset of style in the page. With base 100, "url(a.gif)" has its address from 4 to 9
// and is recorded at 104.
void scanStyle(QStringView style, qsizetype base, QList<PageReference>& references) {
    const qsizetype n = style.size();
    const auto add = [&](qsizetype from, qsizetype to, bool sheet) {
        references.append({QStringLiteral("url"),
                           withReferencesRead(style.sliced(from, to - from).trimmed()), base + from,
                           sheet});
    };
    // True from "@import" until its address is found or something else comes in between. It marks
    // the address as a style sheet and lets a bare quoted text count as one.
    bool importing = false;
    for (qsizetype i = 0; i < n;) {
        if (wordAt(style, i, QLatin1StringView("/*"))) {
            // Comments are skipped without touching importing, so one may stand between "@import"
            // and its address.
            const qsizetype end = style.indexOf(QLatin1StringView("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (wordAt(style, i, QLatin1StringView("@import"))) {
            importing = true;
            i += 7;
        } else if (wordAt(style, i, QLatin1StringView("url("))) {
            qsizetype from = i + 4;
            while (from < n && isSpace(style[from]))
                ++from;
            qsizetype to = 0;
            if (from < n && (style[from] == u'"' || style[from] == u'\'')) {
                const qsizetype close = style.indexOf(style[from], from + 1);
                ++from;
                to = close < 0 ? n : close;
            } else {
                const qsizetype close = style.indexOf(u')', from);
                to = close < 0 ? n : close;
                // Blanks before the closing parenthesis are not part of an unquoted address.
                while (to > from && isSpace(style[to - 1]))
                    --to;
            }
            add(from, to, importing);
            importing = false;
            // i stops on the closing quote or parenthesis, not behind it. Since importing is
            // cleared by then, that quote is passed as an ordinary character and does not open a
            // new text.
            i = qMax(to, i + 4);
        } else if (importing && (style[i] == u'"' || style[i] == u'\'')) {
            const qsizetype close = style.indexOf(style[i], i + 1);
            // The form @import "a.css", without url(). Quoted text elsewhere in a style, such as a
            // font name, never gets here because importing is false.
            add(i + 1, close < 0 ? n : close, true);
            importing = false;
            i = close < 0 ? n : close + 1;
        } else {
            // Any other character after "@import" ends the wait for an address; blanks do not.
            if (importing && !isSpace(style[i]))
                importing = false;
            ++i;
        }
    }
}

// Stores the offset at which each line starts, in rising order, as the binary search in place
// needs it. "ab\ncd" gives 0 and 3.
TextPlaces::TextPlaces(QStringView text) {
    starts_.push_back(0);
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        starts_.push_back(i + 1);
}

std::pair<int, int> TextPlaces::place(qsizetype at) const {
    const auto line = std::upper_bound(starts_.begin(), starts_.end(), at) - 1;
    return {int(line - starts_.begin()) + 1, int(at - *line) + 1};
}

} // namespace korvel
