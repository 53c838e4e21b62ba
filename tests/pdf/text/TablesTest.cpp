// Tables: rows added on demand, columns clamped, each cell one rectangle drawn by DrawRect,
// nesting through the graphics-state stack, and the errors of cells outside the grid.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "tests/support/PageFixture.h"

namespace {

using Access = foliomat::FoliomatTestAccess;
using testsupport::errorOf;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;
using Cell = std::array<float, 4>;

// Three column widths: from x = 10 they give the four edges 10, 40, 80 and 130, one more edge than
// columns.
const std::vector<float> kColumns{30, 40, 50};

// start opens a page and drains its content lines, so each later newLines call holds only what the
// test itself wrote.
struct TablePage : PageFixture {
    void start() {
        open();
        newLines();
    }
    const foliomat::TableRecord& table() const { return Access::tables(pdf).innermost(); }
};

TEST(Tables, CellsOfTheGrid) {
    // The table at (10, 20) with rows of 5: column edges 10, 40, 80, 130.
    struct Step {
        const char* name;
        // A positive height goes to TableRowHeight before the cell. A negative one calls it with 0
        // and -3 instead, to show that neither changes the height in force.
        float rowHeight;  // TableRowHeight before the cell, 0 for none
        int32_t row, col, rowSpan, colSpan;
        // The expected TableCell result as x, y, width and height. A negative span reaches back
        // from the cell: row 3, column 3, spans -1 give width 40 - 80 = -40 and height 25 - 30 =
        // -5.
        Cell cell;
        std::vector<float> rowEdges;
    } steps[] = {
        {"first row", 0, 1, 2, 1, 1, {40, 20, 40, 5}, {20, 25}},
        {"adds rows 2 and 3", 0, 3, 1, 1, 1, {10, 30, 30, 5}, {20, 25, 30, 35}},
        {"rows 4 and 5 at the new height", 8, 5, 1, 1, 1, {10, 43, 30, 8}, {20, 25, 30, 35, 43, 51}},
        {"rows already there keep theirs", 0, 2, 3, 1, 1, {80, 25, 50, 5}, {20, 25, 30, 35, 43, 51}},
        {"span cut at the last column", 0, 1, 2, 2, 5, {40, 20, 90, 10}, {20, 25, 30, 35, 43, 51}},
        {"column beyond the last", 0, 1, 7, 1, 1, {80, 20, 50, 5}, {20, 25, 30, 35, 43, 51}},
        {"column 0", 0, 1, 0, 1, 1, {10, 20, 30, 5}, {20, 25, 30, 35, 43, 51}},
        {"column -2", 0, 1, -2, 1, 1, {10, 20, 30, 5}, {20, 25, 30, 35, 43, 51}},
        {"row span 0", 0, 2, 1, 0, 1, {10, 25, 30, 0}, {20, 25, 30, 35, 43, 51}},
        {"column span 0", 0, 2, 1, 1, 0, {10, 25, 0, 5}, {20, 25, 30, 35, 43, 51}},
        {"negative span inside the grid", 0, 3, 3, -1, -1, {80, 30, -40, -5}, {20, 25, 30, 35, 43, 51}},
        {"a zero height changes nothing", -1, 7, 1, 1, 1, {10, 59, 30, 8}, {20, 25, 30, 35, 43, 51, 59, 67}},
    };
    TablePage f;
    f.start();
    f.pdf.BeginTable(10, 20, 5, kColumns);
    EXPECT_EQ(f.table().columnEdges, (std::vector<float>{10, 40, 80, 130}));
    for (const Step& s : steps) {
        if (s.rowHeight > 0) f.pdf.TableRowHeight(s.rowHeight);
        // Height stays 8: row 7 adds rows 6 and 7 at 51 + 8 = 59 and 67, so the cell is at y 59, 8
        // high.
        if (s.rowHeight < 0) {
            f.pdf.TableRowHeight(0);
            f.pdf.TableRowHeight(-3);
        }
        // The span step shows clipping: column 2 with span 5 keeps only columns 2 and 3, so 40 +
        // 50 = 90 wide, and rows 1 to 2 make it 10 high.
        EXPECT_EQ(f.pdf.TableCell(s.row, s.col, s.rowSpan, s.colSpan), s.cell) << s.name;
        EXPECT_EQ(f.table().rowEdges, s.rowEdges) << s.name;
        // Row edges always number one more than rows.
        EXPECT_EQ(f.table().rowCount, static_cast<int32_t>(s.rowEdges.size()) - 1) << s.name;
    }
    f.pdf.EndTable();
    f.finish();
}

TEST(Tables, EachCellIsDrawnByDrawRect) {
    TablePage f;
    f.start();
    f.pdf.SetLineWidth(0.5f);
    f.pdf.BeginTable(10, 20, 5, kColumns);
    f.newLines();
    // The defaults: no stroke, all four sides, no radius.
    f.pdf.TableCell(1, 2);
    EXPECT_EQ(f.newLines(), (Lines{"40 20 40 5 re", ""}));
    f.pdf.TableCell(2, 1, 1, 3, 0);
    EXPECT_EQ(f.newLines(), (Lines{"10 25 120 5 re", "S"}));
    // Options, borders and radius go to DrawRect as they are.
    f.pdf.TableCell(3, 3, 1, 1, 4, 15 + 16, 2);
    const Lines cell = f.newLines();
    PageFixture rect;
    rect.open();
    rect.newLines();
    // A separate page draws the same rectangle with DrawRect directly, so the cell must write
    // exactly what DrawRect writes for these arguments.
    rect.pdf.DrawRect(80, 30, 50, 5, 4, 15 + 16, 2);
    EXPECT_EQ(cell, rect.newLines());
    // The current point is the cell's top-left corner; LastBounds its rectangle.
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 80);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 30);
    const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
    EXPECT_EQ((std::vector<float>{b.boundsX1, b.boundsY1, b.boundsX2, b.boundsY2}),
              (std::vector<float>{80, 812, 130, 807}));
    f.pdf.EndTable();
    f.finish();
}

TEST(Tables, NoTableOpen) {
    TablePage f;
    f.start();
    // With no table open, TableCell returns all zeros, and TableRowHeight and EndTable write
    // nothing and leave the state stack empty.
    EXPECT_EQ(f.pdf.TableCell(1, 1, 1, 1, 0), (Cell{0, 0, 0, 0}));
    f.pdf.TableRowHeight(8);
    f.pdf.EndTable();
    EXPECT_TRUE(f.newLines().empty());
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    f.finish();
}

TEST(Tables, CellsOutsideTheGridFailBeforeDrawing) {
    TablePage f;
    f.start();
    f.pdf.BeginTable(10, 20, 5, kColumns);
    f.newLines();
    struct Case {
        // Every case uses column 1; only the row and the spans vary.
        int32_t row, rowSpan, colSpan;
        int error;
        int32_t rowCountAfter;
    } cases[] = {
        {0, 1, 1, platform::kSubscriptOutOfRange, 1},
        {-3, 1, 1, platform::kSubscriptOutOfRange, 1},
        // Rows are added before the failure and stay.
        {0, 4, 1, platform::kSubscriptOutOfRange, 3},
        {2, -2, 1, platform::kSubscriptOutOfRange, 3},
        {1, 1, -1, platform::kSubscriptOutOfRange, 3},
        {INT_MAX, 2, 1, platform::kOverflow, 3},
        {1, 1, INT_MAX, platform::kOverflow, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { f.pdf.TableCell(c.row, 1, c.rowSpan, c.colSpan); }), c.error) << c.row;
        EXPECT_EQ(f.table().rowCount, c.rowCountAfter) << c.row;
        // Each failure leaves the content as it was.
        EXPECT_TRUE(f.newLines().empty()) << c.row;
    }
    f.pdf.EndTable();
    f.finish();
}

TEST(Tables, ATableWhoseEdgesOverflowIsNotOpened) {
    TablePage f;
    f.start();
    // 3e38 + 3e38 exceeds the largest float, so the second edge overflows: no table is pushed and
    // no graphics state is saved.
    EXPECT_EQ(errorOf([&] { f.pdf.BeginTable(10, 20, 5, {3e38f, 3e38f}); }), platform::kOverflow);
    EXPECT_EQ(Access::tables(f.pdf).depth(), 0);
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    f.finish();
}

TEST(Tables, WithoutColumnsEveryCellIsAtTheLeftEdge) {
    TablePage f;
    f.start();
    f.pdf.BeginTable(10, 20, 5, {});
    // With no columns the column clamps to 1 and the span to 0, so the cell sits at the left edge,
    // 0 wide.
    EXPECT_EQ(f.pdf.TableCell(1, 3, 1, 2), (Cell{10, 20, 0, 5}));
    EXPECT_EQ(f.table().cellColumn, 1);
    EXPECT_EQ(f.table().cellColumnSpan, 0);
    f.pdf.EndTable();
    f.finish();
}

TEST(Tables, NestedTablesTakeTheCellsUntilTheyClose) {
    TablePage f;
    f.start();
    f.pdf.BeginTable(10, 20, 5, kColumns);
    f.pdf.TableCell(2, 1);
    f.pdf.BeginTable(100, 200, 10, {20, 20});
    f.pdf.TableRowHeight(3);
    // BeginTable already holds row 1 at height 10. Row 2 is added at the new height 3: y 200 + 10
    // = 210, x 100 + 20 = 120.
    EXPECT_EQ(f.pdf.TableCell(2, 2), (Cell{120, 210, 20, 3}));
    EXPECT_EQ(Access::tables(f.pdf).depth(), 2);
    f.pdf.EndTable();
    // The outer table again, with its rows and row height as they were.
    EXPECT_EQ(f.table().rowEdges, (std::vector<float>{20, 25, 30}));
    EXPECT_EQ(f.pdf.TableCell(3, 1), (Cell{10, 30, 30, 5}));
    f.pdf.EndTable();
    EXPECT_EQ(Access::tables(f.pdf).depth(), 0);
    f.finish();
}

TEST(Tables, EndTableRestoresTheDrawingState) {
    TablePage f;
    f.start();
    f.pdf.SetFont("Arial", 10);
    f.pdf.SetColorLine("Blue");
    f.pdf.SetLineWidth(2);
    f.pdf.SetXY(5, 6);
    f.pdf.BeginTable(10, 20, 5, kColumns);
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorText("Green");
    f.pdf.SetLineWidth(1);
    f.pdf.SetFont("Times", 14, 1);
    f.pdf.SetScale(2);
    f.pdf.TableCell(1, 1);
    f.newLines();
    f.pdf.EndTable();
    // The restored colours and line width are written; BeginTable wrote no "q", so no "Q".
    EXPECT_EQ(f.newLines(), (Lines{"0 0 1 RG", "1 1 1 rg", "2 w"}));
    // The font, text colour and current point are restored too, though no content line is written
    // for them.
    EXPECT_EQ(Access::currentFont(f.pdf).fontFamily, "Arial");
    EXPECT_EQ(Access::currentFont(f.pdf).fontSize, 10);
    EXPECT_EQ(Access::colorState(f.pdf).textColor, "#0 0 0");
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 5);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 6);
    f.finish();
}

TEST(Tables, ATableOutlivesItsDocument) {
    // Abort and the page members leave the open tables alone.
    TablePage f;
    f.start();
    f.pdf.BeginTable(10, 20, 5, kColumns);
    // The table opened before Abort is still the innermost one on the new page.
    f.pdf.Abort();
    f.start();
    EXPECT_EQ(f.pdf.TableCell(2, 2), (Cell{40, 25, 40, 5}));
    f.pdf.EndTable();
    f.finish();
}

TEST(Tables, InCentimetres) {
    TablePage f;
    f.start();
    // At scale 3 the values are centimetres: x 3 cm is 3 × 72 / 2.54 = 85.039 points, 2 cm is
    // 56.693 and 0.5 cm is 14.173.
    f.pdf.SetScale(3);
    f.pdf.BeginTable(1, 2, 0.5f, {2, 3});
    f.newLines();
    // Column 2 starts at 1 + 2 = 3 and is 3 wide, so the returned cell stays in the scaled units.
    EXPECT_EQ(f.pdf.TableCell(1, 2, 1, 1, 0), (Cell{3, 2, 3, 0.5f}));
    EXPECT_EQ(f.newLines(), (Lines{"85.039 56.693 85.039 14.173 re", "S"}));
    f.pdf.EndTable();
    f.finish();
}

}  // namespace
