/// @file The words of a page's text that spell checking looks at: not its
/// tags with their attributes, entities, comments, scripts, styles or
/// addresses.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace korvel {

/// Where a scan of a page stands between two characters: enough to go on
/// from there without looking back. Every field is known at every point, so
/// a scan may start anywhere it has stopped before.
struct ScanState {
    enum class Context : quint8 {
        Text,        ///< the page's text
        Open,        ///< after a "<" that may begin markup
        Bang,        ///< after "<!"
        BangDash,    ///< after "<!-"
        TagName,     ///< the name of a start tag
        Tag,         ///< a tag's attributes, or an end tag
        Comment,     ///< "<!--" up to "-->"
        Declaration, ///< "<!" up to ">", not a comment
        Processing,  ///< "<?" up to "?>"
        RawText,     ///< the content of a script or style element, up to its end tag
    };
    /// Elements whose content is not text: their end tag alone ends it.
    enum Raw : quint8 { None = 0, Script = 1, Style = 2 };

    Context context = Context::Text;
    /// Tag: the quote of the attribute value inside, or 0.
    char16_t quote = 0;
    /// TagName: the elements the name read so far may still be. Tag and
    /// RawText: the element whose content follows, or whose end is awaited.
    quint8 raw = None;
    /// TagName: characters of the name read. Comment: dashes just before.
    /// Processing: 1 after a "?". RawText: characters of its end tag matched.
    quint8 matched = 0;

    bool operator==(const ScanState&) const = default;
};

/// A word to check: where it is in the text scanned, in that text's
/// characters, and its letters.
struct PageWord {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;

    bool operator==(const PageWord&) const = default;
};

/// What a scan found, and where another scan may take over.
struct WordScan {
    QList<PageWord> words;
    /// The last point of the text not inside a run of text characters, and
    /// the state there: a scan started there with that state finds the same
    /// words from there on.
    qsizetype resumeAt = 0;
    ScanState resumeState;
};

/// The longest word that is checked; longer runs of letters are not words.
constexpr qsizetype longestWord = 64;

/// Finds the words of text, read as a page's from state on. A word is a run
/// of letters (of any script, with their marks) and apostrophes between
/// letters, in the page's text. Runs that hold digits or "_", that touch an
/// entity ("caf&eacute;") or a "." with more letters after it ("index.htm"),
/// and every word of a run of text characters that looks like an address
/// (with "://", "@", or starting "www." or "mailto:") are not words. Only
/// words that end after wordsFrom are listed. The text may stop anywhere:
/// a run of text characters at its end is left for the next scan, unless
/// atEnd says the page ends there.
WordScan scanPageWords(QStringView text, const ScanState& state = {}, qsizetype wordsFrom = 0,
                       bool atEnd = true);

} // namespace korvel
