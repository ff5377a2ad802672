/// @file The table assistant's span grid: which cells of a table are merged.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace korvel {

/// One cell of a table as the grid walk meets it: its top-left position and
/// how many columns and rows it spans.
struct GridCell {
    int column;
    int row;
    int columnSpan;
    int rowSpan;

    bool operator==(const GridCell&) const = default;
};

/// A block of cells from (column0, row0) to (column1, row1), both inclusive.
struct CellBlock {
    int column0;
    int row0;
    int column1;
    int row1;

    bool operator==(const CellBlock&) const = default;
};

/// The count that the digits of a Rows or Columns box stand for: 0 when
/// there are none, and the largest int for more than an int holds, so that
/// a count's limit holds it either way.
int countOfDigits(const QString& digits);

/// The numbers of a table of up to 20 rows by 12 columns. Every cell holds a
/// cell number; cells with equal numbers form one merged cell, a rectangle
/// whose number is that of its top-left cell. Entries beyond the table hold
/// 0; there is always at least one such column and row.
class SpanGrid {
public:
    static constexpr int maxRows = 20;
    static constexpr int maxColumns = 12;

    SpanGrid() { renumber(3, 3); }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    /// The number at column c and row r; 0 outside the grid.
    int at(int column, int row) const;

    /// Unmerges every cell of a table of rows by columns (each brought into
    /// 1 to its maximum): cells are numbered row by row from 1.
    void renumber(int rows, int columns);

    /// The cells of the table in the order HTML lists them: row by row, each
    /// merged cell once, where its top-left corner is.
    QList<GridCell> cells() const;
    /// One `<TR>` line per table row.
    QStringList rowLines() const;

    /// The whole merged cell that the cell at (column, row) belongs to; a
    /// position outside the table counts as its nearest cell.
    CellBlock blockAt(int column, int row) const;

    /// The smallest block that holds block (brought into the table) and
    /// every merged cell it touches whole.
    CellBlock enclosing(const CellBlock& block) const;

    /// Gives every cell of the block that encloses block the number of its
    /// top-left cell, then removes the rows that equal the row above them.
    /// Returns how many rows were removed.
    int merge(const CellBlock& block);

private:
    /// Whether row and row + 1 hold the same numbers in every column.
    bool rowsEqual(int row) const;
    void removeRowAfter(int row);

    int rows_ = 0;
    int columns_ = 0;
    std::array<std::array<int, maxRows + 1>, maxColumns + 1> grid_{};
};

} // namespace korvel
