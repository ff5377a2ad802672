/*
 * Builds HTML text for the benchmarks out of pseudo-random lines. Both public functions make a
 * fresh LineGenerator, so each call starts again from the same seed, and append lines until a byte
 * size or a line count is reached. The length, kind and words of a line all come from one number
 * sequence, so adding, removing or reordering a draw changes everything generated after it.
 */
#include "html_page_generator.h"

#include <array>
#include <cstdint>

namespace korvel::bench {

namespace {

// The longest words have seven characters; a longer one would let lines grow past 120.
constexpr std::array words = {"the",     "site",  "page",   "news",    "our",    "club",  "members",
                              "meet",    "every", "Friday", "at",      "eight",  "in",    "a",
                              "small",   "hall",  "near",   "station", "photos", "from",  "summer",
                              "trip",    "river", "and",    "hills",   "you",    "can",   "find",
                              "more",    "about", "events", "prices",  "&amp;",  "times", "below",
                              "contact", "us",    "by",     "e-mail",  "or",     "phone", "&nbsp;"};

constexpr std::array inlineTags = {"B", "I", "U", "EM", "STRONG", "CODE"};

/// Body lines from a fixed seed; splitmix64 keeps them identical everywhere.
class LineGenerator {
public:
    void appendLine(QByteArray& out) {
        // A target of 60 to 113 characters, line break not counted. The last word with its space
        // can overshoot it by at most 7, which gives the limit of 120.
        const qsizetype target = 60 + qsizetype(next() % 54);
        QByteArray line;
        QByteArray close;
        // Of 20 equally likely values, one gives a comment, two a heading, three a list item, two
        // a table row, one an image and the other eleven a paragraph.
        switch (next() % 20) {
        case 0:
            appendComment(line, target);
            break;
        case 1:
        case 2:
            line = "<H" + QByteArray::number(2 + next() % 3) + " ALIGN=CENTER>";
            // Takes the tag name back out of the opening tag: "<H3 ALIGN=CENTER>" gives "H3" and
            // so "</H3>".
            close = "</" + line.mid(1, 2) + ">";
            break;
        case 3:
        case 4:
        case 5:
            line = "<LI>";
            break;
        case 6:
        case 7:
            line = "<TR><TD>";
            close = "</TD></TR>";
            break;
        case 8:
            line = "<IMG SRC=\"pics/photo" + QByteArray::number(next() % 100) +
                   ".gif\" WIDTH=120 HEIGHT=80 ALT=\"photo\"> ";
            break;
        default:
            line = "<P>";
            break;
        }
        while (line.size() + close.size() < target)
            appendPiece(line, target - close.size());
        out += line;
        out += close;
        out += "\r\n";
    }

private:
    // state_ only advances by a fixed step, wrapping modulo 2^64; the mixing works on a copy.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    const char* word() { return words[next() % words.size()]; }

    void appendComment(QByteArray& line, qsizetype target) {
        line = "<!-- ";
        // May end one short of the target: with 60, a stop at 56 closes at 59, and appendLine then
        // adds a word after the comment.
        while (line.size() + 4 < target) {
            line += word();
            line += ' ';
        }
        line += "-->";
    }

    /// A word, an inline tag pair around a few words, or a link.
    void appendPiece(QByteArray& line, qsizetype room) {
        const auto kind = next() % 8;
        QByteArray piece;
        if (kind == 0) {
            piece = "<A HREF=\"page" + QByteArray::number(next() % 50) + ".htm\">" + word() + ' ' +
                    word() + "</A> ";
        } else if (kind == 1) {
            const QByteArray tag = inlineTags[next() % inlineTags.size()];
            piece = '<' + tag + '>' + word() + ' ' + word() + "</" + tag + "> ";
        } else {
            piece = QByteArray(word()) + ' ';
        }
        // A word is short enough to end any line within its length.
        if (line.size() + piece.size() > room)
            piece = QByteArray(word()) + ' ';
        line += piece;
    }

    std::uint64_t state_ = 1996;
};

} // namespace

QByteArray generateHtmlPage(qsizetype bytes) {
    static constexpr char head[] = "<HTML>\r\n<HEAD><TITLE>Our club</TITLE></HEAD>\r\n"
                                   "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n";
    static constexpr char tail[] = "</BODY>\r\n</HTML>\r\n";
    QByteArray page;
    page.reserve(bytes + 256);
    page += head;
    LineGenerator lines;
    // The tail is counted without its terminating zero. The last line can carry the page at most
    // 121 bytes past the size asked for, within the reserve; a size below head plus tail gives
    // just those two.
    while (page.size() + qsizetype(sizeof tail) - 1 < bytes)
        lines.appendLine(page);
    page += tail;
    return page;
}

QByteArray generateHtmlLines(qsizetype count) {
    QByteArray text;
    // An estimate near the average line, not a bound; longer lines just make the array grow.
    text.reserve(count * 96);
    LineGenerator lines;
    for (qsizetype i = 0; i < count; ++i)
        lines.appendLine(text);
    return text;
}

} // namespace korvel::bench
