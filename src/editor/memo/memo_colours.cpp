// The colours of the memo: its styles, margins, caret and selection, as the desktop's palette
// asks for light or dark.
#include <QEvent>
#include <QPalette>
#include <Qsci/qscilexerhtml.h>

#include <utility>
#include <vector>

#include "editor/colours/page_colours.h"
#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

Rgb rgbOf(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

QColor colourOf(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

long scintillaColour(Rgb rgb) {
    return rgb.red | rgb.green << 8 | rgb.blue << 16;
}

/// Every style the HTML lexer names, as it colours it: its own text and paper where it has
/// them. Two lexers with different default colours tell which of them follow the palette.
const std::vector<std::pair<int, DesignedStyle>>& designedHtmlStyles() {
    static const std::vector<std::pair<int, DesignedStyle>> styles = [] {
        QsciLexerHTML one;
        QsciLexerHTML other;
        for (auto [lexer, probe] : {std::pair{&one, QColor(1, 2, 3)}, {&other, QColor(4, 5, 6)}}) {
            lexer->setDefaultColor(probe);
            lexer->setDefaultPaper(probe);
        }
        std::vector<std::pair<int, DesignedStyle>> found;
        for (int style = 0; style <= Sci::STYLE_MAX; ++style) {
            if (one.description(style).isEmpty())
                continue;
            DesignedStyle designed;
            if (one.defaultColor(style) == other.defaultColor(style))
                designed.text = rgbOf(one.defaultColor(style));
            if (one.defaultPaper(style) == other.defaultPaper(style))
                designed.paper = rgbOf(one.defaultPaper(style));
            found.emplace_back(style, designed);
        }
        return found;
    }();
    return styles;
}

} // namespace

void MemoEditor::applyColours() {
    const QPalette& colours = palette();
    const PaletteColours page{rgbOf(colours.color(QPalette::Text)),
                              rgbOf(colours.color(QPalette::Base))};
    const Rgb text = readableOn(page.text, page.paper);
    lexer_->setDefaultColor(colourOf(text));
    lexer_->setDefaultPaper(colourOf(page.paper));
    // The lexer hands its colours on while it colours the page, and again when it starts to.
    for (const auto& [style, designed] : designedHtmlStyles()) {
        const ShownStyle shown = shownStyle(designed, page);
        lexer_->setColor(colourOf(shown.text), style);
        lexer_->setPaper(colourOf(shown.paper), style);
    }
    // Without the lexer every style is the plain text of the palette: the page keeps the
    // styles it was coloured with.
    for (int style = 0; style <= Sci::STYLE_MAX; ++style) {
        if (isColoured() && style != Sci::STYLE_DEFAULT)
            continue;
        send(Sci::SCI_STYLESETFORE, style, scintillaColour(text));
        send(Sci::SCI_STYLESETBACK, style, scintillaColour(page.paper));
    }
    setCaretForegroundColor(colourOf(text));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    colourMargins();
}

void MemoEditor::colourMargins() {
    const QPalette& colours = palette();
    const QColor back = colours.color(QPalette::Window);
    const QColor fore =
        colourOf(readableOn(rgbOf(colours.color(QPalette::WindowText)), rgbOf(back)));
    setMarginsBackgroundColor(back);
    setMarginsForegroundColor(fore);
    setFoldMarginColors(back, back);
    // A fold box is filled with the marker's foreground; its outline, its sign and the lines
    // between boxes take the marker's background. (The toolkit's own calls reach only the
    // markers it was asked to define.)
    for (int marker = Sci::SC_MARKNUM_FOLDEREND; marker <= int(Sci::SC_MARKNUM_FOLDEROPEN);
         ++marker) {
        send(Sci::SCI_MARKERSETFORE, marker, scintillaColour(rgbOf(back)));
        send(Sci::SCI_MARKERSETBACK, marker, scintillaColour(rgbOf(fore)));
    }
}

void MemoEditor::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
}

} // namespace korvel
