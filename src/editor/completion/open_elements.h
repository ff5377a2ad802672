/// @file The elements a stretch of a page leaves open, as browsers end and close them.
#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

#include "editor/completion/tag_scan.h"

namespace korvel::completion {

/// The open elements after the tags given so far, innermost last. Void and self-closed elements
/// never open; a start tag first ends the open elements it ends in browsers (P before a block,
/// LI before LI, a cell before a cell or row); an end tag closes its element and every one
/// opened inside it, unless a scope (a table, a cell, a list for LI) lies between, when it is
/// passed over. The tags are those of one text, whose views it keeps.
class OpenElements {
public:
    explicit OpenElements(QByteArrayView text) : text_(text) {}

    /// Takes a finished tag. For an end tag, the start tag of the element it closed, if any.
    std::optional<Tag> take(const Tag& tag);

    /// Whether the element of start is still open.
    bool holds(const Tag& start) const;
    const std::vector<Tag>& elements() const { return open_; }
    /// The innermost open element's start tag.
    std::optional<Tag> innermost() const;

private:
    void start(const Tag& tag);
    std::optional<Tag> close(const Tag& tag);

    QByteArrayView text_;
    std::vector<Tag> open_;
};

/// The open elements after the tags of a scan of text.
OpenElements openElementsOf(QByteArrayView text, const TagScan& scan);

} // namespace korvel::completion
