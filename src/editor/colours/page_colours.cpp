/*
 * Adapts designed styles to the desktop's palette. shownStyle fills missing colours from the
 * palette, on a dark palette moves the designed ones through HSL and back with a mirrored
 * lightness, and last passes the text through readableOn, which searches for a lightness that
 * gives enough contrast.
 */
#include "editor/colours/page_colours.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

/// Hue in turns (0 to 1), saturation and lightness from 0 to 1.
struct Hsl {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

Hsl toHsl(Rgb colour) {
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    Hsl hsl;
    hsl.lightness = (high + low) / 2;
    const double spread = high - low;
    // Greys leave here with hue and saturation 0. Black and white would otherwise divide by zero
    // below.
    if (spread == 0)
        return hsl;
    hsl.saturation = spread / (1 - std::abs(2 * hsl.lightness - 1));
    double sixths = 0;
    // Adding 6 keeps the hue positive: for 255, 0, 128, (0 - 0.502) / 1 + 6 gives about 5.5
    // sixths.
    if (high == r)
        sixths = std::fmod((g - b) / spread + 6, 6);
    else if (high == g)
        sixths = (b - r) / spread + 2;
    else
        sixths = (r - g) / spread + 4;
    hsl.hue = sixths / 6;
    return hsl;
}

Rgb toRgb(const Hsl& hsl) {
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double sixths = hsl.hue * 6;
    const double second = chroma * (1 - std::abs(std::fmod(sixths, 2) - 1));
    double r = 0;
    double g = 0;
    double b = 0;
    switch (int(sixths) % 6) {
    case 0:
        r = chroma, g = second;
        break;
    case 1:
        r = second, g = chroma;
        break;
    case 2:
        g = chroma, b = second;
        break;
    case 3:
        g = second, b = chroma;
        break;
    case 4:
        r = second, b = chroma;
        break;
    default:
        r = chroma, b = second;
        break;
    }
    const double m = hsl.lightness - chroma / 2;
    const auto channel = [m](double c) {
        return std::clamp(int(std::lround((c + m) * 255)), 0, 255);
    };
    return {channel(r), channel(g), channel(b)};
}

/// colour with its lightness moved from the scale black to white onto the scale from to to.
Rgb mirrored(Rgb colour, double from, double to) {
    Hsl hsl = toHsl(colour);
    // With text at lightness 0.9 and paper at 0.1, black goes to 0.9, white to 0.1 and 0.25 to
    // 0.7.
    hsl.lightness = from + (to - from) * hsl.lightness;
    return toRgb(hsl);
}

} // namespace

bool isDark(const PaletteColours& palette) {
    return relativeLuminance(palette.text) > relativeLuminance(palette.paper);
}

ShownStyle shownStyle(const DesignedStyle& designed, const PaletteColours& palette) {
    ShownStyle shown{designed.text.value_or(palette.text), designed.paper.value_or(palette.paper)};
    if (isDark(palette)) {
        const double text = toHsl(palette.text).lightness;
        const double paper = toHsl(palette.paper).lightness;
        if (designed.text)
            shown.text = mirrored(*designed.text, text, paper);
        if (designed.paper)
            shown.paper = mirrored(*designed.paper, text, paper);
    }
    // Comes last because the contrast depends on the paper as it is shown, after mirroring.
    shown.text = readableOn(shown.text, shown.paper);
    return shown;
}

Rgb readableOn(Rgb text, Rgb paper, double ratio) {
    if (contrastRatio(text, paper) >= ratio)
        return text;
    // Towards white or towards black, whichever stands out more from the paper at its end.
    const bool lighter = contrastRatio({255, 255, 255}, paper) >= contrastRatio({}, paper);
    Hsl hsl = toHsl(text);
    // failing falls short of the ratio; passing reaches it, or is white or black itself where even
    // that end falls short. Sixteen halvings bring the two within 1/65536 of each other.
    double failing = hsl.lightness;
    double passing = lighter ? 1.0 : 0.0;
    // The lightness that reaches the ratio by the least change, to within a step of a channel.
    for (int step = 0; step < 16; ++step) {
        hsl.lightness = (failing + passing) / 2;
        (contrastRatio(toRgb(hsl), paper) >= ratio ? passing : failing) = hsl.lightness;
    }
    // Taking passing, not the last middle tried, keeps a result that met the ratio whenever one
    // did.
    hsl.lightness = passing;
    return toRgb(hsl);
}

} // namespace korvel
