/// @file The tags of a stretch of a page: where each one and its name lie, as far as completion
/// and the matching tag need them.
#pragma once

#include <QByteArrayView>

#include <vector>

namespace korvel::completion {

/// A start or end tag. Positions are offsets into the text scanned; end is after its ">", or
/// the end of the text when the tag is not finished there.
struct Tag {
    qsizetype start = 0;
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
    qsizetype end = 0;
    bool closing = false;
    /// Written as "<name ... />".
    bool selfClosing = false;
    bool finished = false;

    QByteArrayView name(QByteArrayView text) const {
        return text.sliced(nameStart, nameEnd - nameStart);
    }
};

/// Where the scanned text ends.
enum class TextEnd {
    /// In text between tags.
    Text,
    /// Inside a comment, a DOCTYPE or a processing instruction.
    Markup,
    /// In the content of a SCRIPT, STYLE, TEXTAREA or TITLE, whose start tag is the last tag.
    RawText,
    /// Inside the last tag, which is not finished.
    InTag
};

/// What the last, unfinished tag holds at the end of the text.
enum class TagPart {
    Name,
    /// After the name or an attribute, before the next attribute.
    Between,
    /// In an attribute name, which starts at partStart.
    AttributeName,
    /// After "=", or in an attribute value, quoted or not.
    Value
};

struct TagScan {
    std::vector<Tag> tags;
    TextEnd end = TextEnd::Text;
    /// When end is InTag.
    TagPart part = TagPart::Name;
    qsizetype partStart = 0;
    /// When end is InTag: the attribute names of the last tag, as offsets and lengths.
    std::vector<std::pair<qsizetype, qsizetype>> attributes;
};

/// Finds the tags of text from offset from on. Comments, DOCTYPEs and processing instructions
/// hold no tags, and neither does the content of SCRIPT, STYLE, TEXTAREA and TITLE up to their
/// end tag; a ">" inside a quoted attribute value does not end its tag. text stands for a
/// stretch of a page that may begin anywhere: the caller starts from a "<".
TagScan scanTags(QByteArrayView text, qsizetype from = 0);

/// Where a tag may begin in a stretch cut out of a page at its start: the first "<" in it, or
/// its start when it is the page's own start.
qsizetype firstTagStart(QByteArrayView text, bool pageStart);

} // namespace korvel::completion
