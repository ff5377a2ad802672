#include "editor/completion/tag_scan.h"

#include <algorithm>
#include <cstring>

#include "editor/completion/html_vocabulary.h"

namespace korvel::completion {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

qsizetype find(QByteArrayView text, char c, qsizetype from) {
    if (from >= text.size())
        return -1;
    const void* at = std::memchr(text.data() + from, c, std::size_t(text.size() - from));
    return at ? static_cast<const char*>(at) - text.data() : -1;
}

/// Where the end tag of the raw text element name begins, from from on; -1 when there is none.
qsizetype rawTextEnd(QByteArrayView text, QByteArrayView name, qsizetype from) {
    for (qsizetype at = find(text, '<', from); at >= 0; at = find(text, '<', at + 1)) {
        const qsizetype after = at + 2 + name.size();
        if (after > text.size())
            return -1;
        if (text[at + 1] != '/' ||
            text.sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (after == text.size() || isSpace(text[after]) || text[after] == '/' ||
            text[after] == '>')
            return at;
    }
    return -1;
}

/// Reads the attributes of tag from its name's end to its ">", noting where the text ends
/// inside it when it does.
void readAttributes(QByteArrayView text, Tag& tag, TagScan& scan) {
    const qsizetype size = text.size();
    qsizetype at = tag.nameEnd;
    scan.attributes.clear();
    TagPart part = TagPart::Between;
    qsizetype partStart = at;
    if (at == size) {
        scan.part = TagPart::Name;
        scan.partStart = tag.nameStart;
        tag.end = size;
        return;
    }
    while (at < size) {
        const char c = text[at];
        if (c == '>') {
            tag.finished = true;
            tag.end = at + 1;
            tag.selfClosing = at > tag.nameEnd && text[at - 1] == '/';
            return;
        }
        if (isSpace(c) || c == '/') {
            part = TagPart::Between;
            ++at;
            continue;
        }
        if (c == '=') {
            // The value: quoted up to its quote, or up to a blank or ">".
            ++at;
            while (at < size && isSpace(text[at]))
                ++at;
            part = TagPart::Value;
            if (at < size && (text[at] == '"' || text[at] == '\'')) {
                const qsizetype close = find(text, text[at], at + 1);
                if (close < 0) {
                    at = size;
                    break;
                }
                at = close + 1;
                part = TagPart::Between;
            } else {
                while (at < size && !isSpace(text[at]) && text[at] != '>')
                    ++at;
                if (at < size)
                    part = TagPart::Between;
            }
            continue;
        }
        // An attribute name: up to a blank, "/", ">" or "=".
        partStart = at;
        while (at < size && !isSpace(text[at]) && text[at] != '/' && text[at] != '>' &&
               text[at] != '=')
            ++at;
        scan.attributes.emplace_back(partStart, at - partStart);
        part = at == size ? TagPart::AttributeName : TagPart::Between;
    }
    tag.end = size;
    scan.part = part;
    scan.partStart = partStart;
}

} // namespace

qsizetype firstTagStart(QByteArrayView text, bool pageStart) {
    if (pageStart)
        return 0;
    const qsizetype at = find(text, '<', 0);
    return at < 0 ? text.size() : at;
}

TagScan scanTags(QByteArrayView text, qsizetype from) {
    TagScan scan;
    const qsizetype size = text.size();
    // Room for the tags of a page dense with them, so that the list is not copied as it grows:
    // only what the tags fill is ever touched.
    scan.tags.reserve(std::size_t(std::max<qsizetype>(size - from, 0) / 16 + 1));
    qsizetype at = from;
    while ((at = find(text, '<', at)) >= 0) {
        if (at + 1 >= size)
            return scan;
        const char next = text[at + 1];
        if (next == '!' || next == '?') {
            // A comment ends at "-->" ("<!-->" is an empty one); the other markup at ">".
            const bool comment = text.sliced(at).startsWith("<!--");
            const qsizetype close = comment ? text.indexOf("-->", at + 2) : find(text, '>', at);
            if (close < 0) {
                scan.end = TextEnd::Markup;
                return scan;
            }
            at = close + (comment ? 3 : 1);
            continue;
        }
        const bool closing = next == '/';
        const qsizetype nameStart = at + (closing ? 2 : 1);
        if (nameStart >= size || !isLetter(text[nameStart])) {
            // "<" before anything but a letter is text; "</" before one starts a comment
            // that ends at ">".
            if (closing && nameStart < size && text[nameStart] != '>') {
                const qsizetype close = find(text, '>', nameStart);
                if (close < 0) {
                    scan.end = TextEnd::Markup;
                    return scan;
                }
                at = close + 1;
            } else {
                at = nameStart;
            }
            continue;
        }
        Tag tag;
        tag.start = at;
        tag.closing = closing;
        tag.nameStart = nameStart;
        tag.nameEnd = nameStart + 1;
        while (tag.nameEnd < size && isNameCharacter(text[tag.nameEnd]))
            ++tag.nameEnd;
        readAttributes(text, tag, scan);
        scan.tags.push_back(tag);
        if (!tag.finished) {
            scan.end = TextEnd::InTag;
            return scan;
        }
        at = tag.end;
        const QByteArrayView name = tag.name(text);
        if (!closing && !tag.selfClosing && isRawTextElement(name)) {
            const qsizetype close = rawTextEnd(text, name, at);
            if (close < 0) {
                scan.end = TextEnd::RawText;
                return scan;
            }
            at = close;
        }
    }
    return scan;
}

} // namespace korvel::completion
