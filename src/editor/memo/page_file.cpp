#include "editor/memo/page_file.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <functional>

#include "editor/memo/memo_editor.h"
#include "editor/page/page_codec.h"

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

enum class Loaded { Yes, NotInEncoding, TooLarge };

// Loads the file in one encoding, unless its bytes are not in it or its text
// would pass limit.
Loaded loadAs(MemoEditor& editor, QFile& file, TextEncoding encoding, bool coloured,
              qsizetype limit, TextFormat& format) {
    if (!file.seek(0))
        return Loaded::NotInEncoding;
    const qint64 size = file.size();
    // Room for the CR of each LF, so that the loader need not grow its
    // buffer, which copies it, for the usual page.
    const long room = long(std::min<qint64>(size + size / 16 + 4096, limit));
    const int options =
        Sci::SC_DOCUMENTOPTION_TEXT_LARGE |
        (coloured ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    auto* loader = reinterpret_cast<ILoader*>(editor.send(Sci::SCI_CREATELOADER, room, options));
    if (!loader)
        return Loaded::NotInEncoding;
    PageDecoder decoder(encoding);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    QByteArray text;
    qsizetype handed = 0;
    Loaded refused = Loaded::NotInEncoding;
    auto hand = [&] {
        handed += text.size();
        if (handed > limit) {
            refused = Loaded::TooLarge;
            return false;
        }
        return loader->AddData(text.constData(), text.size()) == Sci::SC_STATUS_OK;
    };
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        text.clear();
        if (read < 0 ||
            (read > 0 && !(decoder.add(QByteArrayView(piece.constData(), read), text) && hand()))) {
            loader->Release();
            return refused;
        }
        if (read == 0)
            break;
    }
    if (!decoder.finish(text) || !hand()) {
        loader->Release();
        return refused;
    }
    editor.adoptDocument(loader->ConvertToDocument(), decoder.ascii(),
                         decoder.lineBreaks().oddBreaks());
    format = {encoding, decoder.byteOrderMark(), decoder.lineBreaks().usual()};
    return Loaded::Yes;
}

// Hands fn the bytes [from, to) in pieces of at most pieceSize, never across
// the gap of the component's buffer, so that reading moves nothing.
bool forEachPiece(const MemoEditor& editor, qsizetype from, qsizetype to,
                  const std::function<bool(QByteArrayView)>& fn) {
    const qsizetype gap = editor.send(Sci::SCI_GETGAPPOSITION);
    while (from < to) {
        qsizetype end = std::min(to, from + pieceSize);
        if (from < gap && end > gap)
            end = gap;
        if (!fn(editor.bytes(from, end)))
            return false;
        from = end;
    }
    return true;
}

} // namespace

LoadResult loadPage(MemoEditor& editor, const QString& path, bool coloured, qsizetype limit) {
    const LoadResult tooLarge{false,
                              {},
                              QStringLiteral("The page is too large: a document window holds at "
                                             "most 2 GB of text.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // Decoding drops no byte but those of a UTF-8 byte order mark.
    if (file.size() - 3 > limit)
        return tooLarge;
    LoadResult result;
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        const Loaded loaded = loadAs(editor, file, encoding, coloured, limit, result.format);
        if (loaded == Loaded::TooLarge)
            return tooLarge;
        if (loaded == Loaded::Yes) {
            result.ok = true;
            break;
        }
    }
    return result;
}

bool canStore(const MemoEditor& editor, const TextFormat& format) {
    if (format.encoding == TextEncoding::Utf8)
        return true;
    PageEncoder encoder(format);
    QByteArray scratch;
    return forEachPiece(editor, 0, editor.length(),
                        [&](QByteArrayView piece) {
                            scratch.clear();
                            return encoder.add(piece, scratch);
                        }) &&
           encoder.finish(scratch);
}

bool writePage(const MemoEditor& editor, PageWriter& writer) {
    auto write = [&](qsizetype from, qsizetype to) {
        return forEachPiece(editor, from, to,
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
