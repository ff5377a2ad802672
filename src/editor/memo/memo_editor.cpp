#include "editor/memo/memo_editor.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerhtml.h>

#include <algorithm>
#include <cmath>

#include "common/memo/memo.h"
#include "editor/memo/memo_accessible.h"
#include "editor/page/page_codec.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

constexpr long utf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;

bool allAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

} // namespace

MemoEditor::MemoEditor(QWidget* parent) : QsciScintilla(parent), lexer_(new QsciLexerHTML(this)) {
    installMemoAccessibility();
    const long document = send(Sci::SCI_CREATEDOCUMENT, 0, Sci::SC_DOCUMENTOPTION_TEXT_LARGE);
    send(Sci::SCI_SETDOCPOINTER, 0, document);
    send(Sci::SCI_RELEASEDOCUMENT, 0, document);
    setUtf8(true);
    setEolMode(EolWindows);
    send(Sci::SCI_SETPASTECONVERTENDINGS, 1);
    send(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    // Annotations shown make wrapping lay out every line when a page loads.
    send(Sci::SCI_ANNOTATIONSETVISIBLE, Sci::ANNOTATION_HIDDEN);
    // The window system already buffers what is drawn, and text is measured
    // fast enough to keep no measured runs between paints: a cache that
    // costs a window of a small page more memory than the page.
    send(Sci::SCI_SETBUFFEREDDRAW, 0);
    send(Sci::SCI_SETPOSITIONCACHE, 0);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    send(Sci::SCI_SETMARGINLEFT, 0, 3);
    send(Sci::SCI_SETMARGINRIGHT, 0, 3);
    send(Sci::SCI_SETSCROLLWIDTH, 1);
    send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);

    connect(this, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                // Before beforeChange: the announcer converts positions, which
                // settles the change before this one, and this one must not be.
                // The signal narrows positions to int; below 4 GB their 32
                // bits are exact.
                announcer_.beforeChange(quint32(position), type, quint32(length));
                beforeChange(quint32(position), type, quint32(length));
            });
    connect(this, &Sci::SCN_UPDATEUI, this, [this] { announcer_.updated(); });
    connect(this, &Sci::SCN_SAVEPOINTLEFT, this, [this] { noteModified(true); });
    connect(this, &Sci::SCN_SAVEPOINTREACHED, this, [this] { noteModified(false); });
    applyColours();
}

void MemoEditor::beforeChange(qsizetype position, int type, qsizetype length) {
    settle();
    const Replay replay = (type & Sci::SC_PERFORMED_UNDO)   ? Replay::Undo
                          : (type & Sci::SC_PERFORMED_REDO) ? Replay::Redo
                                                            : Replay::None;
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        inserted_ = Insertion{position, length, send(Sci::SCI_LINEFROMPOSITION, position),
                              send(Sci::SCI_GETLINECOUNT), replay};
        soft_.inserting(position, length);
        ++insertions_;
    } else if (type & Sci::SC_MOD_BEFOREDELETE) {
        marks_.deleting(send(Sci::SCI_LINEFROMPOSITION, position),
                        send(Sci::SCI_LINEFROMPOSITION, position + length), replay);
        soft_.deleting(position, length);
    } else {
        return;
    }
    noteModified(true);
}

void MemoEditor::noteModified(bool modified) {
    if (modified == modified_)
        return;
    modified_ = modified;
    emit textModifiedChanged(modified);
}

void MemoEditor::settle() const {
    if (!inserted_)
        return;
    const Insertion inserted = *inserted_;
    inserted_.reset();
    const qsizetype end = std::min(inserted.position + inserted.length, length());
    const QByteArrayView added = bytes(inserted.position, end);
    if (ascii_ && !allAscii(added))
        ascii_ = false;
    // Every line break of the text is CR LF: an LF without its CR is a soft
    // break, one the insertion brought or one undo brings back.
    std::vector<qsizetype> soft;
    for (qsizetype at = added.indexOf('\n'); at >= 0; at = added.indexOf('\n', at + 1)) {
        const char before = at > 0 ? added[at - 1]
                            : inserted.position > 0
                                ? char(send(Sci::SCI_GETCHARAT, inserted.position - 1))
                                : '\0';
        if (before != '\r')
            soft.push_back(inserted.position + at);
    }
    soft_.inserted(soft);
    marks_.inserted(inserted.line, send(Sci::SCI_GETLINECOUNT) - inserted.lines, inserted.replay);
}

std::optional<OddBreak> MemoEditor::nextOddBreak(qsizetype line) const {
    settle();
    return marks_.next(line);
}

void MemoEditor::adoptDocument(void* document, bool ascii, std::vector<OddBreak> odd,
                               std::vector<qsizetype> soft) {
    send(Sci::SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(document));
    send(Sci::SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(document));
    // Code page and line-break mode belong to the document; the loader's
    // document also collects no undo steps.
    send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_EMPTYUNDOBUFFER);
    send(Sci::SCI_SETSAVEPOINT);
    inserted_.reset();
    announcer_.forget();
    ascii_ = ascii;
    utf16Index_ = false;
    marks_.mark(std::move(odd));
    soft_.reset(std::move(soft));
    noteModified(false);
}

qsizetype MemoEditor::length() const {
    return send(Sci::SCI_GETLENGTH);
}

QByteArrayView MemoEditor::bytes(qsizetype from, qsizetype to) const {
    if (to <= from)
        return {};
    const auto* data =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, from, to - from));
    return QByteArrayView(data, to - from);
}

std::array<QByteArrayView, 2> MemoEditor::pieces() const {
    const qsizetype gap = send(Sci::SCI_GETGAPPOSITION);
    return {bytes(0, gap), bytes(gap, length())};
}

bool MemoEditor::forEachPiece(qsizetype from, qsizetype to, qsizetype most,
                              const std::function<bool(QByteArrayView)>& fn) const {
    settle();
    const auto [first, second] = pieces();
    const qsizetype gap = first.size();
    const std::vector<qsizetype>& soft = soft_.positions();
    auto next = std::lower_bound(soft.begin(), soft.end(), from);
    to = std::min(to, length());
    while (from < to) {
        qsizetype end = std::min(to, from + most);
        if (from < gap && end > gap)
            end = gap;
        if (next != soft.end() && *next < end)
            end = *next;
        if (end > from && !fn(from < gap ? first.sliced(from, end - from)
                                         : second.sliced(from - gap, end - from)))
            return false;
        from = end;
        if (next != soft.end() && *next == from) {
            ++from;
            ++next;
        }
    }
    return true;
}

QString MemoEditor::text(qsizetype from, qsizetype to) const {
    QString text;
    forEachPiece(from, to, maxLength, [&](QByteArrayView piece) {
        text += windowText(piece);
        return true;
    });
    return text;
}

QByteArray MemoEditor::copyBytes(qsizetype from, qsizetype to) const {
    settle();
    const auto [first, second] = pieces();
    const qsizetype gap = first.size();
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    QByteArray copy;
    copy.reserve(to - from);
    if (from < gap)
        copy.append(first.sliced(from, std::min(to, gap) - from));
    if (to > gap) {
        const qsizetype start = std::max(from, gap);
        copy.append(second.sliced(start - gap, to - start));
    }
    return copy;
}

void MemoEditor::replaceTarget(QByteArray bytes) {
    settle();
    long from = send(Sci::SCI_GETTARGETSTART);
    long to = send(Sci::SCI_GETTARGETEND);
    // A soft break that would end up beside a line break or at an end of the
    // text would show as an empty line: the replacement takes it.
    auto endsLine = [&](long at) {
        return at == length() || send(Sci::SCI_GETCHARAT, at) == '\r' || soft_.at(at);
    };
    auto startsLine = [&](long at) { return at == 0 || send(Sci::SCI_GETCHARAT, at - 1) == '\n'; };
    if (from > 0 && soft_.at(from - 1) &&
        (bytes.startsWith('\r') || (bytes.isEmpty() && endsLine(to))))
        --from;
    else if (soft_.at(to) && (bytes.endsWith('\n') || (bytes.isEmpty() && startsLine(from))))
        ++to;
    send(Sci::SCI_SETTARGETRANGE, from, to);
    const long head = from - send(Sci::SCI_POSITIONFROMLINE, send(Sci::SCI_LINEFROMPOSITION, from));
    const long tail = send(Sci::SCI_GETLINEENDPOSITION, send(Sci::SCI_LINEFROMPOSITION, to)) - to;
    bytes = withSoftBreaks(std::move(bytes), cut_, head, tail);
    SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void MemoEditor::cutLongLines(qsizetype from, qsizetype to) {
    long last = send(Sci::SCI_LINEFROMPOSITION, to);
    for (long line = send(Sci::SCI_LINEFROMPOSITION, from); line <= last; ++line) {
        const long start = send(Sci::SCI_POSITIONFROMLINE, line);
        const long end = send(Sci::SCI_GETLINEENDPOSITION, line);
        if (end - start <= cut_.longest)
            continue;
        const QByteArray cut = withSoftBreaks(bytes(start, end).toByteArray(), cut_);
        send(Sci::SCI_SETTARGETRANGE, start, end);
        SendScintilla(Sci::SCI_REPLACETARGET, cut.size(), cut.constData());
        const long pieces = long(cut.count('\n'));
        line += pieces;
        last += pieces;
    }
}

void MemoEditor::useUtf16Index() const {
    if (utf16Index_)
        return;
    send(Sci::SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
    utf16Index_ = true;
}

qsizetype MemoEditor::componentUtf16(qsizetype byte) const {
    if (ascii_)
        return byte;
    useUtf16Index();
    const long line = send(Sci::SCI_LINEFROMPOSITION, byte);
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    return send(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16Index) +
           send(Sci::SCI_COUNTCODEUNITS, start, byte);
}

qsizetype MemoEditor::componentByte(qsizetype utf16) const {
    const qsizetype end = length();
    if (ascii_)
        return std::clamp<qsizetype>(utf16, 0, end);
    if (utf16 >= componentUtf16(end))
        return end;
    if (utf16 <= 0)
        return 0;
    const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, utf16, utf16Index);
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    return afterCodeUnits(start, utf16 - send(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16Index));
}

qsizetype MemoEditor::utf16Position(qsizetype byte) const {
    settle();
    byte = std::clamp<qsizetype>(byte, 0, length());
    return componentUtf16(byte) - soft_.before(byte);
}

qsizetype MemoEditor::bytePosition(qsizetype utf16, bool after) const {
    settle();
    // The soft breaks before the place: those whose position in the text,
    // the component's less the soft breaks before them, comes before it.
    const std::vector<qsizetype>& soft = soft_.positions();
    qsizetype low = 0;
    qsizetype high = qsizetype(soft.size());
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        const qsizetype at = componentUtf16(soft[std::size_t(middle)]) - middle;
        if (at < utf16 || (after && at == utf16))
            low = middle + 1;
        else
            high = middle;
    }
    return componentByte(utf16 + low);
}

qsizetype MemoEditor::afterCodeUnits(qsizetype from, qsizetype units) const {
    const auto [first, second] = pieces();
    const qsizetype gap = first.size();
    const qsizetype end = gap + second.size();
    qsizetype at = from;
    while (units > 0 && at < end) {
        const auto lead = (unsigned char)(at < gap ? first[at] : second[at - gap]);
        const int width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int codeUnits = width == 4 ? 2 : 1;
        if (codeUnits > units)
            break;
        units -= codeUnits;
        at += width;
    }
    return std::min(at, end);
}

void MemoEditor::setTextModified(bool modified) {
    if (!modified)
        send(Sci::SCI_SETSAVEPOINT);
    noteModified(modified);
}

void MemoEditor::giveUpKeys(const QList<QKeySequence>& keys) {
    QList<int> taken;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            taken << key[0].toCombined();
    for (QsciCommand* command : standardCommands()->commands()) {
        if (taken.contains(command->key()))
            command->setKey(0);
        if (taken.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

void MemoEditor::setWrapped(bool wrap) {
    setWrapMode(wrap ? WrapWord : WrapNone);
    // Changing the wrap mode makes the component keep the layout of every
    // line, which costs more memory than the page itself (the lines on
    // screen are enough to type fast), and resets the scroll bars to "as
    // needed": a vertical bar always, a horizontal one while lines are not
    // wrapped.
    send(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
    send(Sci::SCI_SETHSCROLLBAR, wrap ? 0 : 1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

bool MemoEditor::isWrapped() const {
    return wrapMode() != WrapNone;
}

bool MemoEditor::setColoured(bool coloured) {
    if (!coloured) {
        setLexer(nullptr);
        applyColours();
        applyFont();
        return true;
    }
    if (send(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE)
        return false;
    setLexer(lexer_);
    applyColours();
    applyFont();
    return true;
}

bool MemoEditor::isColoured() const {
    return lexer() != nullptr;
}

void MemoEditor::setTextFont(const QFont& font) {
    font_ = font;
    applyFont();
}

void MemoEditor::applyFont() {
    // The component gives the widget the font only while it has no lexer.
    QWidget::setFont(font_);
    // Every style takes the font, coloured or not: the lexer gives fonts only
    // to the styles it names, and taking the lexer away resets every style
    // but the first, while the page keeps the styles it was coloured with.
    const QByteArray family = font_.family().toUtf8();
    for (int style = 0; style <= Sci::STYLE_MAX; ++style) {
        SendScintilla(Sci::SCI_STYLESETFONT, style, family.constData());
        send(Sci::SCI_STYLESETSIZEFRACTIONAL, style,
             std::lround(font_.pointSizeF() * int(Sci::SC_FONT_SIZE_MULTIPLIER)));
        // A negative weight is a Qt weight to the component.
        send(Sci::SCI_STYLESETWEIGHT, style, -font_.weight());
        send(Sci::SCI_STYLESETITALIC, style, font_.italic());
    }
    // A tab stop every two and a half average characters, in the whole
    // spaces the component measures tabs in.
    const QFontMetrics metrics(font_);
    const int space = std::max(1, metrics.horizontalAdvance(u' '));
    setTabWidth(std::max(1, int(std::lround(metrics.averageCharWidth() * 2.5 / space))));
}

void MemoEditor::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    constexpr auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (text.size() >= 2 && text.front().isHighSurrogate() && !(event->modifiers() & commands) &&
        QChar::isPrint(text.toUcs4().front())) {
        // Typed as an input method commits it, which the component takes a
        // character at a time, whatever its size.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        inputMethodEvent(&commit);
        event->accept();
        return;
    }
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | commands);
    if (const QsciCommand* command = standardCommands()->boundTo(event->key() | int(modifiers))) {
        if (command->command() == QsciCommand::Paste) {
            paste();
            event->accept();
            return;
        }
        stepOverSoftBreaks(command->command());
    }
    QsciScintilla::keyPressEvent(event);
}

void MemoEditor::stepOverSoftBreaks(int command) {
    if (soft_.empty() || send(Sci::SCI_GETSELECTIONS) != 1 || !send(Sci::SCI_GETSELECTIONEMPTY))
        return;
    settle();
    long caret = send(Sci::SCI_GETCURRENTPOS);
    switch (command) {
    case QsciCommand::DeleteBack:
    case QsciCommand::DeleteBackNotLine:
    case QsciCommand::DeleteWordLeft:
        while (caret > 0 && soft_.at(caret - 1))
            --caret;
        send(Sci::SCI_SETEMPTYSELECTION, caret);
        break;
    case QsciCommand::Delete:
    case QsciCommand::DeleteWordRight:
    case QsciCommand::DeleteWordRightEnd:
        while (soft_.at(caret))
            ++caret;
        send(Sci::SCI_SETEMPTYSELECTION, caret);
        break;
    case QsciCommand::Newline:
        // The line break takes the soft break's place.
        if (soft_.at(caret))
            send(Sci::SCI_SETSEL, caret, caret + 1);
        else if (caret > 0 && soft_.at(caret - 1))
            send(Sci::SCI_SETSEL, caret - 1, caret);
        break;
    default:
        break;
    }
}

void MemoEditor::paste() {
    const QMimeData* source = QGuiApplication::clipboard()->mimeData();
    if (!source || !canInsertFromMimeData(source))
        return;
    bool rectangular = false;
    const QByteArray text = fromMimeData(source, rectangular);
    if (rectangular || send(Sci::SCI_GETSELECTIONS) != 1 || send(Sci::SCI_SELECTIONISRECTANGLE)) {
        QsciScintilla::paste();
        return;
    }
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_TARGETFROMSELECTION);
    replaceTarget(withCrLf(QString::fromUtf8(text)).toUtf8());
    send(Sci::SCI_SETEMPTYSELECTION, send(Sci::SCI_GETTARGETEND));
    send(Sci::SCI_ENDUNDOACTION);
    send(Sci::SCI_SCROLLCARET);
}

QMimeData* MemoEditor::toMimeData(const QByteArray& text, bool rectangular) const {
    return QsciScintilla::toMimeData(withoutSoftBreaks(text), rectangular);
}

void MemoEditor::dropEvent(QDropEvent* event) {
    const quint64 insertions = insertions_;
    send(Sci::SCI_BEGINUNDOACTION);
    QsciScintilla::dropEvent(event);
    if (insertions_ != insertions) {
        // The dropped text is selected; it stays so.
        const qsizetype anchor = utf16Position(send(Sci::SCI_GETANCHOR));
        const qsizetype caret = utf16Position(send(Sci::SCI_GETCURRENTPOS));
        cutLongLines(send(Sci::SCI_GETSELECTIONSTART), send(Sci::SCI_GETSELECTIONEND));
        send(Sci::SCI_SETSEL, bytePosition(anchor, anchor < caret),
             bytePosition(caret, caret < anchor));
    }
    send(Sci::SCI_ENDUNDOACTION);
}

qsizetype MemoEditor::characterStart(qsizetype byte) const {
    while (byte > 0 && (send(Sci::SCI_GETCHARAT, byte) & 0xC0) == 0x80)
        --byte;
    return byte;
}

QVariant MemoEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The component answers with the whole paragraph around the caret and
    // positions in bytes. Input methods get the caret's line in UTF-16, as
    // far as a few thousand bytes either side: input methods look at a few
    // words, and a minified page is one line of many megabytes, asked for on
    // every key.
    constexpr long reach = 4096;
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    const long line = send(Sci::SCI_LINEFROMPOSITION, caret);
    const long start =
        characterStart(std::max(send(Sci::SCI_POSITIONFROMLINE, line), caret - reach));
    const long end =
        characterStart(std::min(send(Sci::SCI_GETLINEENDPOSITION, line), caret + reach));
    auto text = [&](long from, long to) {
        return windowText(bytes(std::clamp(from, start, end), std::clamp(to, start, end)));
    };
    switch (query) {
    case Qt::ImSurroundingText:
        return text(start, end);
    case Qt::ImTextBeforeCursor:
        return text(start, caret);
    case Qt::ImTextAfterCursor:
        return text(caret, end);
    case Qt::ImCursorPosition:
        return int(text(start, caret).size());
    case Qt::ImAnchorPosition:
        return int(text(start, send(Sci::SCI_GETANCHOR)).size());
    case Qt::ImCurrentSelection:
        return text(send(Sci::SCI_GETSELECTIONSTART), send(Sci::SCI_GETSELECTIONEND));
    default:
        return QsciScintilla::inputMethodQuery(query);
    }
}

} // namespace korvel
