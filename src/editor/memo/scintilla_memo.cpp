#include "editor/memo/scintilla_memo.h"

#include <algorithm>

#include "editor/memo/memo_editor.h"
#include "editor/page/page_codec.h"

namespace korvel {

namespace {
using Sci = QsciScintillaBase;
}

ScintillaMemo::ScintillaMemo(MemoEditor& editor) : editor_(editor) {}

QString ScintillaMemo::text() const {
    const auto [first, second] = editor_.pieces();
    return windowText(first, second);
}

qsizetype ScintillaMemo::textLength() const {
    return editor_.utf16Position(editor_.length());
}

qsizetype ScintillaMemo::bytePosition(qsizetype position) const {
    const qsizetype at = editor_.bytePosition(position);
    if (at > 0 && editor_.send(Sci::SCI_GETCHARAT, at - 1) == '\r' &&
        editor_.send(Sci::SCI_GETCHARAT, at) == '\n')
        return at - 1;
    return at;
}

QString ScintillaMemo::textRange(qsizetype start, qsizetype length) const {
    return windowText(
        editor_.bytes(bytePosition(start), bytePosition(start + std::max<qsizetype>(length, 0))));
}

void ScintillaMemo::setText(const QString& text) {
    MemoEdit edit(*this);
    editor_.send(Sci::SCI_SELECTALL);
    replaceSelection(text);
    setCaret(0);
}

qsizetype ScintillaMemo::selStart() const {
    return editor_.utf16Position(editor_.send(Sci::SCI_GETSELECTIONSTART));
}

qsizetype ScintillaMemo::selLength() const {
    return editor_.utf16Position(editor_.send(Sci::SCI_GETSELECTIONEND)) - selStart();
}

void ScintillaMemo::setSelection(qsizetype start, qsizetype length) {
    const qsizetype from = bytePosition(start);
    const qsizetype to = std::max(from, bytePosition(start + std::max<qsizetype>(length, 0)));
    editor_.send(Sci::SCI_SETSEL, from, to);
}

QString ScintillaMemo::selectedText() const {
    return windowText(editor_.bytes(editor_.send(Sci::SCI_GETSELECTIONSTART),
                                    editor_.send(Sci::SCI_GETSELECTIONEND)));
}

void ScintillaMemo::replaceSelection(const QString& text) {
    const QByteArray bytes = withCrLf(text).toUtf8();
    editor_.send(Sci::SCI_TARGETFROMSELECTION);
    editor_.SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    const long end = editor_.send(Sci::SCI_GETTARGETEND);
    editor_.send(Sci::SCI_SETSEL, end, end);
}

void ScintillaMemo::replaceRange(qsizetype start, qsizetype length, const QString& text) {
    const QByteArray bytes = withCrLf(text).toUtf8();
    const qsizetype from = bytePosition(start);
    const qsizetype to = std::max(from, bytePosition(start + std::max<qsizetype>(length, 0)));
    editor_.send(Sci::SCI_SETTARGETRANGE, from, to);
    editor_.SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    // Unlike SCI_SETSEL, this leaves the view alone: no line is laid out to show the caret.
    editor_.send(Sci::SCI_SETEMPTYSELECTION, editor_.send(Sci::SCI_GETTARGETEND));
}

bool ScintillaMemo::isModified() const {
    return editor_.isTextModified();
}

void ScintillaMemo::setModified(bool modified) {
    editor_.setTextModified(modified);
}

void ScintillaMemo::beginEdit() {
    if (depth_++ == 0)
        editor_.send(Sci::SCI_BEGINUNDOACTION);
}

void ScintillaMemo::endEdit() {
    if (depth_ > 0 && --depth_ == 0)
        editor_.send(Sci::SCI_ENDUNDOACTION);
}

} // namespace korvel
