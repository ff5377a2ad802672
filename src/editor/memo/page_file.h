/// @file Moving a page between its file and a document window's text.
#pragma once

#include <QString>

#include "editor/memo/memo_editor.h"
#include "platform/text_file.h"

namespace korvel {

class PageWriter;

struct LoadResult {
    bool ok = false;
    TextFormat format;
    /// When not ok: "Cannot open file <path>" and the reason.
    QString errorText;
    /// When ok: the stamp of the file read.
    std::optional<FileStamp> stamp;
    /// When ok: whether lines too long to edit quickly are shown in pieces.
    bool longLinesInPieces = false;
};

/// Pages above these sizes in bytes open uncoloured and unwrapped: colouring
/// or wrapping them would hold up opening and typing.
constexpr qsizetype colourLimit = 4 << 20;
constexpr qsizetype wrapLimit = 1 << 20;

/// Replaces the editor's text by the file's, read as UTF-8 when the bytes
/// are valid UTF-8 and as Windows-1252 otherwise, its lines longer than the
/// editor's lineCut() in pieces. A coloured page gets room
/// for colours. Nothing is modified afterwards and nothing can be undone. A page that cannot be
/// read or held, or whose text in the window would pass limit bytes, leaves the editor's text
/// as it was.
LoadResult loadPage(MemoEditor& editor, const QString& path, bool coloured,
                    qsizetype limit = MemoEditor::maxLength);

/// Whether format's encoding can hold every character of the editor's text.
bool canStore(const MemoEditor& editor, const TextFormat& format);

/// Writes the editor's text through writer, every line break as the page had
/// it (see LineBreakMarks) and no soft break; false when the writer fails.
bool writePage(const MemoEditor& editor, PageWriter& writer);

/// Writes the editor's text to path in format (see writePage), keeping the
/// previous file as its ".BAK" backup (see saveWithBackup).
SaveResult savePage(const MemoEditor& editor, const QString& path, const TextFormat& format);

} // namespace korvel
