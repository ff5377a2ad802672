/*
 * Turns pointer positions into whole merged cells and merges them in the grid on release. The
 * selection is kept in pixels and converted back to cells by dividing by the cell size, so the
 * picture size and the grid must stay the same from the first press to the release.
 */
#include "assistants/grid_selection.h"

#include <algorithm>

namespace korvel {

void GridSelection::setPictureSize(int width, int height) {
    width_ = width;
    height_ = height;
}

int GridSelection::cellWidth() const {
    // At least 1, as columnAt and blockOf divide by it.
    return std::max(1, width_ / grid_.columns());
}

int GridSelection::cellHeight() const {
    return std::max(1, height_ / grid_.rows());
}

PixelRect GridSelection::rectOf(const GridCell& cell) const {
    return {cell.column * cellWidth(), cell.row * cellHeight(),
            (cell.column + cell.columnSpan) * cellWidth(),
            (cell.row + cell.rowSpan) * cellHeight()};
}

int GridSelection::columnAt(int x) const {
    // With width 100 and 3 columns a cell is 33 wide, so x = 99 gives 3 and is held to column 2.
    return x < 0 ? 0 : std::min(x / cellWidth(), grid_.columns() - 1);
}

int GridSelection::rowAt(int y) const {
    return y < 0 ? 0 : std::min(y / cellHeight(), grid_.rows() - 1);
}

PixelRect GridSelection::rectOf(const CellBlock& block) const {
    return rectOf(GridCell{block.column0, block.row0, block.column1 - block.column0 + 1,
                           block.row1 - block.row0 + 1});
}

CellBlock GridSelection::blockOf(const PixelRect& rect) const {
    // Right and bottom are exclusive, hence the minus 1: with cells 20 wide, 20 to 60 is columns 1
    // to 2.
    return {rect.left / cellWidth(), rect.top / cellHeight(), rect.right / cellWidth() - 1,
            rect.bottom / cellHeight() - 1};
}

PixelRect GridSelection::press(int x, int y) {
    const PixelRect cell = rectOf(grid_.blockAt(columnAt(x), rowAt(y)));
    if (held_) {
        const PixelRect both{
            std::min(selection_.left, cell.left), std::min(selection_.top, cell.top),
            std::max(selection_.right, cell.right), std::max(selection_.bottom, cell.bottom)};
        // The rectangle takes in whole every merged cell it reaches into.
        selection_ = rectOf(grid_.enclosing(blockOf(both)));
    } else {
        selection_ = cell;
    }
    held_ = true;
    return cell;
}

bool GridSelection::beyondSelection(int x, int y) const {
    if (!held_)
        return false;
    // One plain cell is enough to test, since the selection holds merged cells whole.
    const PixelRect cell = rectOf(GridCell{columnAt(x), rowAt(y), 1, 1});
    return cell.left < selection_.left || cell.right > selection_.right ||
           cell.top < selection_.top || cell.bottom > selection_.bottom;
}

int GridSelection::release() {
    if (!held_)
        return 0;
    held_ = false;
    return grid_.merge(blockOf(selection_));
}

} // namespace korvel
