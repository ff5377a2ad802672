/// @file The text of an initialization file: its lines, and the lookups and edits on its bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/text_file.h"

namespace korvel {

/// The two kinds of names an initialization file holds.
enum class IniName { Section, Key };

/// An integer as an initialization file stores it: decimal with an optional sign, or
/// hexadecimal after "0x" read as the 32-bit pattern it spells. Nothing for anything else,
/// or for a number that does not fit.
std::optional<int> iniInteger(const QString& text);

/// The bytes of one initialization file split into classified lines. Lookups and edits work
/// on offsets, so every byte that no edit touches is written back as it was read. The file is
/// UTF-8 when its bytes are valid UTF-8 and Windows-1252 otherwise; edits keep that encoding.
///
/// Names are looked up as given, without regard to case; with duplicate sections or keys the
/// first counts. A line without "=" is no key, ";" lines are comments, and a section header
/// ends at its first "]" or, without one, at the end of its line.
class IniText {
public:
    explicit IniText(QByteArray bytes);

    /// The value of the key, trimmed, with one pair of matching quotes removed and cut to
    /// 1023 characters; nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// The section's key names in file order; empty when the section is missing.
    QStringList keys(const QString& section) const;

    /// The file with the key set to `value`. Both names must read back (readsBack) and the
    /// value hold no CR, LF or NUL. A new key goes after the last key of its section, a new
    /// section at the end of the file. A text the file's encoding cannot hold turns the whole
    /// file to UTF-8.
    QByteArray withValue(const QString& section, const QString& key, const QString& value) const;
    /// The file without any section of that name, keeping the comments that stood in it; or
    /// nothing when there is no such section.
    std::optional<QByteArray> withoutSection(const QString& section) const;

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

    /// One line as byte offsets into the file.
    struct Line {
        qsizetype start = 0; ///< first byte of the text
        qsizetype end = 0;   ///< one past the text, before the line break
        qsizetype next = 0;  ///< first byte of the following line
        LineKind kind = LineKind::Blank;
        qsizetype nameStart = 0; ///< trimmed section or key name
        qsizetype nameEnd = 0;
        qsizetype valueStart = 0; ///< trimmed value of a key
        qsizetype valueEnd = 0;
    };

    IniText(QByteArray bytes, TextEncoding encoding);

    void classify(Line& line) const;
    void trim(qsizetype& from, qsizetype& to) const;
    /// Index of the header of the first section of that name, or -1.
    qsizetype findSection(const QString& name) const;
    /// One past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    /// Index of the first key of that name in the section whose header is at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString& name) const;
    QString name(qsizetype line) const;
    /// Bytes of one line, which hold no line break, in the file's encoding.
    QString decode(qsizetype from, qsizetype to) const;
    /// Text of one line in the file's encoding, or nothing when the encoding cannot hold it.
    std::optional<QByteArray> encode(const QString& text) const;
    /// withValue in the file's encoding, or nothing when it cannot hold the new text.
    std::optional<QByteArray> editedWithValue(const QString& section, const QString& key,
                                              const QString& value) const;
    /// The edited bytes of this file in the encoding in which they read back as edited.
    QByteArray settled(QByteArray edited) const;
    /// The file with every line in UTF-8; line breaks and a byte-order mark stay.
    QByteArray inUtf8() const;
    QByteArray spliced(qsizetype from, qsizetype to, const QByteArray& text) const;

    QByteArray bytes_;
    TextEncoding encoding_;
    QByteArray lineBreak_;
    std::vector<Line> lines_;
};

} // namespace korvel
