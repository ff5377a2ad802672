/// @file The HTML lines of the table the table assistant builds.
#pragma once

#include <QStringList>

#include <optional>

#include "assistants/span_grid.h"

namespace korvel {

/// What the table assistant's pages chose, besides the span grid.
struct TableChoices {
    enum class Placement { WhereItStands, Centered, Left, Right };
    enum class Caption { None, Top, Bottom };

    Placement placement = Placement::Centered;
    Caption caption = Caption::None;
    /// 1 to 9; none without a border.
    std::optional<int> border = 1;
    /// The tens (1 to 9) and units (0 to 9) of the width in percent; none
    /// when the table is not narrowed.
    std::optional<std::pair<int, int>> width = std::pair{9, 0};
    /// The cell-padding edit's text; none without cell padding.
    std::optional<QString> cellPadding;
};

/// The lines of the table, in order. A preview has a title line first.
QStringList tableLines(const TableChoices& choices, const SpanGrid& grid, bool preview);

} // namespace korvel
