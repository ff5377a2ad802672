/*
 * Reads a replacement text once, from left to right, into a list of parts, each a piece of literal
 * text or the number of a group, and joins them again for each match. Literal characters gather
 * until a reference or the end of the text closes them off, so escapes and plain text next to each
 * other share one part. Both ways of making a template leave at least one part, which expanding
 * relies on.
 */
#include "editor/expressions/replacement_template.h"

#include <algorithm>
#include <utility>

namespace korvel {

namespace {

int digitValue(QChar c) {
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

} // namespace

ReplacementTemplate ReplacementTemplate::plain(const QString& text) {
    ReplacementTemplate result;
    result.parts_.push_back({text});
    return result;
}

ReplacementTemplate ReplacementTemplate::withReferences(QStringView text, int groups) {
    ReplacementTemplate result;
    QString literal;
    auto reference = [&](int group) {
        // Only the first group out of range sets the message, and reading goes on: with two
        // groups, "$3$4" reports group 3.
        if (group > groups && result.error_.isEmpty())
            result.error_ = QStringLiteral("the expression has no group %1").arg(group);
        if (!literal.isEmpty())
            result.parts_.push_back({std::exchange(literal, QString())});
        result.parts_.push_back({QString(), group});
        result.usesGroups_ = true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // At the last character next is a null QChar that fits no case below, so a closing "\" or
        // "$" ends up as literal text.
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'\\' && digitValue(next) >= 0) {
            reference(digitValue(next));
            ++i;
        } else if (c == u'\\' && (next == u'\\' || next == u'n' || next == u't')) {
            literal +=
                next == u'n' ? QStringLiteral("\r\n") : QString(next == u't' ? u'\t' : u'\\');
            ++i;
        } else if (c == u'$' && next == u'$') {
            literal += u'$';
            ++i;
        } else if (c == u'$' && digitValue(next) >= 0) {
            reference(digitValue(next));
            ++i;
        } else if (c == u'$' && next == u'{') {
            qsizetype end = i + 2;
            int group = 0;
            while (end < n && digitValue(text[end]) >= 0) {
                // The cap keeps a long run of digits from overflowing int: group stays at or below
                // 1048576, so the next step reaches 10485769 at most.
                group = std::min(group * 10 + digitValue(text[end]), 1 << 20);
                ++end;
            }
            if (end > i + 2 && end < n && text[end] == u'}') {
                reference(group);
                i = end;
            } else {
                // "${}", "${1x}" and an unclosed "${1" come here: only the "$" is taken, and the
                // loop goes on with "{" as plain text.
                literal += c;
            }
        } else {
            literal += c;
        }
    }
    // An empty text still gets one empty part, since expand() reads the front one.
    if (!literal.isEmpty() || result.parts_.empty())
        result.parts_.push_back({literal});
    return result;
}

QString ReplacementTemplate::expand(const std::function<QString(int)>& group) const {
    // Only a reference closes a literal early, so without one the whole text is in the first part.
    if (!usesGroups_)
        return parts_.front().text;
    QString out;
    for (const Part& part : parts_)
        out += part.group < 0 ? part.text : group(part.group);
    return out;
}

} // namespace korvel
