/// @file What to offer while a tag is typed: tag and attribute names, the name of the element a
/// "</" closes, the end tag for a start tag just finished.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace korvel::completion {

/// How far before the caret completion looks, in bytes: typing never reads more of a page.
constexpr qsizetype lookBehind = 256 * 1024;
/// How far back a tag being typed is looked for before the stretch is read: a caret in text
/// finds a ">" long before.
constexpr qsizetype tagReach = 4096;

/// Whether the caret after before may be inside a tag: the last "<" within tagReach comes after
/// the last ">". A quick look that spares reading the stretch for a key typed in text.
bool mayBeInTag(QByteArrayView before);

enum class ListKind { TagNames, AttributeNames };

/// The names to choose from for the word being typed.
struct CompletionList {
    ListKind kind = ListKind::TagNames;
    /// How much of the word is typed, in bytes before the caret.
    qsizetype typed = 0;
    /// The names that begin with it, in order, in upper case when it is upper case.
    std::vector<QByteArray> names;
};

// Each of these takes the text before the caret, at most lookBehind bytes of it, and whether
// it begins at the page's start: a stretch cut out of a page is read from its first "<" on.

/// The tag names for a tag name being typed ("<ta", "</ta"), or the attribute names of its tag
/// for an attribute name being typed in a start tag ("<td co"), without those it already has;
/// none elsewhere (text, comments, scripts, attribute values) or when no name fits.
std::optional<CompletionList> completionList(QByteArrayView before, bool pageStart);

/// After "</": the name of the innermost open element as the page writes it, followed by ">";
/// empty when no element is open in reach.
QByteArray closeTagCompletion(QByteArrayView before, bool pageStart);

/// After the ">" of a start tag: its end tag, "</" + its name as written + ">"; empty after
/// anything else, a void or self-closed element's tag among them.
QByteArray endTagFor(QByteArrayView before, bool pageStart);

} // namespace korvel::completion
