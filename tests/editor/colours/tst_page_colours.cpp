/*
 * Checks how a style's colours are adapted to the palette so that text stays readable.
 * contrastRatio() is first tested against known values, because the later tests use it as their
 * measure. shownStyle() is then run with a light and a dark palette: the light one keeps colours
 * that already read well, the dark one gives light text on dark paper. Last, readableOn() is tried
 * on every pairing in a list of colours. Exact shades are mostly left open; contrast and hue are
 * what must hold.
 */
#include <QTest>

#include "editor/colours/page_colours.h"

using namespace korvel;

// Lets an Rgb travel through the test tables, where values are stored as QVariant.
Q_DECLARE_METATYPE(korvel::Rgb)

namespace {

constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};
const PaletteColours light{black, white};
// Text first, then paper: light grey on near black.
const PaletteColours dark{{224, 224, 224}, {32, 32, 32}};

/// Which channel is the largest, and which the smallest: what stays of a hue.
std::pair<int, int> channelOrder(Rgb colour) {
    // Ties go to the first channel, as max_element and min_element both return the first match.
    // Teal {0, 128, 128} gives {1, 0}, and any grey gives {0, 0}.
    const int channels[] = {colour.red, colour.green, colour.blue};
    const auto top = std::max_element(std::begin(channels), std::end(channels));
    const auto bottom = std::min_element(std::begin(channels), std::end(channels));
    return {int(top - channels), int(bottom - channels)};
}

} // namespace

class TstPageColours : public QObject {
    Q_OBJECT
private slots:
    void contrastIsWcags_data();
    void contrastIsWcags();
    void lightPaletteKeepsTheDesignedColours_data();
    void lightPaletteKeepsTheDesignedColours();
    void darkPaletteShowsTheDarkSet_data();
    void darkPaletteShowsTheDarkSet();
    void readableOnReachesTheRatio();
};

void TstPageColours::contrastIsWcags_data() {
    QTest::addColumn<Rgb>("a");
    QTest::addColumn<Rgb>("b");
    QTest::addColumn<double>("ratio");
    // The two extremes appear both ways round, since the ratio must not depend on which colour is
    // the text: 1.05 / 0.05 = 21 either way.
    QTest::newRow("black on white") << black << white << 21.0;
    QTest::newRow("white on black") << white << black << 21.0;
    QTest::newRow("the same") << Rgb{90, 20, 200} << Rgb{90, 20, 200} << 1.0;
    // Two neighbouring greys, one just above and one just below 4.5:1. A small error in the
    // luminance formula would show here first.
    QTest::newRow("#767676 on white") << Rgb{0x76, 0x76, 0x76} << white << 4.54;
    QTest::newRow("#777777 on white") << Rgb{0x77, 0x77, 0x77} << white << 4.48;
    QTest::newRow("red on white") << Rgb{255, 0, 0} << white << 4.0;
    QTest::newRow("teal on #202020") << Rgb{0, 0x80, 0x80} << Rgb{0x20, 0x20, 0x20} << 3.41;
}

void TstPageColours::contrastIsWcags() {
    QFETCH(Rgb, a);
    QFETCH(Rgb, b);
    QFETCH(double, ratio);
    // The table holds two decimals, so the ratio is rounded the same way before comparing; 4.478
    // becomes 4.48.
    QCOMPARE(std::round(contrastRatio(a, b) * 100) / 100, ratio);
}

void TstPageColours::lightPaletteKeepsTheDesignedColours_data() {
    QTest::addColumn<Rgb>("text");
    QTest::addColumn<Rgb>("paper");
    // True when the text colour must come back unchanged, false when it is too faint for its paper
    // and has to be darkened.
    QTest::addColumn<bool>("kept");
    QTest::newRow("tag") << Rgb{0, 0, 0x80} << white << true;
    QTest::newRow("attribute") << Rgb{0, 0x80, 0x80} << white << true;
    QTest::newRow("JavaScript keyword on its tint")
        << Rgb{0, 0, 0x7f} << Rgb{0xf0, 0xf0, 0xff} << true;
    QTest::newRow("unknown tag, 4.0:1") << Rgb{255, 0, 0} << white << false;
    QTest::newRow("comment, 4.2:1") << Rgb{0x80, 0x80, 0} << white << false;
    QTest::newRow("unquoted value on its tint, 2.8:1")
        << Rgb{255, 0, 255} << Rgb{0xff, 0xef, 0xff} << false;
}

void TstPageColours::lightPaletteKeepsTheDesignedColours() {
    QFETCH(Rgb, text);
    QFETCH(Rgb, paper);
    QFETCH(bool, kept);
    const ShownStyle shown = shownStyle({text, paper}, light);
    // On the light palette the style's own paper is never touched; only the text gives way.
    QCOMPARE(shown.paper, paper);
    QCOMPARE(shown.text == text, kept);
    QVERIFY(contrastRatio(shown.text, shown.paper) >= leastContrast);
    // A colour made darker stays the colour it was, and no darker than it needs.
    QCOMPARE(channelOrder(shown.text), channelOrder(text));
    // A changed colour may pass the limit by less than 0.2. Kept colours are exempt, since navy on
    // white is far above it anyway.
    QVERIFY(kept || contrastRatio(shown.text, shown.paper) < leastContrast + 0.2);
    // The palette's own text and paper where the style has none.
    QCOMPARE(shownStyle({}, light), (ShownStyle{black, white}));
}

void TstPageColours::darkPaletteShowsTheDarkSet_data() {
    QTest::addColumn<Rgb>("text");
    // Whether the style brings a paper of its own. Without one it takes the palette's.
    QTest::addColumn<bool>("ownPaper");
    QTest::newRow("default text, black") << black << false;
    QTest::newRow("tag, navy") << Rgb{0, 0, 0x80} << false;
    QTest::newRow("attribute, teal") << Rgb{0, 0x80, 0x80} << false;
    QTest::newRow("value, purple") << Rgb{0x7f, 0, 0x7f} << false;
    QTest::newRow("unknown tag, red") << Rgb{255, 0, 0} << false;
    QTest::newRow("JavaScript comment on its tint") << Rgb{0, 0x7f, 0} << true;
}

void TstPageColours::darkPaletteShowsTheDarkSet() {
    QFETCH(Rgb, text);
    QFETCH(bool, ownPaper);
    // Blue is its largest channel, index 2, which the check on the shown paper relies on.
    const Rgb tint{0xf0, 0xf0, 0xff};
    const ShownStyle shown =
        shownStyle({text, ownPaper ? std::optional(tint) : std::nullopt}, dark);
    QVERIFY(contrastRatio(shown.text, shown.paper) >= leastContrast);
    // The ratio is the same with the colours swapped, so it cannot tell light on dark from dark on
    // light. This line does.
    QVERIFY(relativeLuminance(shown.text) > relativeLuminance(shown.paper));
    // Black has no hue to keep and becomes the palette's text colour. For the others only the
    // strongest channel is compared, so lightening may shift the rest.
    if (text == black)
        QCOMPARE(shown.text, dark.text);
    else
        QCOMPARE(channelOrder(shown.text).first, channelOrder(text).first);
    // The pale tint cannot stay on a dark page. It has to come out dark, differ from the plain
    // paper so the tinted stretch still stands out, and keep blue as its strongest channel.
    if (ownPaper) {
        // A tint of the dark paper, of the tint's hue.
        QVERIFY(relativeLuminance(shown.paper) < 0.05);
        QVERIFY(shown.paper != dark.paper);
        QCOMPARE(channelOrder(shown.paper).first, 2);
    } else {
        QCOMPARE(shown.paper, dark.paper);
    }
}

void TstPageColours::readableOnReachesTheRatio() {
    // Each colour is used as text and as paper, nine times nine pairs, including each on itself,
    // where the contrast starts at 1. The grey 0x77 is the tightest paper: white reaches only 4.48
    // on it, and black 21 / 4.48, about 4.69.
    const QList<Rgb> colours{black,
                             white,
                             {255, 0, 0},
                             {0, 0, 0x80},
                             {0x80, 0x80, 0},
                             {0x77, 0x77, 0x77},
                             {0x30, 0x30, 0x40},
                             {0xff, 0xff, 0},
                             {0, 0x7f, 0x7f}};
    for (Rgb paper : colours) {
        for (Rgb text : colours) {
            const Rgb readable = readableOn(text, paper);
            // All pairs run in one test without row names, so the message has to say which one
            // failed, as in "255,0,0 on 0,0,128".
            const QByteArray what =
                QByteArray::number(text.red) + ',' + QByteArray::number(text.green) + ',' +
                QByteArray::number(text.blue) + " on " + QByteArray::number(paper.red) + ',' +
                QByteArray::number(paper.green) + ',' + QByteArray::number(paper.blue);
            QVERIFY2(contrastRatio(readable, paper) >= leastContrast, what.constData());
            // A pair that already reads well must come back exactly as it was, not merely as
            // something readable.
            if (contrastRatio(text, paper) >= leastContrast)
                QCOMPARE(readable, text);
        }
    }
}

QTEST_GUILESS_MAIN(TstPageColours)
#include "tst_page_colours.moc"
