/// @file The text of an initialization file: its lines, and the lookups and edits on them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text_file.h"

namespace korvel {

/// The two kinds of names an initialization file holds.
enum class IniName { Section, Key };

/// An integer as an initialization file stores it: decimal with an optional sign, or
/// hexadecimal after "0x" read as the 32-bit pattern it spells. Nothing for anything else,
/// or for a number that does not fit.
std::optional<int> iniInteger(const QString& text);

/// The bytes of one initialization file split into classified lines, with the edits a write or
/// an erase makes. Every line that no edit touches is written back byte for byte. The file is
/// UTF-8 when its bytes are valid UTF-8 and Windows-1252 otherwise; edits keep that encoding.
///
/// Any number of edits may be made before the bytes are taken: the bytes are then those that
/// the same edits would give one at a time, each on the bytes the one before left, read afresh.
/// Every write into a section after its first finds its key without walking the section.
///
/// Names are looked up as given, without regard to case; with duplicate sections or keys the
/// first counts. A line without "=" is no key, ";" lines are comments, and a section header
/// ends at its first "]" or, without one, at the end of its line.
class IniText {
public:
    /// The text of bytes, which stay in use: they must own their data.
    explicit IniText(QByteArray bytes);

    /// The value of the key, trimmed, with one pair of matching quotes removed and cut to
    /// 1023 characters; nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// The section's key names in file order; empty when the section is missing.
    QStringList keys(const QString& section) const;
    /// The line of each of those keys, counted from 1, in the same order.
    QList<qsizetype> keyLines(const QString& section) const;

    /// Sets the key to `value`. Both names must read back (readsBack) and the value hold no CR,
    /// LF or NUL. A new key goes after the last key of its section, a new section at the end of
    /// the file. A text the file's encoding cannot hold turns the whole file to UTF-8.
    void setValue(const QString& section, const QString& key, const QString& value);
    /// Removes every section of that name, keeping the comments that stood in it; false, with
    /// nothing changed, when there is no such section.
    bool eraseSection(const QString& section);
    /// The file as edited.
    QByteArray bytes() const;

    /// Whether a file would read the name back as written: the line holding it, read on its
    /// own, opens a section or key of exactly that name.
    static bool readsBack(IniName kind, const QString& name);

private:
    enum class LineKind {
        Blank,
        Comment,
        Section,
        /// A line opening with "[" that holds NUL bytes: it ends the section before it, and its
        /// own lines can be neither read nor written.
        BrokenSection,
        Key,
        /// Without "=", or holding NUL bytes: belongs to its section but is no key.
        Other,
    };

    enum class LineBreak { None, Lf, CrLf, Cr };

    struct Line {
        /// Without its line break; a line as read is a view of the bytes the text was made of.
        QByteArray text;
        LineBreak lineBreak = LineBreak::None;
        LineKind kind = LineKind::Blank;
        qsizetype nameStart = 0; ///< where the trimmed section or key name stands in text
        qsizetype nameEnd = 0;
        qsizetype valueStart = 0; ///< where the trimmed value of a key stands in text
        qsizetype valueEnd = 0;
        bool utf8 = true; ///< text is valid UTF-8
    };

    /// The lines before the first section header, or a header with the lines up to the next.
    struct Block {
        /// Index of its first line, the header; the block ends where the next one starts.
        qsizetype start = 0;
        /// The last key line, counted from the header; 0, the header, when there is none.
        qsizetype lastKey = 0;
        qsizetype writes = 0;
        /// The first key line of each name as names compare, counted from the header; made by
        /// the second write into the block and kept by the writes after it: one write on a
        /// file read afresh walks the block once, as making it would.
        std::optional<std::unordered_map<std::u32string, qsizetype>> keyLines;
    };

    Line line(QByteArray text, LineBreak lineBreak) const;
    QString name(const Line& line) const;
    QString decode(QByteArrayView bytes) const;
    /// Text of one line in the file's encoding, or nothing when the encoding cannot hold it.
    std::optional<QByteArray> encode(const QString& text) const;
    /// Index of the block of the first section of that name, or -1.
    qsizetype findSection(const QString& name) const;
    /// One past the last line of the block.
    qsizetype end(qsizetype block) const;
    /// Index of the line of the first key of that name in the block, or -1.
    qsizetype findKey(qsizetype block, const QString& name) const;
    /// findKey for a write, through the block's index of key lines from its second write on.
    qsizetype findKeyToWrite(qsizetype block, const QString& name);
    /// The line break new lines take: the first one of the file.
    LineBreak newLineBreak() const;
    /// setValue in the file's encoding; false, with nothing changed, when it cannot hold the
    /// new text.
    bool setInEncoding(const QString& section, const QString& key, const QString& value);
    void insertKey(qsizetype block, QByteArray text);
    /// Moves the start of every block after this one.
    void shiftBlocksAfter(qsizetype block, qsizetype by);
    void count(const Line& line, int sign);
    /// A Windows-1252 file whose every line has become valid UTF-8 would read as UTF-8: it
    /// turns to UTF-8.
    void settle();
    /// Every line in UTF-8; line breaks and a byte-order mark stay.
    void toUtf8();

    /// The bytes the text was made of, which the lines as read are views of.
    QByteArray read_;
    /// A byte-order mark that opens the file.
    QByteArray prefix_;
    TextEncoding encoding_;
    std::vector<Line> lines_;
    /// blocks_[0] holds the lines before any section header.
    std::vector<Block> blocks_;
    /// Lines whose text is no valid UTF-8.
    qsizetype notUtf8_ = 0;
};

} // namespace korvel
