/*
 * Keeps a table as a grid of numbers in which neighbours with the same number are one merged cell.
 * A merge widens the requested block until it cuts no merged cell, writes one number over it and
 * drops rows that now equal the row above. Reading goes the other way: equal numbers are turned
 * back into corners and spans, and these into HTML rows. All of it works on grid_, indexed column
 * first, of which rows_ and columns_ bound the part in use.
 */
#include "assistants/span_grid.h"

#include <algorithm>
#include <limits>

namespace korvel {

// toInt fails on empty text as well as on a number too large for an int, so emptiness decides: ""
// gives 0, "99999999999" the largest int.
int countOfDigits(const QString& digits) {
    bool ok = false;
    const int count = digits.toInt(&ok);
    if (ok)
        return count;
    return digits.isEmpty() ? 0 : std::numeric_limits<int>::max();
}

int SpanGrid::at(int column, int row) const {
    if (column < 0 || column > maxColumns || row < 0 || row > maxRows)
        return 0;
    return grid_[column][row];
}

void SpanGrid::renumber(int rows, int columns) {
    rows_ = std::clamp(rows, 1, maxRows);
    columns_ = std::clamp(columns, 1, maxColumns);
    // Clears the whole array, not just the new table, so that a smaller table keeps no numbers of
    // a larger one.
    for (auto& column : grid_)
        column.fill(0);
    // In a table of 3 by 3, column 2 of row 1 gets 1 * 3 + 2 + 1 = 6.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            grid_[c][r] = r * columns_ + c + 1;
}

QList<GridCell> SpanGrid::cells() const {
    QList<GridCell> found;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            // A merged cell is listed where its top-left corner is; the
            // positions it covers to the right and below are passed over.
            const int v = grid_[c][r];
            if ((c > 0 && grid_[c - 1][r] == v) || (r > 0 && grid_[c][r - 1] == v))
                continue;
            int columnSpan = 1;
            while (c + columnSpan < columns_ && grid_[c + columnSpan][r] == v)
                ++columnSpan;
            int rowSpan = 1;
            while (r + rowSpan < rows_ && grid_[c][r + rowSpan] == v)
                ++rowSpan;
            found.append({c, r, columnSpan, rowSpan});
        }
    }
    return found;
}

QStringList SpanGrid::rowLines() const {
    QStringList lines;
    QString row;
    int lastRow = 0;
    for (const GridCell& cell : cells()) {
        // A row is written out only once a cell of a later row turns up, so the last one is left
        // to the loop at the end.
        while (cell.row > lastRow) {
            lines << QStringLiteral("<TR>") + row + QStringLiteral("</TR>");
            row.clear();
            ++lastRow;
        }
        row += QStringLiteral("<TD");
        if (cell.columnSpan > 1)
            row += QStringLiteral(" COLSPAN=%1").arg(cell.columnSpan);
        if (cell.rowSpan > 1)
            row += QStringLiteral(" ROWSPAN=%1").arg(cell.rowSpan);
        row += QStringLiteral(">Cell</TD>");
    }
    while (lastRow < rows_) {
        lines << QStringLiteral("<TR>") + row + QStringLiteral("</TR>");
        row.clear();
        ++lastRow;
    }
    return lines;
}

CellBlock SpanGrid::blockAt(int column, int row) const {
    const int v = grid_[std::clamp(column, 0, columns_ - 1)][std::clamp(row, 0, rows_ - 1)];
    for (int r0 = 0; r0 < rows_; ++r0) {
        for (int c0 = 0; c0 < columns_; ++c0) {
            if (grid_[c0][r0] != v)
                continue;
            int c1 = c0;
            while (c1 + 1 < columns_ && grid_[c1 + 1][r0] == v)
                ++c1;
            int r1 = r0;
            while (r1 + 1 < rows_ && grid_[c1][r1 + 1] == v)
                ++r1;
            return {c0, r0, c1, r1};
        }
    }
    return {column, row, column, row}; // not reached: the cell itself holds v
}

CellBlock SpanGrid::enclosing(const CellBlock& block) const {
    const int c0 = std::clamp(block.column0, 0, columns_ - 1);
    const int r0 = std::clamp(block.row0, 0, rows_ - 1);
    // The far corner is clamped from the near one on, so a block with reversed corners shrinks to
    // the near column or row.
    CellBlock grown{c0, r0, std::clamp(block.column1, c0, columns_ - 1),
                    std::clamp(block.row1, r0, rows_ - 1)};
    // A merged cell that reaches across an edge of the block holds the same
    // number on both sides of it: that edge moves out by one, until no edge
    // cuts through a merged cell.
    const auto acrossColumns = [this, &grown](int inside, int outside) {
        for (int r = grown.row0; r <= grown.row1; ++r)
            if (grid_[inside][r] == grid_[outside][r])
                return true;
        return false;
    };
    const auto acrossRows = [this, &grown](int inside, int outside) {
        for (int c = grown.column0; c <= grown.column1; ++c)
            if (grid_[c][inside] == grid_[c][outside])
                return true;
        return false;
    };
    // Moving one edge lengthens its neighbours, which may then cut a cell they did not touch
    // before, so the edges are tested again until a pass moves none.
    for (bool moved = true; moved;) {
        moved = false;
        if (grown.column0 > 0 && acrossColumns(grown.column0, grown.column0 - 1))
            --grown.column0, moved = true;
        if (grown.column1 + 1 < columns_ && acrossColumns(grown.column1, grown.column1 + 1))
            ++grown.column1, moved = true;
        if (grown.row0 > 0 && acrossRows(grown.row0, grown.row0 - 1))
            --grown.row0, moved = true;
        if (grown.row1 + 1 < rows_ && acrossRows(grown.row1, grown.row1 + 1))
            ++grown.row1, moved = true;
    }
    return grown;
}

int SpanGrid::merge(const CellBlock& block) {
    const CellBlock whole = enclosing(block);
    const int a = grid_[whole.column0][whole.row0];
    for (int c = whole.column0; c <= whole.column1; ++c)
        for (int r = whole.row0; r <= whole.row1; ++r)
            grid_[c][r] = a;

    int removed = 0;
    int i = 0;
    // Searches the whole table, not just the block. After a removal i stays, as the row that moved
    // up may equal row i too. Merging the top two rows of a 3 by 3 table gives 1 1 1, 1 1 1, 7 8
    // 9, which becomes 1 1 1, 4 5 6. Equal columns are kept and come out as COLSPAN.
    while (rows_ > 1 && i <= rows_ - 2) {
        if (rowsEqual(i)) {
            removeRowAfter(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

bool SpanGrid::rowsEqual(int row) const {
    for (int c = 0; c < columns_; ++c)
        if (grid_[c][row] != grid_[c][row + 1])
            return false;
    return true;
}

void SpanGrid::removeRowAfter(int row) {
    // The rows below move up one; a number that belonged to a row below
    // drops by one row's worth so that numbers keep growing row by row.
    for (int r = row + 1; r <= rows_ - 2; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const int n = grid_[c][r + 1];
            grid_[c][r] = n > grid_[c][r] ? n - columns_ : n;
        }
    }
    // The last row now lies beyond the table and must read as 0; it is cleared before rows_ drops,
    // as its index comes from the old count.
    for (int c = 0; c <= maxColumns; ++c)
        grid_[c][rows_ - 1] = 0;
    --rows_;
}

} // namespace korvel
