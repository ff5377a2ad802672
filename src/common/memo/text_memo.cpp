#include "common/memo/text_memo.h"

#include <algorithm>

namespace korvel {

QString withCrLf(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            out += u"\r\n";
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

TextMemo::TextMemo(const QString& text) : text_(withCrLf(text)) {}

void TextMemo::setText(const QString& text)
{
    text_ = withCrLf(text);
    start_ = length_ = 0;
    modified_ = true;
}

qsizetype TextMemo::snapped(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, text_.size());
    if (position > 0 && position < text_.size() && text_.at(position - 1) == u'\r' &&
        text_.at(position) == u'\n')
        --position;
    return position;
}

void TextMemo::setSelection(qsizetype start, qsizetype length)
{
    const qsizetype from = snapped(start);
    const qsizetype to = snapped(start + std::max<qsizetype>(length, 0));
    start_ = from;
    length_ = std::max<qsizetype>(to - from, 0);
}

void TextMemo::replaceSelection(const QString& text)
{
    const QString inserted = withCrLf(text);
    text_.replace(start_, length_, inserted);
    start_ += inserted.size();
    length_ = 0;
    modified_ = true;
}

} // namespace korvel
