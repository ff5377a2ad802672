#include "editor/memo/page_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "editor/memo/memo_editor.h"
#include "editor/page/page_codec.h"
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

// Loads the file in one encoding, its long lines in pieces. OtherEncoding when its bytes are not
// in it; TooLarge when its text would pass limit; Failed, with the reason, when it cannot be read
// or held.
Loading loadAs(MemoEditor& editor, QFile& file, TextEncoding encoding, bool coloured,
               qsizetype limit, LoadResult& result, QString& reason) {
    if (!file.seek(0)) {
        reason = file.errorString();
        return Loading::Failed;
    }
    const qint64 size = file.size();
    // Room for the CR of each LF, so that the loader need not grow its
    // buffer, which copies it, for the usual page.
    const long room = long(std::min<qint64>(size + size / 16 + 4096, limit));
    const int options =
        Sci::SC_DOCUMENTOPTION_TEXT_LARGE |
        (coloured ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    auto* loader = reinterpret_cast<ILoader*>(editor.send(Sci::SCI_CREATELOADER, room, options));
    const QString noRoom = QString::fromLocal8Bit(std::strerror(ENOMEM));
    if (!loader) {
        reason = noRoom;
        return Loading::Failed;
    }
    auto fail = [&](Loading how, const QString& why) {
        loader->Release();
        reason = why;
        return how;
    };
    PageDecoder decoder(encoding);
    SoftBreaker breaker(editor.lineCut());
    QByteArray piece(pieceSize, Qt::Uninitialized);
    QByteArray text;
    qsizetype handed = 0;
    Loading handing = Loading::Loaded;
    // Hands text shown as the window shows it to the loader; handing tells what it failed of.
    auto hand = [&](QByteArrayView shown) {
        handed += shown.size();
        if (handed > limit)
            handing = Loading::TooLarge;
        else if (loader->AddData(shown.data(), shown.size()) != Sci::SC_STATUS_OK)
            handing = Loading::Failed;
        return handing == Loading::Loaded;
    };
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        text.clear();
        if (read < 0)
            return fail(Loading::Failed, file.errorString());
        if (read == 0)
            break;
        if (!decoder.add(QByteArrayView(piece.constData(), read), text))
            return fail(Loading::OtherEncoding, {});
        if (!breaker.add(text, hand))
            return fail(handing, noRoom);
    }
    if (!decoder.finish(text))
        return fail(Loading::OtherEncoding, {});
    if (!breaker.add(text, hand) || !breaker.finish(hand))
        return fail(handing, noRoom);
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
