#include "editor/expressions/expression.h"

#include <QStringList>

#include <algorithm>

#include "editor/expressions/expression_syntax.h"
#include "editor/expressions/word_bounds.h"

namespace korvel {

namespace {

constexpr QRegularExpression::PatternOptions options =
    QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;

/// The length of the settings such as (*UCP) or (*LIMIT_MATCH=1000) that open pattern: they
/// must stay at its very start. Verbs that steer backtracking, such as (*ACCEPT), are no settings.
qsizetype leadingSettings(QStringView pattern) {
    static const QStringList verbs = {u"ACCEPT"_qs, u"FAIL"_qs, u"F"_qs,   u"COMMIT"_qs,
                                      u"PRUNE"_qs,  u"SKIP"_qs, u"THEN"_qs};
    qsizetype at = 0;
    while (pattern.sliced(at).startsWith(u"(*")) {
        qsizetype end = at + 2;
        while (end < pattern.size() &&
               ((pattern[end] >= u'A' && pattern[end] <= u'Z') || pattern[end].isDigit() ||
                pattern[end] == u'_' || pattern[end] == u'='))
            ++end;
        const QStringView name = pattern.sliced(at + 2, end - at - 2);
        if (name.isEmpty() || end >= pattern.size() || pattern[end] != u')' || verbs.contains(name))
            break;
        at = end + 1;
    }
    return at;
}

} // namespace

Expression::Expression(QStringView pattern, bool caseSensitive, bool wholeWords)
    : caseSensitive_(caseSensitive)
    , wholeWords_(wholeWords)
    , requiredLiteral_(korvel::requiredLiteral(pattern)) {
    // The user's pattern on its own first, so that a fault is told where the user wrote it.
    const QRegularExpression written(pattern.toString(), options);
    if (!written.isValid()) {
        errorText_ = written.errorString();
        errorOffset_ = written.patternErrorOffset();
        return;
    }
    captureCount_ = written.captureCount();

    const QString runs = memoExpression(pattern, !caseSensitive);
    const qsizetype settings = leadingSettings(runs);
    // Every line break of a memo is CR LF; a lone CR or LF is taken as one too, also by \R.
    const QString head = QStringLiteral("(*ANYCRLF)(*BSR_ANYCRLF)") + runs.first(settings);
    const QString body = runs.sliced(settings);
    QString full = head + body;
    if (wholeWords) {
        // Only the end of a match is bound here, where the expression may try a longer or a
        // shorter one; whether its start is bound depends on where it starts alone, which the
        // finder tells at little cost, leaving the library free to skip to where a match can
        // begin.
        const QString bound = QStringLiteral("(?:(?<!%1)|(?!%1))").arg(wordCharacterClass);
        // \E ends a \Q the pattern left open; a pattern that ends in a comment of (?x) needs a
        // line break to end it before the group can close.
        full = head + QStringLiteral("(?:") + body + QStringLiteral("\\E)") + bound;
        if (!QRegularExpression(full, options).isValid())
            full = head + QStringLiteral("(?:") + body + QStringLiteral("\\E\n)") + bound;
    }
    regex_ = QRegularExpression(full, options);
    notEmptyAtStart_ = QRegularExpression(QStringLiteral("(*NOTEMPTY_ATSTART)") + full, options);
    for (QRegularExpression* regex : {&regex_, &notEmptyAtStart_}) {
        if (!regex->isValid()) {
            errorText_ = regex->errorString();
            errorOffset_ = std::min<qsizetype>(regex->patternErrorOffset(), pattern.size());
            return;
        }
        regex->optimize();
    }
}

} // namespace korvel
