/// @file The IMG tag that the Image command writes.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

/// Width and height in pixels as decimal text; empty where not known.
struct ImageSize {
    QString width;
    QString height;
};

/// <IMG HEIGHT="h" WIDTH="w" SRC="src" ALT=""> with a size (project pages),
/// <IMG SRC="src" ALT=""> without one.
QString imgTag(const QString& src, const std::optional<ImageSize>& size);

/// Where the caret goes in an inserted tag: between the quotes of ALT.
constexpr qsizetype altTextFromEnd = 2;

} // namespace korvel
