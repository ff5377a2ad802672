/// @file Pages as bytes on disk: their encoding and line breaks, and safe saving.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <optional>

#include "platform/file_stamp.h"

class QIODevice;

namespace korvel {

enum class TextEncoding { Utf8, Windows1252 };
enum class LineBreak { Lf, CrLf, Cr };

/// How a page was stored, so that it is saved back the same way.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    LineBreak lineBreak = LineBreak::Lf;

    bool operator==(const TextFormat&) const = default;
};

/// A page's text with "\n" for every line break, and how it was stored.
struct DecodedText {
    QString text;
    TextFormat format;
};

/// UTF-8 when the bytes are valid UTF-8 (with or without a byte order mark),
/// else Windows-1252. The line-break style is that of the first line break.
TextFormat detectFormat(QByteArrayView bytes);

/// Decodes a file's bytes piece by piece in a known format: pieces may split
/// characters and line breaks anywhere. Every line break comes out as "\n".
class TextDecoder {
public:
    explicit TextDecoder(const TextFormat& format);
    /// The text of the next piece (the byte order mark is skipped).
    QString decode(QByteArrayView piece);

private:
    TextFormat format_;
    QStringDecoder utf8_;
    qsizetype bomLeft_ = 0;
    bool afterCr_ = false;
};

/// The whole of bytes decoded in the format detectFormat finds.
DecodedText decodeText(QByteArrayView bytes);

/// Appends text (line breaks as "\n") to out in the given format, without the
/// byte order mark. False, with out unchanged, when the encoding cannot hold
/// a character of text.
bool encodeText(QStringView text, const TextFormat& format, QByteArray& out);

/// The byte order mark of format, or nothing.
QByteArrayView byteOrderMark(const TextFormat& format);

/// Writes a file through writer, keeping the previous file as backupPath
/// (see FileReplacement): the new bytes go to a temporary file beside the file
/// and reach the disk, then the previous file is linked or copied to the
/// backup name, then the temporary file takes the file's place; at every
/// moment the file's name holds a whole file. A page whose own name is its
/// backup name keeps no backup. A read-only page is refused. On failure the
/// file stays as it was and the returned text says why ("Cannot open file
/// <path>" and the system's reason). writer returns false to abandon the save
/// (its own reason is errorText).
struct SaveResult {
    bool ok = false;
    QString errorText;
    /// The stamp of the file written, when ok.
    std::optional<FileStamp> stamp;
};
SaveResult saveWithBackup(const QString& path, const QString& backupPath,
                          const std::function<bool(QIODevice&, QString& errorText)>& writer);

/// "Cannot open file <path>", followed by the system's reason when known.
QString cannotOpenFile(const QString& path, const QString& reason = {});

/// The question asked before a page that holds characters Windows-1252 cannot store is saved:
/// Yes saves it as UTF-8.
QString asUtf8Question(const QString& path);

/// path with its extension replaced by ".BAK" (appended when it has none).
QString backupPathFor(const QString& path);

} // namespace korvel
