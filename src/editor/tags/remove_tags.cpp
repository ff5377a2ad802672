#include "editor/tags/remove_tags.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/memo/memo.h"

namespace korvel {

namespace {

/// Writes [from, end) without its tags to out and returns the end of what it
/// wrote. What is kept never moves forward, so out may be from itself.
char16_t* stripTags(const char16_t* from, const char16_t* end, char16_t* out) {
    while (from < end) {
        const char16_t* const open = std::find(from, end, u'<');
        std::memmove(out, from, (open - from) * sizeof(char16_t));
        out += open - from;
        if (open == end)
            break;
        const char16_t* const close = std::find(open + 1, end, u'>');
        if (close == end)
            break;
        from = close + 1;
    }
    return out;
}

} // namespace

QString removeTags(QString text) {
    if (text.isEmpty())
        return text;
    auto* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const kept = stripTags(begin, begin + text.size(), begin);
    text.truncate(kept - begin);
    return text;
}

void removeTagsFromSelection(Memo& memo) {
    MemoEdit edit(memo);
    memo.replaceSelection(removeTags(memo.selectedText()));
}

void removeTagsFromText(Memo& memo) {
    MemoEdit edit(memo);
    QString text = memo.text();
    // Emptying the memo first leaves this copy the only holder of the page,
    // so the tags come out in place rather than into a second copy of it.
    memo.setSelection(0, text.size());
    memo.replaceSelection(QString());
    memo.replaceSelection(removeTags(std::move(text)));
    memo.setCaret(0);
}

} // namespace korvel
