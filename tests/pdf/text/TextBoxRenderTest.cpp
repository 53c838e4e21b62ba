// Text boxes, rich text and tables as a viewer sees them: pdftotext reads the wrapped lines
// back in order, the glyphs stay inside the boxes' right edges, and the borders of adjacent
// table cells meet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pdf/graphics/PaintOptions.h"
#include "tests/support/PageFixture.h"
#include "tests/support/PpmRaster.h"

namespace {

using testsupport::PageFixture;
using testsupport::Raster;
using testsupport::Rgb;

constexpr int kDpi = 150;

int px(float points) {
    return static_cast<int>(points * kDpi / 72.0f);
}

bool dark(const Rgb& c) {
    return c.r < 160 && c.g < 160 && c.b < 160;
}

// The rightmost column with a dark pixel in rows [top, bottom], -1 when none.
int rightmostDark(const Raster& page, int top, int bottom) {
    for (int x = page.width() - 1; x >= 0; --x)
        for (int y = top; y <= bottom; ++y)
            if (dark(page.at(x, y))) return x;
    return -1;
}

int leftmostDark(const Raster& page, int top, int bottom) {
    for (int x = 0; x < page.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (dark(page.at(x, y))) return x;
    return -1;
}

// Words separated by single blanks.
std::string squeezed(const std::string& line) {
    std::istringstream in(line);
    std::string out;
    for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The texts of the text objects appended since the last call, one per line drawn.
std::vector<std::string> shownTexts(PageFixture& f) {
    std::vector<std::string> out;
    for (const std::string& line : f.newLines()) {
        const size_t open = line.find('('), close = line.rfind(") Tj");
        if (open != std::string::npos && close != std::string::npos)
            out.push_back(squeezed(line.substr(open + 1, close - open - 1)));
    }
    return out;
}

const std::string kText =
    "Il registro delle fatture emesse riporta per ogni documento la data, il numero, il cliente e "
    "l'imponibile suddiviso per aliquota.\r\n"
    "Le righe che non entrano nella prima casella proseguono nella seconda, senza perdere parole "
    "e nello stesso ordine in cui sono state scritte.\r\n"
    "Fine.";

TEST(TextBoxRender, PdftotextReadsTheWrappedLinesInOrder) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 12);
    f.newLines();
    // Two boxes one below the other: the second takes what the first could not hold.
    const std::string rest = f.pdf.DrawTextBox(100, 100, 220, 45, kText, 9, 0);
    ASSERT_FALSE(rest.empty());
    ASSERT_EQ(rest.front(), '\0');
    f.pdf.DrawTextBox(100, 300, 220, 0, rest, 64, 0);
    std::vector<std::string> expected;
    for (const std::string& line : shownTexts(f)) expected.push_back(line);
    ASSERT_GT(expected.size(), 6u);
    f.finish();

    std::string text, err;
    ASSERT_EQ(testsupport::run({"pdftotext", "-layout", f.path.string(), "-"}, &text, &err), 0) << err;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!squeezed(line).empty()) lines.push_back(squeezed(line));
    EXPECT_EQ(lines, expected) << text;
}

TEST(TextBoxRender, GlyphsStayInsideTheRightEdge) {
    // Boxes 180 points wide from x = 200: left, right, justified and rich text; the bar above
    // each marks the box's edges.
    PageFixture f;
    f.open();
    f.pdf.SetFont("Times", 13);
    f.pdf.SetTextTag("b", "Arial", 15, 1);
    f.pdf.SetTextTag("c", "Courier", 11, -1, 0, "Navy");
    constexpr float kLeft = 200, kWidth = 180, kRight = kLeft + kWidth;
    struct Box {
        float top;
        int32_t align;
        bool rich;
    } boxes[] = {{60, 1, false}, {220, 2, false}, {380, 64, false}, {540, 64, true}};
    for (const Box& b : boxes) {
        f.pdf.SetColorFill("Black");
        f.pdf.DrawRect(kLeft, b.top - 12, kWidth, 4, foliomat::kPaintFill | foliomat::kPaintNoStroke);
        f.pdf.SetColorFill("");
        if (b.rich)
            f.pdf.DrawTextRich(kLeft, b.top, kWidth, 140,
                               "Le <b>righe lunghe</b> vanno a capo <c>senza uscire</c> dalla casella, parola per "
                               "parola, <b>anche quando</b> i caratteri cambiano.",
                               b.align);
        else
            f.pdf.DrawTextBox(kLeft, b.top, kWidth, 140, kText, b.align);
    }
    f.finish();

    Raster r(f.path, kDpi);
    for (const Box& b : boxes) {
        const int barTop = px(b.top - 11), barBottom = px(b.top - 9);
        const int edge = rightmostDark(r, barTop, barBottom);
        ASSERT_NEAR(edge, px(kRight), 1);
        const int top = px(b.top), bottom = px(b.top + 140);
        EXPECT_LE(rightmostDark(r, top, bottom), edge + 1) << "box at " << b.top;
        EXPECT_GE(leftmostDark(r, top, bottom), px(kLeft) - 1) << "box at " << b.top;
        // Right-aligned and justified lines reach the edge.
        if (b.align != 1) {
            EXPECT_GE(rightmostDark(r, top, bottom), edge - 4) << "box at " << b.top;
        }
    }
}

TEST(TableRender, CellBordersMeetAtTheJoints) {
    // A two-by-two grid of 100 by 50 at (100, 500), stroked 1.5 points wide: the top row is one
    // cell spanning both columns, the bottom row two cells drawn right to left.
    PageFixture f;
    f.open();
    f.pdf.SetLineWidth(1.5f);
    f.pdf.BeginTable(100, 500, 50, {100, 100});
    f.pdf.TableCell(1, 1, 1, 2, 0);
    f.pdf.TableCell(2, 2, 1, 1, 0);
    f.pdf.TableCell(2, 1, 1, 1, 0);
    f.pdf.EndTable();
    f.finish();

    Raster r(f.path, kDpi);
    // The T joint in the middle of the grid, and a few pixels along each border from it.
    const int jx = px(200), jy = px(550);
    for (int d = -3; d <= 3; ++d) {
        EXPECT_TRUE(dark(r.at(jx + d, jy))) << "horizontal border at " << d;
        if (d >= 0) {
            EXPECT_TRUE(dark(r.at(jx, jy + d))) << "vertical border at " << d;
        }
    }
    // Corners of the grid are closed.
    for (const auto& [x, y] : {std::pair{100, 500}, std::pair{300, 500}, std::pair{100, 600}, std::pair{300, 600}})
        EXPECT_TRUE(dark(r.at(px(static_cast<float>(x)), px(static_cast<float>(y))))) << x << "," << y;
    // The spanning cell has no border down its middle; the cells are empty inside.
    EXPECT_FALSE(dark(r.at(jx, px(525))));
    EXPECT_FALSE(dark(r.at(px(150), px(575))));
    EXPECT_FALSE(dark(r.at(px(250), px(575))));
}

}  // namespace
