/// @file Colours of text and paper, and how well text stands out from its paper.
#pragma once

namespace korvel {

/// A colour of the screen, red, green and blue from 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const Rgb&) const = default;
};

/// The relative luminance of WCAG 2: 0 for black, 1 for white.
double relativeLuminance(Rgb colour);

/// The contrast ratio of WCAG 2, from 1 (none) to 21 (black on white), the same either way round.
double contrastRatio(Rgb a, Rgb b);

} // namespace korvel
