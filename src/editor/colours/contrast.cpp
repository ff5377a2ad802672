/*
 * Computes WCAG contrast from 8-bit sRGB channels by way of linear light and weighted luminance.
 */
#include "editor/colours/contrast.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

/// A channel of sRGB in linear light.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(Rgb colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

double contrastRatio(Rgb a, Rgb b) {
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21; max and min make the order of the colours
    // irrelevant.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace korvel
