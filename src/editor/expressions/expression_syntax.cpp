#include "editor/expressions/expression_syntax.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace korvel {

namespace {

enum class Kind {
    Literal,     ///< one character that stands for itself
    Class,       ///< [...]
    Open,        ///< the header of a group: "(", "(?:", "(?<name>", "(?=", ...
    Close,       ///< ")"
    Alternation, ///< "|"
    Quantifier,  ///< "*", "+", "?", "{n,m}", with a lazy or possessive mark
    Other        ///< anything else: ".", "^", an escape such as \d, a back reference, ...
};

struct Token {
    Kind kind = Kind::Other;
    /// Literal: the character; a null QChar for one beyond the first plane.
    QChar literal;
    /// Quantifier: the least number of repetitions.
    int minimum = 0;
};

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

/// Reads an expression in PCRE2 syntax token by token, as far as telling literal characters
/// from the rest needs, and writes the copy memoExpression describes. What it does not know it
/// copies as written.
class Scanner {
public:
    explicit Scanner(QStringView text, bool foldLetters = false)
        : text_(text)
        , foldLetters_(foldLetters) {
        copy_.reserve(text.size() + 8);
    }

    std::optional<Token> next();
    const QString& copied() const { return copy_; }
    bool setsOptions() const { return setsOptions_; }
    bool usesVerbs() const { return usesVerbs_; }

private:
    QChar at(qsizetype i) const { return i < text_.size() ? text_[i] : QChar(); }
    QChar peek(qsizetype ahead = 0) const { return at(at_ + ahead); }
    void copy(qsizetype n);
    /// Copies up to and with the first `last` from at_ + skip on, or the rest without one.
    void copyThrough(QChar last, qsizetype skip = 1);
    /// Copies one character that stands for itself, folded.
    Token literal();
    /// The length of the escape sequence that begins at at_.
    qsizetype escapeLength() const;
    Token escape();
    Token group();
    Token characterClass();
    /// A quantifier in braces at at_: its length, and its least number of repetitions.
    std::optional<std::pair<qsizetype, int>> braces() const;
    Token quantifier(qsizetype length, int minimum);
    Token open(bool lookbehind);

    QStringView text_;
    bool foldLetters_;
    qsizetype at_ = 0;
    QString copy_;
    /// For each group open at at_, whether it is a lookbehind.
    std::vector<bool> groups_;
    bool quoting_ = false; ///< between \Q and \E
    bool setsOptions_ = false;
    bool usesVerbs_ = false;
};

void Scanner::copy(qsizetype n) {
    n = std::min(n, text_.size() - at_);
    copy_ += text_.sliced(at_, n);
    at_ += n;
}

void Scanner::copyThrough(QChar last, qsizetype skip) {
    const qsizetype end = text_.indexOf(last, at_ + skip);
    copy(end < 0 ? text_.size() - at_ : end + 1 - at_);
}

Token Scanner::literal() {
    const QChar c = peek();
    if (c.isHighSurrogate() && peek(1).isLowSurrogate()) {
        copy(2);
        return {Kind::Literal, QChar()};
    }
    copy_ += foldLetters_ && c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    ++at_;
    return {Kind::Literal, c};
}

qsizetype Scanner::escapeLength() const {
    const qsizetype n = text_.size() - at_;
    if (n < 2)
        return n;
    const QChar c = peek(1);
    // The end of a part in braces, angle brackets or quotes, counted from at_.
    auto through = [&](QChar last) {
        const qsizetype end = text_.indexOf(last, at_ + 3);
        return end < 0 ? n : end + 1 - at_;
    };
    const QChar open = peek(2);
    switch (c.unicode()) {
    case u'x': {
        if (open == u'{')
            return through(u'}');
        qsizetype length = 2;
        while (length < 4 && isHexDigit(peek(length)))
            ++length;
        return length;
    }
    case u'o':
    case u'N':
        return open == u'{' ? through(u'}') : 2;
    case u'p':
    case u'P':
        return open == u'{' ? through(u'}') : std::min<qsizetype>(3, n);
    case u'g':
    case u'k':
        if (open == u'{')
            return through(u'}');
        if (open == u'<')
            return through(u'>');
        if (open == u'\'')
            return through(u'\'');
        if (c == u'g') {
            qsizetype length = 2;
            if (peek(length) == u'+' || peek(length) == u'-')
                ++length;
            while (isDigit(peek(length)))
                ++length;
            return length;
        }
        return 2;
    case u'c':
        return std::min<qsizetype>(3, n);
    default:
        break;
    }
    if (isDigit(c)) {
        qsizetype length = 2;
        while (isDigit(peek(length)))
            ++length;
        return length;
    }
    if (c.isHighSurrogate() && peek(2).isLowSurrogate())
        return 3;
    return 2;
}

Token Scanner::open(bool lookbehind) {
    groups_.push_back(lookbehind);
    return {Kind::Open, QChar()};
}

Token Scanner::escape() {
    const QChar c = peek(1);
    if (c == u'n' && std::find(groups_.begin(), groups_.end(), true) == groups_.end()) {
        copy_ += QStringLiteral("\\R");
        at_ += 2;
        return {Kind::Other, QChar()};
    }
    if (c.isNull() || isAsciiLetter(c) || isDigit(c)) {
        copy(escapeLength());
        return {Kind::Other, QChar()};
    }
    // An escaped character other than a letter or digit stands for itself.
    const qsizetype length = escapeLength();
    copy(length);
    return {Kind::Literal, length == 2 ? c : QChar()};
}

Token Scanner::group() {
    if (peek(1) == u'*') {
        // (*VERB), (*VERB:NAME), or an assertion by name such as (*atomic: or (*pla:.
        usesVerbs_ = true;
        qsizetype end = at_ + 2;
        while (isAsciiLetter(at(end)) || isDigit(at(end)) || at(end) == u'_')
            ++end;
        if (end > at_ + 2 && at(at_ + 2).isLower() && at(end) == u':') {
            const QStringView name = text_.sliced(at_ + 2, end - at_ - 2);
            copy(end + 1 - at_);
            return open(name.contains(u"lookbehind") || name == u"plb" || name == u"nlb" ||
                        name == u"naplb");
        }
        copyThrough(u')');
        return {Kind::Other, QChar()};
    }
    if (peek(1) != u'?') {
        copy(1);
        return open(false);
    }
    const QChar c = peek(2);
    switch (c.unicode()) {
    case u'#': // a comment
        copyThrough(u')');
        return {Kind::Other, QChar()};
    case u'<':
        if (peek(3) == u'=' || peek(3) == u'!') {
            copy(4);
            return open(true);
        }
        copyThrough(u'>');
        return open(false);
    case u'\'':
        copyThrough(u'\'', 3);
        return open(false);
    case u'P':
        if (peek(3) == u'<') {
            copyThrough(u'>');
            return open(false);
        }
        copyThrough(u')'); // (?P=name) and (?P>name)
        return {Kind::Other, QChar()};
    case u'(': // a condition: its own group when it is an assertion, else a name or number
        copy(3);
        if (peek() != u'?' && peek() != u'*')
            copyThrough(u')', 0);
        return open(false);
    case u':':
    case u'|':
    case u'>':
    case u'=':
    case u'!':
    case u'*':
        copy(3);
        return open(false);
    case u'&':
    case u'R':
    case u'+':
    case u'C':
        copyThrough(u')'); // recursions, subroutine calls and callouts
        return {Kind::Other, QChar()};
    default:
        break;
    }
    if (isDigit(c) || (c == u'-' && isDigit(peek(3)))) {
        copyThrough(u')');
        return {Kind::Other, QChar()};
    }
    // Options: (?i) for the rest of the group, (?i: for a group of its own.
    qsizetype end = at_ + 2;
    while (isAsciiLetter(at(end)) || at(end) == u'-' || at(end) == u'^')
        ++end;
    if (at(end) == u')' || at(end) == u':') {
        setsOptions_ = true;
        const bool own = at(end) == u':';
        copy(end + 1 - at_);
        return own ? open(false) : Token{Kind::Other, QChar()};
    }
    copy(2);
    return open(false);
}

Token Scanner::characterClass() {
    copy(1);
    if (peek() == u'^')
        copy(1);
    if (peek() == u']')
        copy(1);
    bool quoting = false;
    while (at_ < text_.size()) {
        const QChar c = peek();
        if (quoting) {
            if (c == u'\\' && peek(1) == u'E') {
                copy(2);
                quoting = false;
            } else {
                literal();
            }
        } else if (c == u']') {
            copy(1);
            break;
        } else if (c == u'\\' && peek(1) == u'n' && !(peek(2) == u'-' && peek(3) != u']')) {
            copy_ += QStringLiteral("\\n\\r");
            at_ += 2;
        } else if (c == u'\\') {
            quoting = peek(1) == u'Q';
            copy(escapeLength());
        } else if (c == u'[' && (peek(1) == u':' || peek(1) == u'.' || peek(1) == u'=')) {
            // [:alpha:] and the like, as written
            const QChar mark = peek(1);
            qsizetype end = at_ + 2;
            while (end + 1 < text_.size() && !(text_[end] == mark && text_[end + 1] == u']'))
                ++end;
            if (end + 1 < text_.size())
                copy(end + 2 - at_);
            else
                copy(1);
        } else {
            literal();
        }
    }
    return {Kind::Class, QChar()};
}

std::optional<std::pair<qsizetype, int>> Scanner::braces() const {
    // {n}, {n,}, {n,m} and {,m}: later versions of the library take the last one as a
    // quantifier, earlier ones as literal text; either way it may repeat nothing.
    qsizetype end = at_ + 1;
    int minimum = 0;
    bool first = false;
    while (isDigit(at(end))) {
        minimum = std::min(minimum * 10 + (at(end).unicode() - u'0'), 65535);
        first = true;
        ++end;
    }
    bool second = false;
    if (at(end) == u',') {
        ++end;
        while (isDigit(at(end))) {
            second = true;
            ++end;
        }
    }
    if (at(end) != u'}' || !(first || second))
        return std::nullopt;
    return std::pair(end + 1 - at_, first ? minimum : 0);
}

Token Scanner::quantifier(qsizetype length, int minimum) {
    copy(length);
    if (peek() == u'+' || peek() == u'?')
        copy(1);
    return {Kind::Quantifier, QChar(), minimum};
}

std::optional<Token> Scanner::next() {
    while (at_ < text_.size()) {
        const QChar c = peek();
        if (quoting_) {
            if (c == u'\\' && peek(1) == u'E') {
                copy(2);
                quoting_ = false;
                continue;
            }
            return literal();
        }
        switch (c.unicode()) {
        case u'\\':
            if (peek(1) == u'Q' || peek(1) == u'E') {
                quoting_ = peek(1) == u'Q';
                copy(2);
                continue;
            }
            return escape();
        case u'[':
            return characterClass();
        case u'(':
            return group();
        case u')':
            copy(1);
            if (!groups_.empty())
                groups_.pop_back();
            return Token{Kind::Close, QChar()};
        case u'|':
            copy(1);
            return Token{Kind::Alternation, QChar()};
        case u'*':
        case u'?':
            return quantifier(1, 0);
        case u'+':
            return quantifier(1, 1);
        case u'{':
            if (const auto quantified = braces())
                return quantifier(quantified->first, quantified->second);
            copy(1);
            return Token{Kind::Other, QChar()};
        case u'.':
        case u'^':
        case u'$':
            copy(1);
            return Token{Kind::Other, QChar()};
        default:
            return literal();
        }
    }
    return std::nullopt;
}

bool isPlainAscii(QChar c) {
    return c == u'\t' || (c >= u' ' && c <= u'~');
}

} // namespace

QString memoExpression(QStringView expression, bool foldLetters) {
    Scanner scanner(expression, foldLetters);
    while (scanner.next()) {
    }
    return scanner.copied();
}

QString requiredLiteral(QStringView expression) {
    Scanner scanner(expression);
    std::vector<Token> tokens;
    while (const std::optional<Token> token = scanner.next())
        tokens.push_back(*token);
    if (scanner.setsOptions() || scanner.usesVerbs())
        return {};
    QString best;
    QString run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (depth > 0) {
            // What a group holds may be optional, an alternative or an assertion.
            if (token.kind == Kind::Open)
                ++depth;
            else if (token.kind == Kind::Close)
                --depth;
            continue;
        }
        switch (token.kind) {
        case Kind::Literal: {
            const Token* quantified =
                i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Quantifier ? &tokens[i + 1]
                                                                                : nullptr;
            const bool kept =
                isPlainAscii(token.literal) && (!quantified || quantified->minimum > 0);
            if (kept)
                run += token.literal;
            if (!kept || quantified)
                endRun();
            if (quantified)
                ++i;
            break;
        }
        case Kind::Alternation:
            return {};
        case Kind::Open:
            endRun();
            ++depth;
            break;
        default:
            endRun();
            break;
        }
    }
    endRun();
    return best;
}

} // namespace korvel
