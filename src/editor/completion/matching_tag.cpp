/*
 * Pairs the tag under the caret with its partner by replaying the scanned tags on a stack of open
 * elements. A look at the bytes around the caret comes first, so that the whole stretch is scanned
 * only when the caret touches something like a tag name. From a start tag the replay runs forward
 * until its element leaves the stack; from an end tag it runs from the first tag up to that end
 * tag, which then yields the start tag it closes.
 */
#include "editor/completion/matching_tag.h"

#include "editor/completion/html_vocabulary.h"
#include "editor/completion/open_elements.h"
#include "editor/completion/tag_scan.h"

namespace korvel::completion {

namespace {

/// Longer names are no element's.
constexpr qsizetype nameReach = 64;

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
}

NameRange nameOf(const Tag& tag) {
    return {tag.nameStart, tag.nameEnd};
}

/// The end tag that closes start, among the tags after it.
std::optional<Tag> endTagOf(QByteArrayView text, const std::vector<Tag>& tags, std::size_t at) {
    const Tag& start = tags[at];
    if (start.selfClosing || isVoidElement(start.name(text)))
        return std::nullopt;
    // The stack begins with start alone, so an end tag for an element opened earlier finds nothing
    // to close here.
    OpenElements open(text);
    open.take(start);
    for (std::size_t i = at + 1; i < tags.size(); ++i) {
        const Tag& tag = tags[i];
        if (!tag.finished)
            break;
        const std::optional<Tag> closed = open.take(tag);
        // start can leave the stack without an end tag of its own: in "<li>a<li>b" the second LI
        // drops the first and closed is empty, so there is no match.
        if (!open.holds(start)) {
            const bool own = closed && closed->start == start.start &&
                             tag.name(text).compare(start.name(text), Qt::CaseInsensitive) == 0;
            return own ? std::optional(tag) : std::nullopt;
        }
        // The end of an element opened before start ends start too.
        if (tag.closing && !closed && endTagEndsUnknownElements(tag.name(text)))
            return std::nullopt;
    }
    return std::nullopt;
}

/// The start tag that the end tag at closes.
std::optional<Tag> startTagOf(QByteArrayView text, const std::vector<Tag>& tags, std::size_t at) {
    OpenElements open(text);
    for (std::size_t i = 0; i < at; ++i)
        open.take(tags[i]);
    return open.take(tags[at]);
}

} // namespace

bool inTagName(QByteArrayView text, qsizetype caret) {
    if (caret < 0 || caret > text.size())
        return false;
    qsizetype start = caret;
    // A run of more than nameReach name characters stops the walk on a name character instead of
    // "<", so the tests below refuse it.
    while (start > 0 && caret - start < nameReach && isNameCharacter(text[start - 1]))
        --start;
    if (start < text.size() &&
        !((text[start] >= 'a' && text[start] <= 'z') || (text[start] >= 'A' && text[start] <= 'Z')))
        return false;
    if (start >= 1 && text[start - 1] == '<')
        return true;
    return start >= 2 && text[start - 1] == '/' && text[start - 2] == '<';
}

std::optional<TagPair> matchingTag(QByteArrayView text, qsizetype caret, bool pageStart) {
    if (!inTagName(text, caret))
        return std::nullopt;
    const TagScan scan = scanTags(text, firstTagStart(text, pageStart));
    for (std::size_t i = 0; i < scan.tags.size(); ++i) {
        const Tag& tag = scan.tags[i];
        // Tags come in text order, so no later one can hold the caret either. Both ends of a name
        // count: in "<b>" the offsets 1 and 2 do.
        if (tag.nameStart > caret)
            break;
        if (caret > tag.nameEnd || !tag.finished)
            continue;
        const std::optional<Tag> match =
            tag.closing ? startTagOf(text, scan.tags, i) : endTagOf(text, scan.tags, i);
        if (!match)
            return std::nullopt;
        return TagPair{nameOf(tag), nameOf(*match)};
    }
    // A "<b" inside a comment or a script passes the quick look, but the scan lists no tag there.
    return std::nullopt;
}

} // namespace korvel::completion
