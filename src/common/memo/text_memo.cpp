#include "common/memo/text_memo.h"

#include <QStringView>

#include <algorithm>

namespace korvel {

namespace {

/// Whether text holds a "\r" or "\n" that is not part of a "\r\n": somewhere a line feed
/// follows no carriage return, or a carriage return comes before no line feed. Looked for
/// without a branch, so that text already in memo form costs little more than a read.
bool hasLoneBreak(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    if (p[0] == u'\n' || p[n - 1] == u'\r')
        return true;
    constexpr qsizetype block = 64;
    qsizetype i = 1;
    for (; i + block <= n; i += block) {
        unsigned lone = 0;
        for (qsizetype j = 0; j < block; ++j)
            lone |= unsigned(p[i + j] == u'\n') ^ unsigned(p[i + j - 1] == u'\r');
        if (lone)
            return true;
    }
    for (; i < n; ++i)
        if ((p[i] == u'\n') != (p[i - 1] == u'\r'))
            return true;
    return false;
}

} // namespace

QString withCrLf(const QString& text) {
    if (!hasLoneBreak(text))
        return text;
    const qsizetype n = text.size();
    QString out;
    // Room for one added character in sixteen; text with more breaks simply makes the string grow.
    out.reserve(n + n / 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // Copies the run since the last break in one piece. "a\rb\n" becomes "a\r\nb\r\n".
        out.append(QStringView(text).sliced(runStart, i - runStart));
        out.append(u"\r\n");
        // Skips the LF of a pair, which would otherwise count as a second break.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        runStart = i + 1;
    }
    out.append(QStringView(text).sliced(runStart));
    return out;
}

TextMemo::TextMemo(const QString& text) : text_(withCrLf(text)) {}

void TextMemo::setText(const QString& text) {
    text_ = withCrLf(text);
    start_ = length_ = 0;
    modified_ = true;
}

qsizetype TextMemo::snapped(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    if (position == 0 || position == text_.size())
        return position;
    const QChar before = text_.at(position - 1);
    const QChar after = text_.at(position);
    if ((before == u'\r' && after == u'\n') || (before.isHighSurrogate() && after.isLowSurrogate()))
        --position;
    return position;
}

QString TextMemo::textRange(qsizetype start, qsizetype length) const {
    const qsizetype from = snapped(start);
    const qsizetype to = snapped(start + std::max<qsizetype>(length, 0));
    return text_.mid(from, std::max<qsizetype>(to - from, 0));
}

void TextMemo::setSelection(qsizetype start, qsizetype length) {
    const qsizetype from = snapped(start);
    // The end is counted from the requested start, not the snapped one: start 2, length 1 in
    // "a\r\nb" gives 1 to 3, the whole break.
    const qsizetype to = snapped(start + std::max<qsizetype>(length, 0));
    start_ = from;
    length_ = std::max<qsizetype>(to - from, 0);
}

void TextMemo::replaceSelection(const QString& text) {
    const QString inserted = withCrLf(text);
    // Replacing everything shares the new text instead of copying it in.
    if (start_ == 0 && length_ == text_.size())
        text_ = inserted;
    else
        text_.replace(start_, length_, inserted);
    // Uses the converted length: an inserted "\n" moves the caret by two.
    start_ += inserted.size();
    length_ = 0;
    modified_ = true;
}

} // namespace korvel
