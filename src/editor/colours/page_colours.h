/// @file The colours a page is shown in, as the desktop's palette asks for light or dark.
#pragma once

#include <optional>

#include "editor/colours/contrast.h"

namespace korvel {

/// The least contrast that the text of every style keeps with its paper: WCAG's level AA for
/// text.
inline constexpr double leastContrast = 4.5;

/// The text and paper colours of the desktop's palette for text fields.
struct PaletteColours {
    Rgb text;
    Rgb paper;
};

/// Whether the palette shows light text on dark paper.
bool isDark(const PaletteColours& palette);

/// A style of the HTML colouring as it is designed, for dark text on light paper; nothing
/// stands for the palette's own text or paper.
struct DesignedStyle {
    std::optional<Rgb> text;
    std::optional<Rgb> paper;
};

struct ShownStyle {
    Rgb text;
    Rgb paper;

    bool operator==(const ShownStyle&) const = default;
};

/// How a style is shown under palette. On a light palette in its designed colours. On a dark
/// one in the dark set: each designed colour keeps its hue and saturation, and its lightness
/// is mirrored from the light palette's black-to-white to the palette's own text-to-paper, so
/// that tags, values and comments keep their colours and a tinted paper stays a tint. Either
/// way, text that would not reach leastContrast with its paper is made readableOn it.
ShownStyle shownStyle(const DesignedStyle& designed, const PaletteColours& palette);

/// text, made lighter or darker with its hue and saturation kept, just as far as it needs to
/// reach ratio against paper (a ratio above 4.58 may be out of reach on a paper of middle
/// lightness); text itself when it reaches it already.
Rgb readableOn(Rgb text, Rgb paper, double ratio = leastContrast);

} // namespace korvel
