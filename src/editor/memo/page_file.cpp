#include "editor/memo/page_file.h"

#include <QFile>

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

// Loads the file in one encoding; false when its bytes are not in it.
bool loadAs(MemoEditor& editor, QFile& file, TextEncoding encoding, bool coloured,
            TextFormat& format) {
    if (!file.seek(0))
        return false;
    const qint64 size = file.size();
    // Room for the CR of each LF, so that the loader need not grow its
    // buffer, which copies it, for the usual page.
    const long room = long(size + size / 16 + 4096);
    auto* loader = reinterpret_cast<ILoader*>(editor.send(
        Sci::SCI_CREATELOADER, room,
        coloured ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE));
    if (!loader)
        return false;
    PageDecoder decoder(encoding);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    QByteArray text;
    auto hand = [&] { return loader->AddData(text.constData(), text.size()) == Sci::SC_STATUS_OK; };
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        text.clear();
        if (read < 0 ||
            (read > 0 && !(decoder.add(QByteArrayView(piece.constData(), read), text) && hand()))) {
            loader->Release();
            return false;
        }
        if (read == 0)
            break;
    }
    if (!decoder.finish(text) || !hand()) {
        loader->Release();
        return false;
    }
    editor.adoptDocument(loader->ConvertToDocument(), decoder.ascii(),
                         decoder.lineBreaks().oddBreaks());
    format = {encoding, decoder.byteOrderMark(), decoder.lineBreaks().usual()};
    return true;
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

LoadResult loadPage(MemoEditor& editor, const QString& path, bool coloured) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    LoadResult result;
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252})
        if (loadAs(editor, file, encoding, coloured, result.format)) {
            result.ok = true;
            break;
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
