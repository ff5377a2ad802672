/// @file Fuzzes Remove Tags with any text a page may hold.
///
/// The first byte chooses the pieces the whole text is read in and the second
/// and third a selection; the rest, read as UTF-8, is the page. Stripping
/// must match a plain character-by-character reading of the rule (a tag runs
/// from "<" to the next ">"; an unclosed "<" drops the rest), whether the text
/// comes whole, in pieces, or as a selection.

#include <cstddef>
#include <cstdint>

#include "common/memo/text_memo.h"
#include "editor/tags/remove_tags.h"

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

QString reference(const QString& text) {
    QString kept;
    bool inTag = false;
    for (const QChar c : text) {
        if (inTag)
            inTag = c != u'>';
        else if (c == u'<')
            inTag = true;
        else
            kept += c;
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const qsizetype piece = data[0] % 32 + 1;
    const QString page =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const QString expected = reference(page);
    check(korvel::removeTags(page) == expected);

    korvel::TextMemo whole(page);
    korvel::removeTagsFromText(whole, piece);
    check(whole.text() == reference(korvel::withCrLf(page)));
    check(whole.selStart() == 0 && whole.selLength() == 0);

    korvel::TextMemo selection(page);
    const qsizetype length = selection.textLength();
    selection.setSelection(data[1] % (length + 1), data[2] % (length + 1));
    const qsizetype start = selection.selStart();
    const QString before = selection.text();
    const QString selected = selection.selectedText();
    korvel::removeTagsFromSelection(selection);
    const QString stripped = reference(selected);
    check(selection.text() ==
          before.first(start) + stripped + before.sliced(start + selected.size()));
    check(selection.selStart() == start + stripped.size());
    return 0;
}
