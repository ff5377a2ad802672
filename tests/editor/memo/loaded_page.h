/// @file A page file loaded into a document window's text control, for tests.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "editor/memo/scintilla_memo.h"
#include "editor/page/page_codec.h"
#include "support/file_bytes.h"

namespace korvel::test {

/// A page file in a folder of its own, loaded into a text control with its
/// memo; saved() writes it back as the document window's Save does.
struct LoadedPage {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("page.htm"));
    MemoEditor editor;
    ScintillaMemo memo{editor};
    TextFormat format;

    /// The page of bytes, its lines cut as cut says.
    explicit LoadedPage(const QByteArray& bytes, const LineCut& cut = {}) {
        writeAll(path, bytes);
        editor.setLineCut(cut);
        format = loadPage(editor, path, true).format;
    }

    /// Saves the page, clears the modified flag and returns the file's bytes.
    QByteArray saved() {
        if (!savePage(editor, path, format).ok)
            return "<not saved>";
        memo.setModified(false);
        return readAll(path);
    }

    /// What saving writes, written to memory; the modified flag is cleared
    /// as saving clears it.
    QByteArray written() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PageWriter writer(buffer, format);
        if (!writePage(editor, writer))
            return "<not written>";
        memo.setModified(false);
        return buffer.data();
    }
};

/// A key pressed and released in a widget.
inline void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &down);
    QApplication::sendEvent(&widget, &up);
}

} // namespace korvel::test
