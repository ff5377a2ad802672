#include "editor/assist/page_margins.h"

#include <algorithm>

#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

constexpr int numberMargin = 0;
constexpr int foldMargin = 2;

} // namespace

PageMargins::PageMargins(MemoEditor& editor) : QObject(&editor), editor_(editor) {
    editor_.send(Sci::SCI_SETMARGINTYPEN, numberMargin, Sci::SC_MARGIN_NUMBER);
    // A line count of more digits widens the margin as the page grows.
    connect(&editor_, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (lineNumbers_ && (updated & Sci::SC_UPDATE_CONTENT))
            fitLineNumbers();
    });
}

void PageMargins::setLineNumbers(bool on) {
    lineNumbers_ = on;
    digits_ = 0;
    if (on)
        fitLineNumbers();
    else
        editor_.send(Sci::SCI_SETMARGINWIDTHN, numberMargin, 0);
}

void PageMargins::fitLineNumbers() {
    int digits = 2;
    for (long lines = editor_.send(Sci::SCI_GETLINECOUNT); lines >= 100; lines /= 10)
        ++digits;
    if (digits == digits_)
        return;
    digits_ = digits;
    const QByteArray nines(digits, '9');
    const long width =
        editor_.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, nines.constData());
    editor_.send(Sci::SCI_SETMARGINWIDTHN, numberMargin, width + 8);
}

void PageMargins::setFolding(bool on) {
    folding_ = on;
    refresh();
}

void PageMargins::refresh() {
    digits_ = 0;
    if (lineNumbers_)
        fitLineNumbers();
    const bool folds = folding_ && editor_.isColoured();
    // The lexer keeps its properties with the document: every page and every change of colours
    // needs them again.
    if (editor_.isColoured()) {
        editor_.SendScintilla(Sci::SCI_SETPROPERTY, "fold", folds ? "1" : "0");
        editor_.SendScintilla(Sci::SCI_SETPROPERTY, "fold.html", folds ? "1" : "0");
    }
    foldsShown_ = folds;
    if (!folds)
        editor_.send(Sci::SCI_FOLDALL, Sci::SC_FOLDACTION_EXPAND);
    // The toolkit's folding asks to hear of every change of a fold, after the change; the
    // component folds on its own instead, and the memo keeps hearing of changes only before them.
    const long heard = editor_.send(Sci::SCI_GETMODEVENTMASK);
    editor_.setFolding(folds ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle,
                       foldMargin);
    editor_.colourMargins();
    editor_.send(Sci::SCI_SETMODEVENTMASK, heard);
    editor_.send(Sci::SCI_SETAUTOMATICFOLD, Sci::SC_AUTOMATICFOLD_SHOW |
                                                Sci::SC_AUTOMATICFOLD_CLICK |
                                                Sci::SC_AUTOMATICFOLD_CHANGE);
}

} // namespace korvel
