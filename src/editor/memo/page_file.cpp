#include "editor/memo/page_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "editor/memo/memo_editor.h"
#include "editor/page/page_codec.h"
#include "editor/page/page_reader.h"
#include "editor/page/soft_breaks.h"
#include "platform/regular_file.h"

/// The loader the component hands out for SCI_CREATELOADER: a document
/// filled piece by piece without an undo history or notifications. The
/// component's headers do not declare it; this is its interface under its
/// own name, so that its objects, which come from the component, are what
/// the compiler and the sanitizers take them for.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

constexpr qsizetype pieceSize = 1 << 20;

enum class Loading { Loaded, OtherEncoding, TooLarge, Failed };

// The room a loader takes for the text of a page of size bytes, judged by the first piece read:
// as much again as that piece made, for the rest of the page, and a thirty-second more. A loader
// whose room runs out copies the whole text into a larger one.
long roomFor(qint64 size, const PageReader::Piece& first, qsizetype limit) {
    const double rate = first.read > 0 ? double(first.made) / double(first.read) : 1.0;
    const double room = double(size) * rate + double(size) / 32 + 4096;
    return long(std::min(room, double(limit)));
}

// Loads the file in one encoding, its long lines in pieces. OtherEncoding when its bytes are not
// in it; TooLarge when its text would pass limit; Failed, with the reason, when it cannot be read
// or held. The file is read and decoded on a thread of its own while the component takes the
// text, in pieces, here.
Loading loadAs(MemoEditor& editor, QFile& file, TextEncoding encoding, bool coloured,
               qsizetype limit, LoadResult& result, QString& reason) {
    if (!file.seek(0)) {
        reason = file.errorString();
        return Loading::Failed;
    }
    const qint64 size = file.size();
    PageReader reader(file, encoding, editor.lineCut(), limit);
    const QString noRoom = QString::fromLocal8Bit(std::strerror(ENOMEM));
    auto stopped = [&](PageReader::Status status) {
        switch (status) {
        case PageReader::Status::OtherEncoding:
            return Loading::OtherEncoding;
        case PageReader::Status::TooLarge:
            return Loading::TooLarge;
        case PageReader::Status::Failed:
            reason = reader.failure();
            return Loading::Failed;
        case PageReader::Status::Piece:
        case PageReader::Status::End:
            break;
        }
        reason = noRoom;
        return Loading::Failed;
    };
    PageReader::Piece piece;
    PageReader::Status status = reader.next(piece);
    if (status != PageReader::Status::Piece)
        return stopped(status);
    const int options =
        Sci::SC_DOCUMENTOPTION_TEXT_LARGE |
        (coloured ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    auto* loader = reinterpret_cast<ILoader*>(
        editor.send(Sci::SCI_CREATELOADER, roomFor(size, piece, limit), options));
    if (!loader) {
        reason = noRoom;
        return Loading::Failed;
    }
    for (; status == PageReader::Status::Piece; status = reader.next(piece)) {
        if (!piece.text.isEmpty() &&
            loader->AddData(piece.text.data(), piece.text.size()) != Sci::SC_STATUS_OK) {
            loader->Release();
            reason = noRoom;
            return Loading::Failed;
        }
    }
    if (status != PageReader::Status::End) {
        loader->Release();
        return stopped(status);
    }
    const PageDecoder& decoder = reader.decoder();
    const SoftBreaker& breaker = reader.breaker();
    result.longLinesInPieces = !breaker.positions().empty();
    editor.adoptDocument(loader->ConvertToDocument(), decoder.ascii(),
                         breaker.shownLines(decoder.lineBreaks().oddBreaks()), breaker.positions());
    result.format = {encoding, decoder.byteOrderMark(), decoder.lineBreaks().usual()};
    return Loading::Loaded;
}

} // namespace

LoadResult loadPage(MemoEditor& editor, const QString& path, bool coloured, qsizetype limit) {
    QFile file;
    const OpenedFile opened = openRegularFile(file, path);
    if (!opened)
        return {false, {}, cannotOpenFile(path, opened.failure), {}};
    const QString tooLarge =
        QStringLiteral("The page is too large: a document window holds at most 2 GB of text.");
    // Decoding drops no byte but those of a UTF-8 byte order mark.
    if (file.size() - 3 > limit)
        return {false, {}, cannotOpenFile(path, tooLarge), {}};
    LoadResult result;
    // Every byte is a character in Windows-1252: the second encoding always holds the page.
    QString reason;
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        const Loading loading = loadAs(editor, file, encoding, coloured, limit, result, reason);
        if (loading == Loading::Loaded) {
            result.ok = true;
            result.stamp = opened.stamp;
            return result;
        }
        if (loading == Loading::TooLarge)
            reason = tooLarge;
        if (loading != Loading::OtherEncoding)
            break;
    }
    result.errorText = cannotOpenFile(path, reason);
    return result;
}

bool canStore(const MemoEditor& editor, const TextFormat& format) {
    if (format.encoding == TextEncoding::Utf8)
        return true;
    PageEncoder encoder(format);
    QByteArray scratch;
    return editor.forEachPiece(0, editor.length(), pieceSize, [&](QByteArrayView piece) {
        scratch.clear();
        return encoder.add(piece, scratch);
    }) && encoder.finish(scratch);
}

bool writePage(const MemoEditor& editor, PageWriter& writer) {
    auto write = [&](qsizetype from, qsizetype to) {
        return editor.forEachPiece(from, to, pieceSize,
                                   [&](QByteArrayView piece) { return writer.add(piece); });
    };
    qsizetype at = 0;
    for (auto odd = editor.nextOddBreak(0); odd; odd = editor.nextOddBreak(odd->line + 1)) {
        if (!write(at, editor.send(Sci::SCI_GETLINEENDPOSITION, odd->line)) ||
            !writer.addLineBreak(odd->lineBreak))
            return false;
        at = editor.send(Sci::SCI_POSITIONFROMLINE, odd->line + 1);
    }
    return write(at, editor.length()) && writer.finish();
}

SaveResult savePage(const MemoEditor& editor, const QString& path, const TextFormat& format) {
    return saveWithBackup(path, backupPathFor(path), [&](QIODevice& out, QString& why) {
        PageWriter writer(out, format);
        if (writePage(editor, writer))
            return true;
        why = writer.failure(path);
        return false;
    });
}

} // namespace korvel
