/*
 * Finds a page's BODY tag, checks and reads its attributes and writes a new one, by plain text
 * search rather than HTML parsing. Attribute searches run on a lower-cased copy whose positions
 * match the original, so what is cut out keeps its own case. scanBody yields the tag's text, the
 * form that checkBodyTag and readBodyAttributes work on, and the position where placeBodyTag
 * replaces it. Colours keep blue in the high byte and red in the low one, so going to or from
 * HTML's RRGGBB swaps the outer two.
 */
#include "assistants/body_tags.h"

#include <cctype>

#include "common/memo/memo.h"
#include "editor/tags/tag_insertion.h"

namespace korvel {

namespace {

/// The letters A to Z in lower case; every other character as it is, so
/// that positions in the copy are positions in the text.
QString asciiLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return lower;
}

bool isHex(QStringView digits) {
    if (digits.isEmpty())
        return false;
    // The range test must come first: isxdigit is undefined for values that do not fit an unsigned
    // char.
    for (QChar c : digits)
        if (c.unicode() > 0x7F || !std::isxdigit(c.unicode()))
            return false;
    return true;
}

/// Whether c can be part of an attribute name.
bool isNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

/// Where the attribute name (followed by `="`) begins in the lower-cased tag
/// as a name of its own: not the end of a longer one (link in alink or in
/// data-link).
qsizetype findAttribute(const QString& lowerTag, const QString& name) {
    for (qsizetype at = lowerTag.indexOf(name); at >= 0; at = lowerTag.indexOf(name, at + 1))
        if (at == 0 || !isNameCharacter(lowerTag.at(at - 1)))
            return at;
    return -1;
}

/// The closing-quote and colour check of one attribute.
std::optional<QString> checkClosingQuote(const QString& attribute, const QString& lowerTag,
                                         bool isColour) {
    const qsizetype at = findAttribute(lowerTag, attribute);
    if (at < 0)
        return std::nullopt;
    // The name passed in ends with the opening quote, so the value starts right behind it; the
    // length leaves out the tag's final ">".
    const qsizetype from = at + attribute.size();
    QString value = lowerTag.mid(from, std::max<qsizetype>(0, lowerTag.size() - 1 - from));
    // Cutting at the first blank keeps the next attribute's opening quote from passing as this
    // one's closing quote: in text="#000000 link="#0000ff" only "#000000 " is left, which holds no
    // quote.
    if (const qsizetype blank = value.indexOf(u' '); blank >= 0)
        value.truncate(blank + 1);
    if (!value.contains(u'"'))
        return QStringLiteral("Missing end quote");
    if (isColour) {
        // Skips the "#". A value one digit short pulls the closing quote into the six characters,
        // so #00ff0" fails the hex test.
        const QString digits = value.mid(1, 6);
        if (digits.size() != 6 || !isHex(digits))
            return u'#' + digits + QStringLiteral(" is not a correct hex value.");
    }
    return std::nullopt;
}

} // namespace

BodyScan scanBody(const Memo& memo) {
    const QString text = memo.text();
    BodyScan scan;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.at(pos) != u'<') {
            ++pos;
            continue;
        }
        // A tag that is never closed runs to the end of the text, which also puts next past the
        // end and stops the loop.
        qsizetype close = text.indexOf(u'>', pos);
        if (close < 0)
            close = text.size();
        const QString tag = text.mid(pos, close - pos) + u'>';
        const QString lower = asciiLower(tag);
        qsizetype next = close + 1;
        if (lower.contains(u"title")) {
            qsizetype end = text.indexOf(u'<', close + 1);
            if (end < 0)
                end = text.size();
            scan.title += text.mid(close + 1, end - close - 1);
            // Steps over the "<" that ended the title text, so a closing TITLE tag is not met as a
            // tag and what follows it is not collected. In <title>Home</title><body> the title is
            // "Home", the walk goes on at 12, and the next tag it meets is the one at 19.
            next = end + 1;
        }
        if (lower.contains(u"body")) {
            scan.found = true;
            scan.bodyTag = tag;
            scan.bodyStart = pos;
            return scan;
        }
        pos = next;
    }
    return scan;
}

std::optional<QString> checkBodyTag(const QString& bodyTag) {
    const QString lower = asciiLower(bodyTag);
    const std::pair<const char*, bool> attributes[] = {
        {"background=\"", false}, {"bgcolor=\"", true}, {"text=\"", true},
        {"link=\"", true},        {"vlink=\"", true},   {"alink=\"", true}};
    for (const auto& [attribute, isColour] : attributes)
        if (auto fault = checkClosingQuote(QString::fromLatin1(attribute), lower, isColour))
            return fault;
    return std::nullopt;
}

QString htmlColour(BgrColour colour) {
    // Red is the low byte and is written first: 0x0080FF gives "#FF8000".
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QChar(u'0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QChar(u'0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QChar(u'0'))
        .toUpper();
}

QString bbggrr(BgrColour colour) {
    return QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

BgrColour fromBbggrr(const QString& digits) {
    return digits.size() == 6 && isHex(digits) ? digits.toUInt(nullptr, 16) : 0;
}

BodyAttributes readBodyAttributes(const QString& bodyTag) {
    BodyAttributes read;
    // Each attribute read is cut out of this copy, so the positions shift and the lower-cased text
    // has to be made anew for every search.
    QString rest = bodyTag;
    const QString background = QStringLiteral("background=\"");
    if (const qsizetype at = findAttribute(asciiLower(rest), background); at >= 0) {
        const qsizetype quote = rest.indexOf(u'"', at + background.size());
        // Without a closing quote the attribute takes the rest of the tag.
        const qsizetype end = quote < 0 ? rest.size() : quote + 1;
        read.background = rest.mid(at, end - at);
        rest.remove(at, end - at);
    }
    const std::pair<const char*, std::optional<BgrColour> BodyAttributes::*> colours[] = {
        {"bgcolor=\"", &BodyAttributes::bgcolor},
        {"text=\"", &BodyAttributes::text},
        {"link=\"", &BodyAttributes::link},
        {"alink=\"", &BodyAttributes::alink},
        {"vlink=\"", &BodyAttributes::vlink}};
    for (const auto& [name, colour] : colours) {
        const QString attribute = QString::fromLatin1(name);
        const qsizetype at = findAttribute(asciiLower(rest), attribute);
        if (at < 0)
            continue;
        // The name, "#rrggbb" and the closing quote.
        const QString value = rest.mid(at + attribute.size(), 8);
        rest.remove(at, attribute.size() + 8);
        const QString digits = value.mid(1, 6);
        // Anything but six hexadecimal digits leaves the colour unset, which callers can tell from
        // black.
        if (digits.size() == 6 && isHex(digits)) {
            const BgrColour rgb = digits.toUInt(nullptr, 16);
            // Swaps red and blue and leaves green in place: FF8000 becomes 0x0080FF.
            read.*colour = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        }
    }
    return read;
}

QString backgroundFile(const QString& backgroundAttribute) {
    const qsizetype quote = backgroundAttribute.indexOf(u'"');
    if (quote < 0)
        return {};
    QString file = backgroundAttribute.mid(quote + 1);
    // The closing quote may be absent, since readBodyAttributes hands on an unclosed attribute as
    // it stands.
    if (file.endsWith(u'"'))
        file.chop(1);
    return file;
}

QString buildBodyTag(const QString& backgroundAttribute, const BodyColours& colours) {
    QString tag = QStringLiteral("<BODY ");
    if (backgroundAttribute.isEmpty())
        tag +=
            QStringLiteral("BGCOLOR=\"") + htmlColour(colours.background) + QStringLiteral("\" ");
    else
        tag += backgroundAttribute + u' ';
    return tag + QStringLiteral("TEXT=\"%1\" LINK=\"%2\" ALINK=\"%3\" VLINK=\"%4\">")
                     .arg(htmlColour(colours.text), htmlColour(colours.link),
                          htmlColour(colours.alink), htmlColour(colours.vlink));
}

void placeBodyTag(Memo& memo, const BodyScan& scan, const QString& builtTag) {
    if (!scan.found) {
        centerCursor(memo, builtTag, QStringLiteral("</BODY>"));
        return;
    }
    const MemoEdit edit(memo);
    memo.setCaret(memo.selStart() + memo.selLength());
    // Start and length come from the scan, so they are right only while the memo's text is still
    // the one scanned.
    memo.replaceRange(scan.bodyStart, scan.bodyTag.size(), builtTag);
}

void wrapInFontTag(Memo& memo, const QString& lastChosenColour) {
    // The digits come as BBGGRR and HTML wants RRGGBB, so the pairs are taken from the back:
    // "0080FF" becomes "FF8000".
    const QString open = QStringLiteral("<FONT COLOR=\"#") + lastChosenColour.mid(4, 2) +
                         lastChosenColour.mid(2, 2) + lastChosenColour.left(2) +
                         QStringLiteral("\">");
    const MemoEdit edit(memo);
    const qsizetype start = memo.selStart();
    const qsizetype length = memo.selLength();
    // The closing tag goes in first; inserting the opening one before it would move the
    // selection's end by open.size().
    memo.replaceRange(start + length, 0, QStringLiteral("</FONT>"));
    memo.replaceRange(start, 0, open);
    // 7 is the length of "</FONT>". With the selection at 10, 4 characters long, and an opening
    // tag of 22, the caret lands at 43.
    memo.setCaret(start + open.size() + length + 7);
}

} // namespace korvel
