/// @file Merging cells of the span grid by pressing and dragging over its picture.
#pragma once

#include "assistants/span_grid.h"

namespace korvel {

/// A rectangle in pixels of the grid's picture; right and bottom lie just
/// beyond it.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;

    bool operator==(const PixelRect&) const = default;
};

/// The selection the mouse makes on a picture of the span grid, whose cells
/// share its width and height equally (any strip left over belongs to the
/// last column or row). Pressing a cell selects its whole merged cell;
/// dragging grows the selection by every cell the pointer reaches, and by
/// every merged cell the grown rectangle reaches into; releasing merges the
/// selected cells into one. Positions beyond the picture count as
/// the nearest cell.
class GridSelection {
public:
    explicit GridSelection(SpanGrid& grid) : grid_(grid) {}

    void setPictureSize(int width, int height);
    int cellWidth() const;
    int cellHeight() const;
    /// Where a cell of the walk is drawn.
    PixelRect rectOf(const GridCell& cell) const;

    bool held() const { return held_; }
    const PixelRect& selection() const { return selection_; }

    /// Selects (or, while held, adds) the merged cell under the point and
    /// returns its rectangle.
    PixelRect press(int x, int y);
    /// Whether a drag to the point reaches a cell not yet selected.
    bool beyondSelection(int x, int y) const;
    /// Ends a press: merges the selected cells when one was held. Returns
    /// how many redundant rows that removed.
    int release();

private:
    PixelRect rectOf(const CellBlock& block) const;
    /// The cells under a rectangle whose edges lie on cell edges.
    CellBlock blockOf(const PixelRect& rect) const;
    int columnAt(int x) const;
    int rowAt(int y) const;

    SpanGrid& grid_;
    int width_ = 1;
    int height_ = 1;
    bool held_ = false;
    PixelRect selection_{0, 0, 0, 0};
};

} // namespace korvel
