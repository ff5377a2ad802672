/// @file The tag that matches the one whose name holds the caret: the end tag of a start tag,
/// the start tag of an end tag.
#pragma once

#include <QByteArrayView>

#include <optional>

namespace korvel::completion {

/// How far either side of the caret the matching tag is looked for, in bytes.
constexpr qsizetype matchReach = 512 * 1024;

/// A tag's name in a text: [start, end).
struct NameRange {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const NameRange&) const = default;
};

struct TagPair {
    /// The name that holds the caret.
    NameRange here;
    NameRange match;
};

/// Whether the caret at caret (an offset into text) lies in or at either end of the name of a
/// tag ("<name", "</name"): a look at the few bytes around it.
bool inTagName(QByteArrayView text, qsizetype caret);

/// The matching tag's name for a caret in a tag name, as browsers pair the tags: none for a void
/// or self-closed element, or for one that is ended without an end tag of its own (an LI ended by
/// the next LI, a P by a block), or when the match lies beyond text. text is a stretch of a page
/// around the caret, read from its first "<" on unless pageStart says it begins the page.
std::optional<TagPair> matchingTag(QByteArrayView text, qsizetype caret, bool pageStart);

} // namespace korvel::completion
