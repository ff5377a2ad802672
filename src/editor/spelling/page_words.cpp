/*
 * Picks the words to spell check out of a page's markup with a state machine that runs over UTF-16
 * code units. run feeds each unit to step, which moves state_ from context to context and, in the
 * page's text, has inText mark out tokens, the runs between blanks and "<". endToken drops a token
 * that ends too early or looks like an address, and addWordsOf splits the others into words. The
 * position and state where the scan stopped are returned with the words, so that a later scan can
 * carry on from there.
 */
#include "editor/spelling/page_words.h"

#include <algorithm>

namespace korvel {

namespace {

using Context = ScanState::Context;

// Letters outside A to Z are left alone, as HTML folds only ASCII case in tag names.
char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isTagSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Expects a single bit, not a mask: Script | Style would come out as "style".
QStringView rawName(quint8 raw) {
    return raw == ScanState::Script ? u"script" : u"style";
}

// The ">" is left out, so that blanks after the name do not hide the end tag; what follows the
// name is read as the inside of a tag.
QStringView rawEndTag(quint8 raw) {
    return raw == ScanState::Script ? u"</script" : u"</style";
}

/// The character at i of text and how many code units it takes.
char32_t characterAt(QStringView text, qsizetype i, qsizetype& width) {
    const QChar c = text[i];
    // A surrogate without its partner is returned as it is with a width of 1, so a caller that
    // adds width still moves on.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    width = 1;
    return c.unicode();
}

// Digits and "_" belong to the run so that addWordsOf can reject "abc123" as a whole instead of
// checking "abc".
bool isWordCharacter(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

bool isApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019';
}

/// Whether the run of text characters is an address of some kind.
bool isAddress(QStringView token) {
    if (token.contains(u"://") || token.contains(u'@'))
        return true;
    qsizetype start = 0;
    while (start < token.size() && !token[start].isLetterOrNumber())
        ++start;
    const QStringView rest = token.sliced(start);
    return rest.startsWith(u"www.", Qt::CaseInsensitive) ||
           rest.startsWith(u"mailto:", Qt::CaseInsensitive);
}

// Serves a single scan: it keeps a view of the text, which must outlive it, and run is called
// once, since state_ and scan_ are not reset.
class Scanner {
public:
    Scanner(QStringView text, const ScanState& state, qsizetype wordsFrom)
        : text_(text)
        , state_(state)
        , wordsFrom_(wordsFrom) {}

    WordScan run(bool atEnd) {
        for (qsizetype i = 0; i < text_.size(); ++i)
            step(i, text_[i].unicode());
        // The last token may go on in text not given yet, so it is left unread and the next scan
        // starts at its first character. Scanning "one tw" without atEnd lists "one" and resumes
        // at 4. A token begins only in the Text context, whose state is the default one.
        if (tokenStart_ >= 0 && !atEnd) {
            scan_.resumeAt = tokenStart_;
            scan_.resumeState = ScanState{};
        } else {
            // Either the page ends here or no token is open, as inside a tag; in the second case
            // endToken does nothing and state_ is what the next scan needs.
            endToken(text_.size());
            scan_.resumeAt = text_.size();
            scan_.resumeState = state_;
        }
        return scan_;
    }

private:
    void step(qsizetype i, char16_t c) {
        switch (state_.context) {
        case Context::Text:
            inText(i, c);
            break;
        case Context::Open:
            if (isAsciiLetter(c)) {
                state_.context = Context::TagName;
                state_.raw = ScanState::None;
                // Both names begin with "s", so both bits are set and inTagName strikes out the
                // one that stops matching. The letter just read counts as the first one matched.
                if (asciiLower(c) == u's')
                    state_.raw = ScanState::Script | ScanState::Style;
                state_.matched = 1;
            } else if (c == u'/') {
                // An end tag is skipped like a start tag without raw content, so that its ">"
                // leads back to text.
                enterTag(ScanState::None);
            } else if (c == u'!') {
                state_.context = Context::Bang;
            } else if (c == u'?') {
                state_.context = Context::Processing;
                state_.matched = 0;
            } else {
                // A "<" that begins no markup is text, and parts words.
                state_ = ScanState{};
                // The character is read again as text: in "<<b>" the second "<" still opens a tag.
                inText(i, c);
            }
            break;
        case Context::TagName:
            inTagName(c);
            break;
        case Context::Tag:
            inTag(c);
            break;
        case Context::Bang:
        case Context::BangDash:
            if (c == u'-' && state_.context == Context::Bang) {
                state_.context = Context::BangDash;
            } else if (c == u'-') {
                state_.context = Context::Comment;
                state_.matched = 0;
            } else if (c == u'>') {
                state_ = ScanState{};
            } else {
                // A single dash is not enough for a comment, so "<!-x" also lands here and runs to
                // the next ">".
                state_.context = Context::Declaration;
            }
            break;
        case Context::Comment:
            // Counts dashes in a row but stops at 2, so that "--->" closes the comment as "-->"
            // does and a long row of dashes cannot overflow the quint8.
            if (c == u'-')
                state_.matched = quint8(std::min(state_.matched + 1, 2));
            else if (c == u'>' && state_.matched >= 2)
                state_ = ScanState{};
            else
                state_.matched = 0;
            break;
        case Context::Declaration:
            if (c == u'>')
                state_ = ScanState{};
            break;
        case Context::Processing:
            if (c == u'>' && state_.matched == 1)
                state_ = ScanState{};
            else
                state_.matched = c == u'?' ? 1 : 0;
            break;
        case Context::RawText: {
            // On a mismatch the count falls back to 1 for a "<" and to 0 otherwise. That is enough
            // because "<" occurs only at the start of the end tag, so "<</script" is still found.
            const QStringView end = rawEndTag(state_.raw);
            if (asciiLower(c) == end[state_.matched])
                ++state_.matched;
            else
                state_.matched = c == u'<' ? 1 : 0;
            // Leaving at the full length also keeps end[state_.matched] within bounds for the next
            // character.
            if (state_.matched == end.size())
                enterTag(ScanState::None);
            break;
        }
        }
    }

    void inText(qsizetype i, char16_t c) {
        if (c == u'<') {
            // The token ends even if the "<" turns out to be plain text, so "ab<b>cd" gives the
            // tokens "ab" and "cd".
            endToken(i);
            state_.context = Context::Open;
        } else if (QChar::isSpace(c)) {
            endToken(i);
        } else if (tokenStart_ < 0) {
            tokenStart_ = i;
        }
    }

    void inTagName(char16_t c) {
        if (isTagSpace(c) || c == u'/' || c == u'>') {
            quint8 raw = ScanState::None;
            // The bit alone is not enough: after "<scr" the Script bit is still set, but 3
            // characters matched are not the 6 of "script".
            for (const quint8 candidate : {ScanState::Script, ScanState::Style})
                if ((state_.raw & candidate) && state_.matched == rawName(candidate).size())
                    raw = candidate;
            enterTag(raw);
            // The ">" has been consumed here and will not reach inTag, so the tag is closed at
            // once.
            if (c == u'>')
                endTag();
            return;
        }
        // For "st" the second letter clears Script and keeps Style; for "scripts" the seventh
        // letter finds 6 characters matched already and clears Script.
        for (const quint8 candidate : {ScanState::Script, ScanState::Style}) {
            const QStringView name = rawName(candidate);
            if (state_.matched >= name.size() || asciiLower(c) != name[state_.matched])
                state_.raw &= quint8(~candidate);
        }
        // Past the longest name that matters, the count only has to stay past it.
        if (state_.matched <= rawName(ScanState::Script).size())
            ++state_.matched;
    }

    void enterTag(quint8 raw) { state_ = ScanState{Context::Tag, 0, raw, 0}; }

    /// In a tag, matched is 1 after an "=" (and the blanks after it), where a quote begins a
    /// value: anywhere else a quote is part of a name or an unquoted value, as browsers read it.
    void inTag(char16_t c) {
        // Inside a quoted value only the same quote counts, so the ">" in title="a>b" does not end
        // the tag.
        if (state_.quote) {
            if (c == state_.quote)
                state_.quote = 0;
        } else if (c == u'>') {
            endTag();
        } else if (c == u'=') {
            state_.matched = 1;
        } else if ((c == u'"' || c == u'\'') && state_.matched == 1) {
            state_.quote = c;
            state_.matched = 0;
        } else if (!isTagSpace(c)) {
            state_.matched = 0;
        }
    }

    void endTag() {
        // Saved before the reset wipes it. It is set only after a script or style start tag, whose
        // content must not be read as text.
        const quint8 raw = state_.raw;
        state_ = ScanState{};
        if (raw != ScanState::None) {
            state_.context = Context::RawText;
            state_.raw = raw;
        }
    }

    void endToken(qsizetype end) {
        if (tokenStart_ < 0)
            return;
        const qsizetype start = tokenStart_;
        // Cleared before the early returns below, or the next token would keep this one's start.
        tokenStart_ = -1;
        if (end <= wordsFrom_)
            return;
        const QStringView token = text_.sliced(start, end - start);
        if (!isAddress(token))
            addWordsOf(token, start);
    }

    void addWordsOf(QStringView token, qsizetype at) {
        const qsizetype n = token.size();
        qsizetype i = 0;
        qsizetype width = 1;
        while (i < n) {
            if (!isWordCharacter(characterAt(token, i, width))) {
                i += width;
                continue;
            }
            const qsizetype start = i;
            bool letters = true;
            while (i < n) {
                const char32_t c = characterAt(token, i, width);
                if (isWordCharacter(c)) {
                    letters = letters && (QChar::isLetter(c) || QChar::isMark(c));
                    i += width;
                } else if (isApostrophe(token[i].unicode()) && i + 1 < n &&
                           isWordCharacter(characterAt(token, i + 1, width))) {
                    // Reached only when a word character follows, so "don't" is one word while
                    // "dogs'" ends at the "s". width now belongs to the character after the
                    // apostrophe and is read afresh in the next round.
                    ++i;
                } else {
                    break;
                }
            }
            const qsizetype end = i;
            // The length is in UTF-16 units, apostrophes included. wordsFrom_ counts from the
            // start of the text, hence the added at; a word that ends exactly there is left out.
            if (letters && end - start <= longestWord && at + end > wordsFrom_ &&
                !touchesEntity(token, start, end) && !isDotted(token, start, end))
                scan_.words.append(
                    {at + start, end - start, token.sliced(start, end - start).toString()});
        }
    }

    /// An entity's name, or a word the text glues to one ("caf&eacute;", "&nbsp;word").
    static bool touchesEntity(QStringView token, qsizetype start, qsizetype end) {
        if (end < token.size() && token[end] == u'&')
            return true;
        if (start == 0)
            return false;
        // The "&#" case catches hexadecimal references made of letters alone, such as "&#xAB;",
        // whose "xAB" would pass as a word.
        const QChar before = token[start - 1];
        return before == u'&' || before == u';' ||
               (before == u'#' && start >= 2 && token[start - 2] == u'&');
    }

    /// Part of a name with dots between its parts: a file name, a host, a program's name.
    static bool isDotted(QStringView token, qsizetype start, qsizetype end) {
        qsizetype width = 1;
        // The full stop of a sentence has no word character after it, so "end." stays a word while
        // "index" in "index.htm" does not.
        if (end + 1 < token.size() && token[end] == u'.' &&
            isWordCharacter(characterAt(token, end + 1, width)))
            return true;
        return start >= 2 && token[start - 1] == u'.' && token[start - 2].isLetterOrNumber();
    }

    QStringView text_;
    ScanState state_;
    qsizetype wordsFrom_;
    // Start of the token being read, or -1 between tokens.
    qsizetype tokenStart_ = -1;
    WordScan scan_;
};

} // namespace

WordScan scanPageWords(QStringView text, const ScanState& state, qsizetype wordsFrom, bool atEnd) {
    return Scanner(text, state, wordsFrom).run(atEnd);
}

} // namespace korvel
