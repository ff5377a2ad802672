/*
 * Checks the HTML lines written for a table, and how presses on a picture of the grid merge its
 * cells. A drag is a run of press() calls closed by release(), which merges the selected rectangle
 * in the grid the selection was built from and returns how many rows went. Each test makes its own
 * grid and reads the result back from it, so no merge carries over to another test. Besides fixed
 * cases with known output, random drags are checked by tilingFault() for gaps and overlaps.
 */
#include <QRandomGenerator>
#include <QTest>

#include "assistants/grid_selection.h"
#include "assistants/table_lines.h"

using namespace korvel;

namespace {

const QString row3 = QStringLiteral("<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>");

/// A 300 by 200 picture of a 3 by 3 grid: cells of 100 by 66 pixels.
struct Picture {
    // Has to be declared before selection, which is built from it and goes on working in it:
    // members are initialised in declaration order.
    SpanGrid grid;
    GridSelection selection{grid};
    // 200 / 3 is 66 in whole pixels, so three rows end at 198 and a strip of 2 pixels stays below
    // them. The rectangles expected further down end at 198 for that reason.
    Picture() { selection.setPictureSize(300, 200); }

    /// Presses at the first point, drags through the others and releases;
    /// returns how many rows the merge removed.
    int drag(std::initializer_list<QPoint> points) {
        // With nothing held, a point is pressed wherever it lies; after that, only a point outside
        // the selection so far is pressed. In {10, 10}, {290, 100} the second point lies in column
        // 3 of row 2, so it is pressed and the selection spans six cells.
        for (const QPoint& p : points)
            if (!selection.held() || selection.beyondSelection(p.x(), p.y()))
                selection.press(p.x(), p.y());
        return selection.release();
    }
};

} // namespace

class TstTableLines : public QObject {
    Q_OBJECT
private slots:
    void linesOfChoices_data();
    void linesOfChoices();
    void mergedCells_data();
    void mergedCells();
    void identicalRowsAreRemoved();
    void pressesBeyondThePictureTakeTheNearestCell();
    void pressOnMergedCellSelectsAllOfIt();
    void mergedCellsAreListedOnce();
    void aSelectionGrowsOverTheMergedCellsItTouches();
    void everyMergeLeavesATableOfRectangles();
    void countsAreKeptWithinTheGrid();
};

void TstTableLines::linesOfChoices_data() {
    QTest::addColumn<TableChoices>("choices");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("lines");
    using P = TableChoices::Placement;
    using C = TableChoices::Caption;
    const QStringList rows{row3, row3, row3};
    const TableChoices defaults;
    QTest::newRow("defaults") << defaults << false
                              << QStringList{"<CENTER><TABLE BORDER=1 WIDTH=90%>"} + rows +
                                     QStringList{"</TABLE></CENTER>"};
    QTest::newRow("preview has the title first")
        << defaults << true
        << QStringList{"<TITLE>Preview of your new table</TITLE>",
                       "<CENTER><TABLE BORDER=1 WIDTH=90%>"} +
               rows + QStringList{"</TABLE></CENTER>"};
    // c is carried from case to case and each case sets only what it changes, so the order of the
    // cases matters until c is set back to the defaults.
    TableChoices c = defaults;
    // The pair holds the tens and the ones of the percentage: {5, 5} gives 55% and {1, 0} gives
    // 10%.
    c.width = std::pair{5, 5};
    QTest::newRow("width 55") << c << false
                              << QStringList{"<CENTER><TABLE BORDER=1 WIDTH=55%>"} + rows +
                                     QStringList{"</TABLE></CENTER>"};
    c.width = std::pair{1, 0};
    c.border = 7;
    QTest::newRow("width 10, border 7") << c << false
                                        << QStringList{"<CENTER><TABLE BORDER=7 WIDTH=10%>"} +
                                               rows + QStringList{"</TABLE></CENTER>"};
    c = defaults;
    c.placement = P::Right;
    QTest::newRow("aligned right")
        << c << false
        << QStringList{"<TABLE BORDER=1 WIDTH=90% ALIGN=RIGHT>"} + rows + QStringList{"</TABLE>"};
    c.placement = P::Left;
    c.border.reset();
    c.width.reset();
    QTest::newRow("aligned left, no border, not narrowed")
        << c << false << QStringList{"<TABLE ALIGN=LEFT>"} + rows + QStringList{"</TABLE>"};
    // Border and width are still unset from the case above, so neither BORDER nor WIDTH is
    // expected; this placement also writes no CENTER and no ALIGN.
    c.placement = P::WhereItStands;
    c.caption = C::Top;
    c.cellPadding = QStringLiteral("10");
    QTest::newRow("where it stands, caption at the top, cell padding")
        << c << false
        << QStringList{"<TABLE CELLPADDING=10>", "<CAPTION>This is your caption</CAPTION>"} + rows +
               QStringList{"</TABLE>"};
    c.caption = C::Bottom;
    // An empty text still counts as a value: the attribute is written with nothing after the
    // equals sign, while the defaults write no CELLPADDING at all.
    c.cellPadding = QString();
    QTest::newRow("caption at the bottom, empty cell padding")
        << c << false
        << QStringList{"<TABLE CELLPADDING=>",
                       "<CAPTION ALIGN=BOTTOM>This is your caption</CAPTION>"} +
               rows + QStringList{"</TABLE>"};
}

void TstTableLines::linesOfChoices() {
    QFETCH(TableChoices, choices);
    QFETCH(bool, preview);
    QFETCH(QStringList, lines);
    QCOMPARE(tableLines(choices, SpanGrid(), preview), lines);
}

void TstTableLines::mergedCells_data() {
    QTest::addColumn<QList<QPoint>>("drag");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("whole top row") << QList<QPoint>{{10, 10}, {150, 10}, {290, 10}}
                                   << QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>", row3, row3};
    QTest::newRow("whole top row in one jump")
        << QList<QPoint>{{10, 10}, {290, 10}}
        << QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>", row3, row3};
    QTest::newRow("whole first column")
        << QList<QPoint>{{10, 10}, {10, 100}, {10, 190}}
        << QStringList{"<TR><TD ROWSPAN=3>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>",
                       "<TR><TD>Cell</TD><TD>Cell</TD></TR>",
                       "<TR><TD>Cell</TD><TD>Cell</TD></TR>"};
    // Counted from 0, the drag starts in column 150 / 100 = 1 and row 100 / 66 = 1 and ends in
    // column 2 and row 2. A merged cell is listed only in the row where it begins, so the last row
    // keeps just its first cell.
    QTest::newRow("two by two in the middle and below")
        << QList<QPoint>{{150, 100}, {290, 190}}
        << QStringList{row3, "<TR><TD>Cell</TD><TD COLSPAN=2 ROWSPAN=2>Cell</TD></TR>",
                       "<TR><TD>Cell</TD></TR>"};
    QTest::newRow("a click merges nothing")
        << QList<QPoint>{{150, 100}} << QStringList{row3, row3, row3};
}

void TstTableLines::mergedCells() {
    QFETCH(QList<QPoint>, drag);
    QFETCH(QStringList, rows);
    Picture picture;
    for (const QPoint& p : drag)
        if (!picture.selection.held() || picture.selection.beyondSelection(p.x(), p.y()))
            picture.selection.press(p.x(), p.y());
    QCOMPARE(picture.selection.release(), 0);
    QCOMPARE(picture.grid.rowLines(), rows);
}

void TstTableLines::identicalRowsAreRemoved() {
    Picture picture;
    // The y of 100 is in the second row, so the merge covers rows 1-2 across all three columns. No
    // cell begins in the second row any more and it is removed: 3 rows become 2, and the merged
    // cell needs no ROWSPAN.
    QCOMPARE(picture.drag({{10, 10}, {290, 100}}), 1);
    QCOMPARE(picture.grid.rows(), 2);
    QCOMPARE(picture.grid.rowLines(), (QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>", row3}));
    // Rows are 100 pixels high now: the second row still merges.
    QCOMPARE(picture.drag({{10, 150}, {150, 150}}), 0);
    QCOMPARE(picture.grid.rowLines(),
             (QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>",
                          "<TR><TD COLSPAN=2>Cell</TD><TD>Cell</TD></TR>"}));
    // Merging what is left of the table into one cell leaves one row.
    QCOMPARE(picture.drag({{10, 10}, {290, 190}}), 1);
    QCOMPARE(picture.grid.rowLines(), QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>"});
    QCOMPARE(picture.drag({{10, 10}, {290, 190}}), 0);
}

void TstTableLines::pressesBeyondThePictureTakeTheNearestCell() {
    Picture picture;
    picture.grid.renumber(3, 7); // 300 / 7 = 42 pixels: a strip of 6 beyond the last column
    picture.selection.setPictureSize(300, 200);
    // The x of 298 lies past 7 * 42 = 294 and the y of 199 past 3 * 66 = 198, so the last column
    // and the last row are taken.
    QCOMPARE(picture.selection.press(298, 199), (PixelRect{252, 132, 294, 198}));
    // press() returns the rectangle of the pressed cell alone; the rectangle spanning all the
    // presses comes from selection().
    QCOMPARE(picture.selection.press(5000, -40), (PixelRect{252, 0, 294, 66}));
    QCOMPARE(picture.selection.press(-10, -10), (PixelRect{0, 0, 42, 66}));
    QCOMPARE(picture.selection.selection(), (PixelRect{0, 0, 294, 198}));
    QCOMPARE(picture.selection.release(), 2);
    QCOMPARE(picture.grid.rowLines(), QStringList{"<TR><TD COLSPAN=7>Cell</TD></TR>"});
    // Both loops run one step past the grid's limits, because at() has to answer 0 there too, not
    // only in unused columns.
    for (int c = 7; c <= SpanGrid::maxColumns; ++c)
        for (int r = 0; r <= SpanGrid::maxRows; ++r)
            QCOMPARE(picture.grid.at(c, r), 0);
}

void TstTableLines::pressOnMergedCellSelectsAllOfIt() {
    Picture picture;
    QCOMPARE(picture.drag({{150, 10}, {290, 190}}), 0); // the last two columns of every row
    QCOMPARE(picture.grid.rowLines(),
             (QStringList{"<TR><TD>Cell</TD><TD COLSPAN=2 ROWSPAN=3>Cell</TD></TR>",
                          "<TR><TD>Cell</TD></TR>", "<TR><TD>Cell</TD></TR>"}));
    QCOMPARE(picture.selection.press(290, 190), (PixelRect{100, 0, 300, 198}));
    QCOMPARE(picture.selection.press(110, 70), (PixelRect{100, 0, 300, 198}));
}

void TstTableLines::mergedCellsAreListedOnce() {
    // Two columns of cells 150 pixels wide: the second column over rows 1-2,
    // then the first over rows 2-3, which covers the first cell of row 3.
    Picture picture;
    picture.grid.renumber(3, 2);
    QCOMPARE(picture.drag({{200, 10}, {200, 100}}), 0);
    QCOMPARE(picture.drag({{10, 100}, {10, 190}}), 0);
    QCOMPARE(picture.grid.rowLines(),
             (QStringList{"<TR><TD>Cell</TD><TD ROWSPAN=2>Cell</TD></TR>",
                          "<TR><TD ROWSPAN=2>Cell</TD></TR>", "<TR><TD>Cell</TD></TR>"}));
}

void TstTableLines::aSelectionGrowsOverTheMergedCellsItTouches() {
    Picture picture;
    QCOMPARE(picture.drag({{10, 10}, {10, 100}}), 0); // the first column over rows 1-2
    // From row 2, column 2 down to row 3, column 1: the merged cell above
    // is part of the selection, whole.
    picture.selection.press(150, 100);
    // The two presses span columns 1-2 and rows 2-3. The merged cell in column 1 begins in row 1,
    // so the rectangle grows up to y 0 and measures 2 * 100 by 3 * 66.
    picture.selection.press(10, 190);
    QCOMPARE(picture.selection.selection(), (PixelRect{0, 0, 200, 198}));
    QCOMPARE(picture.selection.release(), 0);
    QCOMPARE(picture.grid.rowLines(),
             (QStringList{"<TR><TD COLSPAN=2 ROWSPAN=3>Cell</TD><TD>Cell</TD></TR>",
                          "<TR><TD>Cell</TD></TR>", "<TR><TD>Cell</TD></TR>"}));

    // Growing over one merged cell can reach another: the rectangle grows
    // until it holds every merged cell it touches.
    Picture chain;
    QCOMPARE(chain.drag({{10, 10}, {10, 100}}), 0);  // column 1, rows 1-2
    QCOMPARE(chain.drag({{150, 10}, {290, 10}}), 0); // row 1, columns 2-3
    chain.selection.press(150, 100);
    // The merged cell in column 1 makes the rectangle grow into row 1. There it touches the cell
    // over columns 2-3, so it has to grow again, into column 3.
    chain.selection.press(10, 190);
    QCOMPARE(chain.selection.selection(), (PixelRect{0, 0, 300, 198}));
    QCOMPARE(chain.selection.release(), 2);
    QCOMPARE(chain.grid.rowLines(), QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>"});
}

/// Whether the cells of the grid walk cover every position of the table
/// exactly once, each row's line listing the cells that begin in that row.
QString tilingFault(const SpanGrid& grid) {
    // Counts the cells covering each position, by row and then by column. An empty text as the
    // result means that no fault was found.
    QList<QList<int>> covered(grid.rows(), QList<int>(grid.columns(), 0));
    QList<int> cellsInRow(grid.rows(), 0);
    for (const GridCell& cell : grid.cells()) {
        // Has to come before the counting: the spans serve as indexes into covered, and a cell
        // beyond the table would run out of the lists.
        if (cell.column < 0 || cell.row < 0 || cell.columnSpan < 1 || cell.rowSpan < 1 ||
            cell.column + cell.columnSpan > grid.columns() || cell.row + cell.rowSpan > grid.rows())
            return QStringLiteral("a cell beyond the table at %1,%2")
                .arg(cell.column)
                .arg(cell.row);
        ++cellsInRow[cell.row];
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                if (++covered[r][c] > 1)
                    return QStringLiteral("%1,%2 covered twice").arg(c).arg(r);
    }
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            if (covered[r][c] == 0)
                return QStringLiteral("%1,%2 not covered").arg(c).arg(r);
    const QStringList lines = grid.rowLines();
    if (lines.size() != grid.rows())
        return QStringLiteral("%1 lines for %2 rows").arg(lines.size()).arg(grid.rows());
    // Compares the HTML with the walk: a merged cell gives one "<TD" in the row where it begins
    // and none in the rows it reaches into.
    for (int r = 0; r < grid.rows(); ++r)
        if (lines[r].count(u"<TD") != cellsInRow[r])
            return QStringLiteral("row %1 lists the wrong cells: %2").arg(r).arg(lines[r]);
    return {};
}

void TstTableLines::everyMergeLeavesATableOfRectangles() {
    // Random tables and random drags over their pictures, some leaving the
    // picture; the seed makes every run the same.
    QRandomGenerator random(20240611);
    for (int table = 0; table < 400; ++table) {
        SpanGrid grid;
        // bounded() leaves out its upper end, hence the + 1 that lets the largest table occur.
        grid.renumber(random.bounded(1, SpanGrid::maxRows + 1),
                      random.bounded(1, SpanGrid::maxColumns + 1));
        GridSelection selection(grid);
        selection.setPictureSize(300, 200);
        QString done = QStringLiteral("%1x%2").arg(grid.rows()).arg(grid.columns());
        for (int drag = random.bounded(1, 12); drag > 0; --drag) {
            const int steps = random.bounded(1, 5);
            for (int step = 0; step < steps; ++step) {
                const int x = random.bounded(-20, 320);
                const int y = random.bounded(-20, 220);
                // A point is noted even when it is not pressed, so that a failure message gives
                // the table's size and the whole drag to repeat, such as "3x4 10,20 150,90;".
                done += QStringLiteral(" %1,%2").arg(x).arg(y);
                if (!selection.held() || selection.beyondSelection(x, y))
                    selection.press(x, y);
            }
            selection.release();
            done += u';';
            // Checked after each drag rather than once per table, since later merges build on what
            // earlier ones left; the message then ends with the drag that broke the grid.
            const QString fault = tilingFault(grid);
            QVERIFY2(fault.isEmpty(), qPrintable(done + u": "_qs + fault));
        }
    }
}

void TstTableLines::countsAreKeptWithinTheGrid() {
    SpanGrid grid;
    grid.renumber(0, 0);
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.columns(), 1);
    QCOMPARE(grid.rowLines(), QStringList{"<TR><TD>Cell</TD></TR>"});
    grid.renumber(25, 15);
    QCOMPARE(grid.rows(), 20);
    QCOMPARE(grid.columns(), 12);
    // The last of 20 rows by 12 columns carries the number 20 * 12 = 240; positions beyond the
    // grid answer 0.
    QCOMPARE(grid.at(11, 19), 240);
    QCOMPARE(grid.at(12, 19), 0);
    QCOMPARE(grid.at(11, 20), 0);
    QCOMPARE(grid.rowLines().size(), 20);
}

// A QCoreApplication is enough, since the picture is only a size and nothing is drawn.
QTEST_GUILESS_MAIN(TstTableLines)
#include "tst_table_lines.moc"
