/*
 * Checks the colours the memo ends up with under light, dark and tinted palettes, by asking
 * Scintilla for the text and paper of its styles and measuring their contrast. The application
 * palette is shared by all tests: each sets its own before making an editor, and cleanup puts the
 * light one back. faintStyles does the measuring for the readability checks, while the light
 * palette is also compared with the lexer's own colours.
 */
#include <QApplication>
#include <QPalette>
#include <QTest>
#include <Qsci/qscilexerhtml.h>

#include "editor/colours/page_colours.h"
#include "editor/memo/memo_editor.h"

using namespace korvel;

namespace {

using Sci = QsciScintillaBase;

// The constructor derives the remaining roles from window; the calls after it fix the roles given
// here for the active, inactive and disabled groups alike.
QPalette paletteOf(QColor window, QColor base, QColor text) {
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

const QPalette lightPalette = paletteOf(QColor(0xef, 0xef, 0xef), Qt::white, Qt::black);
const QPalette darkPalette =
    paletteOf(QColor(0x35, 0x35, 0x35), QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0));

// Scintilla keeps red in the lowest byte and blue in the third: 0x800000 becomes {0, 0, 128}, a
// dark blue.
Rgb fromScintilla(long colour) {
    return {int(colour & 0xff), int(colour >> 8 & 0xff), int(colour >> 16 & 0xff)};
}

Rgb rgbOf(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

/// The styles to be read: every one the HTML lexer names, the text beyond them and the line
/// numbers.
QList<int> stylesShown() {
    QList<int> styles{Sci::STYLE_DEFAULT, Sci::STYLE_LINENUMBER};
    const QsciLexerHTML lexer;
    // Style numbers have gaps, and the lexer describes an unused one with an empty string, so
    // asking for all of them finds those in use.
    for (int style = 0; style <= Sci::STYLE_MAX; ++style)
        if (!lexer.description(style).isEmpty())
            styles << style;
    return styles;
}

/// Each style whose text stands out from its paper less than it should, with its ratio.
QStringList faintStyles(const MemoEditor& editor) {
    // Made just for the names in the report; the colours come from the editor itself.
    const QsciLexerHTML lexer;
    QStringList faint;
    for (int style : stylesShown()) {
        const Rgb text = fromScintilla(editor.send(Sci::SCI_STYLEGETFORE, style));
        const Rgb paper = fromScintilla(editor.send(Sci::SCI_STYLEGETBACK, style));
        const double ratio = contrastRatio(text, paper);
        // A ratio equal to leastContrast passes. An empty list means that all styles can be read,
        // and comparing with one makes a failure print the styles at fault.
        if (ratio < leastContrast)
            faint << QStringLiteral("%1 %2: %3")
                         .arg(style)
                         .arg(lexer.description(style))
                         .arg(ratio, 0, 'f', 2);
    }
    return faint;
}

} // namespace

class TstMemoColours : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void everyStyleIsReadable_data();
    void everyStyleIsReadable();
    void lightPaletteKeepsTheDesignedColours();
    void paletteChangedAtRunTimeRecolours();
};

// Runs after each test and each data row, also after a failed one, so a dark palette does not leak
// into the next.
void TstMemoColours::cleanup() {
    QApplication::setPalette(lightPalette);
}

void TstMemoColours::everyStyleIsReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("light, HTML colours") << lightPalette << true;
    QTest::newRow("dark, HTML colours") << darkPalette << true;
    QTest::newRow("dark, without colours") << darkPalette << false;
    QTest::newRow("grey paper, HTML colours")
        << paletteOf(QColor(0x50, 0x50, 0x50), QColor(0x44, 0x44, 0x44), QColor(0xcc, 0xcc, 0xcc))
        << true;
    // The three channels of this paper differ, so mixing up red and blue would show, which the
    // grey papers and white cannot reveal.
    QTest::newRow("tinted light paper, HTML colours")
        << paletteOf(QColor(0xdd, 0xdd, 0xcc), QColor(0xf4, 0xec, 0xd8), QColor(0x30, 0x30, 0x30))
        << true;
}

void TstMemoColours::everyStyleIsReadable() {
    QFETCH(QPalette, palette);
    QFETCH(bool, coloured);
    QApplication::setPalette(palette);
    MemoEditor editor;
    editor.setColoured(coloured);
    QCOMPARE(faintStyles(editor), QStringList());
    const Rgb base = rgbOf(palette.color(QPalette::Base));
    // Contrast alone would also pass on a paper of the wrong colour, so the paper of style 0 must
    // be exactly the palette's base.
    QCOMPARE(fromScintilla(editor.send(Sci::SCI_STYLEGETBACK, 0)), base);
    // The caret stands out as the text does.
    QVERIFY(contrastRatio(fromScintilla(editor.send(Sci::SCI_GETCARETFORE)), base) >=
            leastContrast);
}

void TstMemoColours::lightPaletteKeepsTheDesignedColours() {
    QApplication::setPalette(lightPalette);
    MemoEditor editor;
    editor.setColoured(true);
    const QsciLexerHTML designed;
    int kept = 0;
    for (int style : stylesShown()) {
        // The default and line number styles are in the list whether or not the lexer names them;
        // without a name there is no design to compare with.
        if (designed.description(style).isEmpty())
            continue;
        const Rgb text = rgbOf(designed.defaultColor(style));
        const Rgb paper = rgbOf(designed.defaultPaper(style));
        QCOMPARE(fromScintilla(editor.send(Sci::SCI_STYLEGETBACK, style)), paper);
        // The paper has to match in each case, the text just where the design itself has enough
        // contrast. A fainter designed colour may differ here, as everyStyleIsReadable asks for
        // more contrast than it has.
        if (contrastRatio(text, paper) >= leastContrast) {
            QCOMPARE(fromScintilla(editor.send(Sci::SCI_STYLEGETFORE, style)), text);
            ++kept;
        }
    }
    // Keeps the test from passing with hardly any text colour compared, should most fall short of
    // the contrast.
    QVERIFY(kept > 50);
}

// Both editors exist before the palette changes, so they have to recolour themselves, with the
// lexer's colours and without.
void TstMemoColours::paletteChangedAtRunTimeRecolours() {
    QApplication::setPalette(lightPalette);
    MemoEditor coloured;
    coloured.setColoured(true);
    MemoEditor plain;
    plain.setColoured(false);
    QApplication::setPalette(darkPalette);
    // Widgets hear of the new palette from the event loop.
    for (MemoEditor* editor : {&coloured, &plain}) {
        QTRY_COMPARE(fromScintilla(editor->send(Sci::SCI_STYLEGETBACK, 0)),
                     (Rgb{0x20, 0x20, 0x20}));
        // Not retried: once style 0 has the new paper, the other styles must have followed in the
        // same go.
        QCOMPARE(faintStyles(*editor), QStringList());
    }
    // A page coloured on a dark desktop and shown without colours on a light one.
    coloured.setColoured(false);
    QApplication::setPalette(lightPalette);
    QTRY_COMPARE(fromScintilla(coloured.send(Sci::SCI_STYLEGETBACK, 0)), (Rgb{255, 255, 255}));
    QCOMPARE(faintStyles(coloured), QStringList());
    coloured.setColoured(true);
    // Compared without waiting, so setColoured has to apply the light palette's colours at once,
    // with nothing left over from the dark one.
    QCOMPARE(fromScintilla(coloured.send(Sci::SCI_STYLEGETFORE, QsciLexerHTML::Tag)),
             (Rgb{0, 0, 0x80}));
    QCOMPARE(fromScintilla(coloured.send(Sci::SCI_STYLEGETBACK, QsciLexerHTML::Tag)),
             (Rgb{255, 255, 255}));
}

QTEST_MAIN(TstMemoColours)
#include "tst_memo_colours.moc"
