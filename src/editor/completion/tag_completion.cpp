/*
 * Works out what to offer from the text before the caret alone, scanning it anew on each call and
 * keeping nothing between calls. Each entry point tests the last bytes first, then goes by the
 * state in which the scan ends: an unfinished tag leads to lists of names, text or raw text to an
 * end tag. Only the completion of "</" also needs the stack of open elements.
 */
#include "editor/completion/tag_completion.h"

#include <algorithm>

#include "editor/completion/html_vocabulary.h"
#include "editor/completion/open_elements.h"
#include "editor/completion/tag_scan.h"

namespace korvel::completion {

namespace {

// Needs at least one capital and no small letter: "H1" is upper case, "Td" and "1" are not.
bool isUpperCase(QByteArrayView word) {
    bool letters = false;
    for (const char c : word) {
        if (c >= 'a' && c <= 'z')
            return false;
        letters = letters || (c >= 'A' && c <= 'Z');
    }
    return letters;
}

std::optional<CompletionList> listOf(ListKind kind, QByteArrayView typed,
                                     const std::vector<std::string_view>& names,
                                     const std::vector<QByteArrayView>& present = {}) {
    // An empty prefix would fit every name, so nothing is offered until a character is typed.
    if (typed.isEmpty())
        return std::nullopt;
    CompletionList list{kind, typed.size(), {}};
    const bool upper = isUpperCase(typed);
    for (const std::string_view name : names) {
        const QByteArrayView view(name.data(), qsizetype(name.size()));
        // The vocabulary is in lower case, so the prefix is lowered to match: "TA" finds "table",
        // which is then offered as "TABLE".
        if (!view.startsWith(typed.toByteArray().toLower()))
            continue;
        if (std::any_of(present.begin(), present.end(), [&](QByteArrayView other) {
                return other.compare(view, Qt::CaseInsensitive) == 0;
            }))
            continue;
        list.names.push_back(upper ? view.toByteArray().toUpper() : view.toByteArray());
    }
    if (list.names.empty())
        return std::nullopt;
    return list;
}

} // namespace

bool mayBeInTag(QByteArrayView before) {
    // Only the last tagReach bytes are searched: with 5000 bytes before the caret, the walk stops
    // at offset 904. Empty text skips the loop.
    const qsizetype from = std::max<qsizetype>(0, before.size() - tagReach);
    for (qsizetype at = before.size() - 1; at >= from; --at) {
        if (before[at] == '>')
            return false;
        if (before[at] == '<')
            return true;
    }
    return false;
}

std::optional<CompletionList> completionList(QByteArrayView before, bool pageStart) {
    if (!mayBeInTag(before))
        return std::nullopt;
    const TagScan scan = scanTags(before, firstTagStart(before, pageStart));
    if (scan.end != TextEnd::InTag)
        return std::nullopt;
    // The scan reports InTag only after adding the unfinished tag, so the list has a last element.
    const Tag& tag = scan.tags.back();
    if (scan.part == TagPart::Name)
        return listOf(ListKind::TagNames, tag.name(before), tagNames());
    if (scan.part != TagPart::AttributeName || tag.closing)
        return std::nullopt;
    std::vector<QByteArrayView> present;
    // The scan also lists the word being typed. It is skipped by its offset, or a fully typed name
    // would rule itself out: in "<td co" the entry at offset 4 is the word itself.
    for (auto [start, length] : scan.attributes)
        if (start != scan.partStart)
            present.push_back(before.sliced(start, length));
    return listOf(ListKind::AttributeNames, before.sliced(scan.partStart),
                  attributeNames(tag.name(before)), present);
}

QByteArray closeTagCompletion(QByteArrayView before, bool pageStart) {
    if (!before.endsWith("</"))
        return {};
    const QByteArrayView text = before.chopped(2);
    const TagScan scan = scanTags(text, firstTagStart(text, pageStart));
    // Raw text is accepted because its element is then the innermost open one: "<script>x</" gives
    // "script>". Inside a comment or an unfinished tag nothing is offered.
    if (scan.end != TextEnd::Text && scan.end != TextEnd::RawText)
        return {};
    const std::optional<Tag> innermost = openElementsOf(text, scan).innermost();
    if (!innermost)
        return {};
    return innermost->name(text).toByteArray() + '>';
}

QByteArray endTagFor(QByteArrayView before, bool pageStart) {
    if (!before.endsWith('>'))
        return {};
    const TagScan scan = scanTags(before, firstTagStart(before, pageStart));
    // A start tag such as "<style>" leaves the scan in raw text as soon as it is finished, so that
    // state must pass here too.
    if (scan.tags.empty() || (scan.end != TextEnd::Text && scan.end != TextEnd::RawText))
        return {};
    const Tag& tag = scan.tags.back();
    const QByteArrayView name = tag.name(before);
    // The last ">" has to be the one that finished the tag: in "<b>a>" the tag ends at 3 but the
    // text at 5, so nothing is added.
    if (tag.end != before.size() || tag.closing || tag.selfClosing || isVoidElement(name))
        return {};
    return "</" + name.toByteArray() + '>';
}

} // namespace korvel::completion
