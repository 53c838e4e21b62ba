/*
 * Checks how Foliomat turns line width, dash pattern and line style settings into content-stream
 * lines. PageFixture opens a page, newLines returns the lines written since its last call, and
 * Access reads the internal colour state. Each test sets a scale mode where it matters and then
 * compares the written w, d, J, j and M lines.
 */
#include <gtest/gtest.h>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

TEST(LineWidth, StoredInPointsAndWritten) {
    PageFixture f;
    f.open();
    f.pdf.SetLineWidth(0);
    f.pdf.SetLineWidth(1.5f);
    f.pdf.SetScale(3);
    f.pdf.SetLineWidth(0.1f);
    // At scale mode 3 the width 0.1 is multiplied by 28.346 points per unit, giving 2.835. A zero
    // width is still written.
    EXPECT_EQ(f.newLines(), (Lines{"0 w", "1.5 w", "2.835 w"}));
    EXPECT_FLOAT_EQ(Access::colorState(f.pdf).lineWidth, 0.1f * 28.346457f);
    // A negative width writes nothing and leaves the stored width in points unchanged.
    f.pdf.SetLineWidth(-1);
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_FLOAT_EQ(Access::colorState(f.pdf).lineWidth, 0.1f * 28.346457f);
}

TEST(LineWidth, AWidthBeyondTheFloatRangeOverflows) {
    PageFixture f;
    f.open();
    f.pdf.SetScale(1);
    // Mode 255 with a factor of 1e30 makes 1e30 × 1e30 exceed the float range, so the call throws
    // number 6 before any line is written.
    f.pdf.SetScale(255, 1e30f);
    try {
        f.pdf.SetLineWidth(1e30f);
        ADD_FAILURE() << "no overflow";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(f.newLines(), Lines{});
}

struct DashCase {
    int scaleMode;
    const char* pattern;
    float phase;
    const char* line;
};

void PrintTo(const DashCase& c, std::ostream* os) {
    *os << "scale " << c.scaleMode << " \"" << c.pattern << "\" phase " << c.phase;
}

class DashLines : public testing::TestWithParam<DashCase> {};

TEST_P(DashLines, OneLine) {
    const DashCase& c = GetParam();
    PageFixture f;
    f.open();
    f.pdf.SetScale(c.scaleMode);
    f.pdf.SetDash(c.pattern, c.phase);
    EXPECT_EQ(f.newLines(), Lines{c.line});
}

// Named patterns match regardless of case and surrounding spaces, and are scaled like widths: Dot
// at mode 3 gives 0.05 × 28.346 = 1.417, and phase 0.5 gives 14.173. Solid and the empty text give
// an empty array with phase 0. Numeric lists split on semicolons, and entries such as an empty
// one, "x" or "0,5" become 0.
INSTANTIATE_TEST_SUITE_P(Patterns, DashLines,
                         testing::Values(DashCase{0, "dash", 0, "[0.1 ] 0 d"}, DashCase{0, "3;2", 1, "[ 3 2 ] 1 d"},
                                         DashCase{0, "Solid", 5, "[ ] 0 d"}, DashCase{0, "", 5, "[ ] 0 d"},
                                         DashCase{0, "  DOT ", 0, "[0.05 ] 0 d"},
                                         DashCase{3, "Dash", 0, "[2.835 ] 0 d"},
                                         DashCase{3, "Dot", 0.5f, "[1.417 ] 14.173 d"},
                                         DashCase{3, "DashDot", 0, "[2.835 1.417 1.417 1.417 ] 0 d"},
                                         DashCase{3, "dashdotdot", 0, "[2.835 1.417 1.417 1.417 1.417 1.417 ] 0 d"},
                                         DashCase{3, "1;0,5", 0, "[ 28.346 0 ] 0 d"},
                                         DashCase{0, "4;;x;2.5", 0, "[ 4 0 0 2.5 ] 0 d"},
                                         DashCase{1, "1", 0.25f, "[ 72 ] 18 d"}));

struct StyleCase {
    int32_t style;
    float miterLimit;
    Lines lines;
};

TEST(LineStyle, CapsJoinsAndMiterLimit) {
    // The expected lines take the join from the lowest three bits and the cap from bits four to
    // six. Style 34 has 2 in both fields and gives 1. The bits for 8 and 128 lie outside both
    // fields. A miter limit is written only from 1 upward.
    const StyleCase cases[] = {
        {34, 0, {"1 J", "1 j"}},
        {0, 10, {"0 J", "0 j", "10 M"}},
        {64 + 4, 1, {"2 J", "2 j", "1 M"}},
        {0, 0.99f, {"0 J", "0 j"}},
        {0, 2.5f, {"0 J", "0 j", "2.5 M"}},
        // Other bit values halve and round to even: 1 -> 0, 3 -> 2, 5 -> 2, 6 -> 3, 7 -> 4.
        {1, 0, {"0 J", "0 j"}},
        {16 + 3, 0, {"0 J", "2 j"}},
        {48 + 5, 0, {"2 J", "2 j"}},
        {80 + 6, 0, {"2 J", "3 j"}},
        {112 + 7, 0, {"4 J", "4 j"}},
        {-1, 0, {"4 J", "4 j"}},
        {8 + 128, 0, {"0 J", "0 j"}},
    };
    for (const StyleCase& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetLineStyle(c.style, c.miterLimit);
        EXPECT_EQ(f.newLines(), c.lines) << "style " << c.style;
    }
}

}  // namespace
