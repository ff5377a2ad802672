#include "editor/tags/remove_tags.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/memo/memo.h"

namespace korvel {

namespace {

/// Writes [from, end) without its tags to out and returns the end of what it
/// wrote; inTag carries a tag left open at the end to the next piece. What
/// is kept never moves forward, so out may be from itself.
char16_t* stripTags(const char16_t* from, const char16_t* end, char16_t* out, bool& inTag) {
    while (from < end) {
        if (inTag) {
            const char16_t* const close = std::find(from, end, u'>');
            if (close == end)
                break;
            from = close + 1;
            inTag = false;
        }
        const char16_t* const open = std::find(from, end, u'<');
        std::memmove(out, from, (open - from) * sizeof(char16_t));
        out += open - from;
        if (open == end)
            break;
        inTag = true;
        from = open + 1;
    }
    return out;
}

} // namespace

QString removeTags(QString text) {
    if (text.isEmpty())
        return text;
    auto* const begin = reinterpret_cast<char16_t*>(text.data());
    bool inTag = false;
    const char16_t* const kept = stripTags(begin, begin + text.size(), begin, inTag);
    text.truncate(kept - begin);
    return text;
}

void removeTagsFromSelection(Memo& memo) {
    MemoEdit edit(memo);
    memo.replaceSelection(removeTags(memo.selectedText()));
}

void removeTagsFromText(Memo& memo, qsizetype pieceLength) {
    MemoEdit edit(memo);
    const qsizetype length = memo.textLength();
    QString kept;
    kept.reserve(length);
    bool inTag = false;
    for (qsizetype at = 0; at < length; at += pieceLength) {
        const QString piece = memo.textRange(at, pieceLength);
        const qsizetype size = kept.size();
        kept.resize(size + piece.size());
        auto* const out = reinterpret_cast<char16_t*>(kept.data());
        const auto* const in = reinterpret_cast<const char16_t*>(piece.constData());
        kept.truncate(stripTags(in, in + piece.size(), out + size, inTag) - out);
    }
    memo.setSelection(0, length);
    memo.replaceSelection(kept);
    memo.setCaret(0);
}

} // namespace korvel
