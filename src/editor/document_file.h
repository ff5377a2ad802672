/// @file Moving a page between its file and the text document a window shows.
#pragma once

#include <QString>

#include "platform/text_file.h"

class QTextDocument;

namespace korvel {

struct LoadResult {
    bool ok = false;
    TextFormat format;
};

/// Replaces the document's text by the file's, decoded in the format the
/// bytes show (see detectFormat). Not undoable; the modified flag is cleared.
LoadResult loadDocument(QTextDocument& document, const QString& path);

/// Whether format's encoding can hold every character of the document.
bool canStore(const QTextDocument& document, const TextFormat& format);

/// Writes the document to path in format, keeping the previous file as its
/// ".BAK" backup (see saveWithBackup).
SaveResult saveDocument(const QTextDocument& document, const QString& path,
                        const TextFormat& format);

} // namespace korvel
