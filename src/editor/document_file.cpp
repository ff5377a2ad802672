#include "editor/document_file.h"

#include <QFile>
#include <QTextDocument>

namespace korvel {

namespace {

constexpr qsizetype pieceSize = 4 << 20;

// The document's text in pieces of about pieceSize characters, line breaks
// as "\n". The raw text keeps every character as typed (no-break spaces
// included) and marks line breaks with paragraph separators.
template <typename Sink> bool forEachPiece(const QTextDocument& document, Sink sink) {
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    for (qsizetype at = 0; at < raw.size(); at += pieceSize)
        if (!sink(QStringView(raw).sliced(at, std::min(pieceSize, raw.size() - at))))
            return false;
    return true;
}

} // namespace

LoadResult loadDocument(QTextDocument& document, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A mapped file is decoded straight from the page cache; what cannot be
    // mapped (an empty file, a pipe) is read.
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray read = mapped ? QByteArray() : file.readAll();
    if (!mapped && file.error() != QFileDevice::NoError)
        return {};
    const QByteArrayView bytes =
        mapped ? QByteArrayView(reinterpret_cast<const char*>(mapped), size) : QByteArrayView(read);

    const TextFormat format = detectFormat(bytes);
    const QString text = TextDecoder(format).decode(bytes);
    if (mapped)
        file.unmap(mapped);
    document.setPlainText(text);
    document.setModified(false);
    return {true, format};
}

bool canStore(const QTextDocument& document, const TextFormat& format) {
    if (format.encoding == TextEncoding::Utf8)
        return true;
    QByteArray scratch;
    return forEachPiece(document, [&](QStringView piece) {
        scratch.clear();
        return encodeText(piece, format, scratch);
    });
}

SaveResult saveDocument(const QTextDocument& document, const QString& path,
                        const TextFormat& format) {
    return saveWithBackup(path, backupPathFor(path), [&](QIODevice& out, QString& why) {
        QByteArray bytes(byteOrderMark(format).toByteArray());
        const bool written = forEachPiece(document, [&](QStringView piece) {
            if (!encodeText(piece, format, bytes))
                return false;
            if (out.write(bytes) != bytes.size())
                return false;
            bytes.clear();
            return true;
        });
        if (written && (bytes.isEmpty() || out.write(bytes) == bytes.size()))
            return true;
        why = cannotOpenFile(path, out.errorString());
        return false;
    });
}

} // namespace korvel
