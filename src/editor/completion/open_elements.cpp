/*
 * Replays tags, in document order, on a stack of start tags. Opening and closing both search from
 * the innermost element outwards and cut the stack at the one they end, which drops everything
 * nested in it too.
 */
#include "editor/completion/open_elements.h"

#include "editor/completion/html_vocabulary.h"

namespace korvel::completion {

std::optional<Tag> OpenElements::take(const Tag& tag) {
    if (tag.closing)
        return close(tag);
    start(tag);
    return std::nullopt;
}

void OpenElements::start(const Tag& tag) {
    const QByteArrayView name = tag.name(text_);
    // The search goes on after a cut, since one start tag may end several elements. With UL, LI
    // open, a new LI cuts the stack to UL, then stops there because a list is a boundary for LI.
    for (qsizetype i = qsizetype(open_.size()) - 1; i >= 0; --i) {
        const QByteArrayView open = open_[i].name(text_);
        if (startTagEnds(name, open))
            open_.resize(i);
        else if (isBoundary(name, open))
            break;
    }
    if (!tag.selfClosing && !isVoidElement(name))
        open_.push_back(tag);
}

std::optional<Tag> OpenElements::close(const Tag& tag) {
    const QByteArrayView name = tag.name(text_);
    for (qsizetype i = qsizetype(open_.size()) - 1; i >= 0; --i) {
        const QByteArrayView open = open_[i].name(text_);
        // The name is compared before the boundary test, so that an element which is itself a
        // boundary can still be closed by its own end tag.
        if (open.compare(name, Qt::CaseInsensitive) == 0) {
            const Tag closed = open_[i];
            open_.resize(i);
            return closed;
        }
        if (isBoundary(name, open))
            break;
    }
    return std::nullopt;
}

// Elements are told apart by the offset of their start tag, as nested ones may share a name.
bool OpenElements::holds(const Tag& start) const {
    for (const Tag& open : open_)
        if (open.start == start.start)
            return true;
    return false;
}

std::optional<Tag> OpenElements::innermost() const {
    if (open_.empty())
        return std::nullopt;
    return open_.back();
}

OpenElements openElementsOf(QByteArrayView text, const TagScan& scan) {
    OpenElements open(text);
    for (const Tag& tag : scan.tags)
        if (tag.finished)
            open.take(tag);
    return open;
}

} // namespace korvel::completion
