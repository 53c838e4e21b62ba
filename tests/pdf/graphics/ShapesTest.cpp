// The operator lines, current point and page-space bounds of every shape member, in points at
// precision 3 on an A4 page (height 842) unless a case says otherwise.
#include <gtest/gtest.h>

#include <functional>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

struct ShapeCase {
    const char* name;
    std::function<void(Foliomat&)> draw;
    Lines lines;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeLines : public testing::TestWithParam<ShapeCase> {};

// Each case starts on a fresh page and compares only the lines its drawing adds after the page
// opened. The comparison comes before finish, so a case that leaves a path open is still checked
// as written.
TEST_P(ShapeLines, PathThenPaintingLine) {
    const ShapeCase& c = GetParam();
    PageFixture f;
    f.open();
    c.draw(f.pdf);
    EXPECT_EQ(f.newLines(), c.lines);
    f.finish();
}

// Three x, y pairs, (0, 0), (10, 0) and (10, 10). Closed, they give one move, two line segments,
// an empty line and then "h S".
const std::vector<float> kSquarePoints{0, 0, 10, 0, 10, 10};

// The five lines of a circle of radius 10 around (100, 100): 0.55228 x 10 = 5.523.
const Lines kCircle{"110 100 m", "110 94.477 105.523 90 100 90 c", "94.477 90 90 94.477 90 100 c",
                    "90 105.523 94.477 110 100 110 c", "105.523 110 110 105.523 110 100 c"};

// Takes the lines by value, so adding the painting line leaves the shared kCircle unchanged for
// the next case.
Lines withPaint(Lines lines, const std::string& paint) {
    lines.push_back(paint);
    return lines;
}

// The last option number picks the painting line, as the cases show: 0 or none gives "S", 1 gives
// "" (the path stays open), 2 gives "h S", 3 gives "h", 4 gives "B*", 5 gives "f*", 6 gives "b*"
// and 129 gives "W ". In the rectangle's sides argument, 1, 2, 4 and 8 pick the left, right, top
// and bottom sides, with the top at y = 0. The values 16, 32, 64 and 128 pick the top-left,
// top-right, bottom-right and bottom-left corners. The corner control points sit 0.55 × radius
// along each side; for radius 5 that is 5 + 2.75 = 7.75.
INSTANTIATE_TEST_SUITE_P(
    EveryShapeAndOption, ShapeLines,
    testing::Values(
        ShapeCase{"line", [](Foliomat& p) { p.DrawLine(0, 0, 10, 0); }, {"0 0 m 10 0 l", "S"}},
        ShapeCase{"line clip without stroke", [](Foliomat& p) { p.DrawLine(1, 2, 3, 4, 129); }, {"1 2 m 3 4 l", "W "}},
        ShapeCase{"line in millimetres",
                  [](Foliomat& p) {
                      // Scale 2 reads the coordinates as millimetres: 10 × 72 / 25.4 = 28.346
                      // points, and 20 mm gives 56.693.
                      p.SetScale(2);
                      p.DrawLine(10, 10, 20, 20);
                  },
                  {"28.346 28.346 m 56.693 56.693 l", "S"}},
        ShapeCase{"line to, closed",
                  [](Foliomat& p) {
                      // MoveTo opens a path. The closing option 2 then puts "h S" on its own line
                      // after the segment.
                      p.MoveTo(1, 1);
                      p.DrawLineTo(5, 6, 2);
                  },
                  {"1 1 m", "5 6 l", "h S"}},
        // With no path open a segment starts at the current point.
        ShapeCase{"line to with no path open",
                  [](Foliomat& p) {
                      // SetXY moves the current point without opening a path, so DrawLineTo has to
                      // emit the "2 3 m" itself.
                      p.SetXY(2, 3);
                      p.DrawLineTo(5, 6);
                  },
                  {"2 3 m", "5 6 l", "S"}},
        ShapeCase{"curve with two control points",
                  [](Foliomat& p) { p.DrawCurve(1, 1, 2, 3, 4, 5, 6); },
                  {"0 0 m", "1 2 3 4 5 6 c", "S"}},
        ShapeCase{
            "curve v left open", [](Foliomat& p) { p.DrawCurve(2, 1, 2, 3, 4, 0, 0, 1); }, {"0 0 m", "1 2 3 4 v", ""}},
        ShapeCase{"curve y closed unstroked",
                  [](Foliomat& p) { p.DrawCurve(3, 1, 2, 3, 4, 0, 0, 3); },
                  {"0 0 m", "1 2 3 4 y", "h"}},
        ShapeCase{"curve of unknown type with no path open", [](Foliomat& p) { p.DrawCurve(4, 1, 2, 3, 4); }, {}},
        ShapeCase{"curve of unknown type paints the open path",
                  [](Foliomat& p) {
                      // Type 4 adds no segment. It still ends the already open path with the
                      // default stroke.
                      p.MoveTo(1, 2);
                      p.DrawCurve(4, 1, 2, 3, 4);
                  },
                  {"1 2 m", "S"}},
        ShapeCase{"circle filled and stroked", [](Foliomat& p) { p.DrawCircle(100, 100, 10, 4); },
                  withPaint(kCircle, "B*")},
        ShapeCase{"circle closed", [](Foliomat& p) { p.DrawCircle(100, 100, 10, 2); }, withPaint(kCircle, "h S")},
        ShapeCase{"ellipse filled even-odd",
                  [](Foliomat& p) { p.DrawEllipse(0, 0, 20, 10, 5); },
                  {"20 0 m", "20 -5.523 11.046 -10 0 -10 c", "-11.046 -10 -20 -5.523 -20 0 c",
                   "-20 5.523 -11.046 10 0 10 c", "11.046 10 20 5.523 20 0 c", "f*"}},
        ShapeCase{"arc every 45 degrees",
                  [](Foliomat& p) { p.DrawArc(0, 0, 10, 0, 90, 1, false, 45); },
                  {"0 0 m", "10 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "S"}},
        ShapeCase{"arc backwards",
                  [](Foliomat& p) { p.DrawArc(0, 0, 10, 90, 0, 1, false, -45); },
                  {"0 0 m", "0 10 m", "0 10 l", "7.071 7.071 l", "10 0 l", "S"}},
        ShapeCase{"arc flattened by the ratio",
                  [](Foliomat& p) { p.DrawArc(0, 0, 10, 90, 90, 0.5f); },
                  {"0 0 m", "0 5 m", "0 5 l", "S"}},
        ShapeCase{"pie",
                  [](Foliomat& p) { p.DrawArc(50, 50, 10, 0, 90, 1, true, 90); },
                  {"50 50 m", "60 50 l", "50 60 l", "50 50 l", "S"}},
        ShapeCase{"fill makes a pie",
                  [](Foliomat& p) { p.DrawArc(50, 50, 10, 0, 90, 1, false, 90, 4); },
                  {"50 50 m", "60 50 l", "50 60 l", "50 50 l", "B*"}},
        ShapeCase{"square as polygon",
                  [](Foliomat& p) { p.DrawPolygon(0, 0, 10, 4); },
                  {"10 0 m", "0 10 l", "-10 0 l", "0 -10 l", "h S"}},
        ShapeCase{"mirrored polygon filled",
                  [](Foliomat& p) { p.DrawPolygon(0, 0, -10, -4, 4); },
                  {"-10 0 m", "0 -10 l", "10 0 l", "0 10 l", "b*"}},
        ShapeCase{"polygon of one side", [](Foliomat& p) { p.DrawPolygon(0, 0, 10, 1); }, {"10 0 m", "h S"}},
        ShapeCase{"polygon of six sides",
                  [](Foliomat& p) { p.DrawPolygon(0, 0, 10, 6, 1); },
                  {"10 0 m", "5 8.66 l", "-5 8.66 l", "-10 0 l", "-5 -8.66 l", "5 -8.66 l", "h"}},
        ShapeCase{"polyline closed",
                  [](Foliomat& p) { p.DrawPolyline(kSquarePoints, 2); },
                  {"0 0 m", "10 0 l", "10 10 l", "", "h S"}},
        ShapeCase{"polyline of number texts",
                  [](Foliomat& p) {
                      // Each text is read by its leading number: "2abc" gives 2, "x" gives 0 and "
                      // 4" gives 4. The pairs are therefore (1.5, 2) and (0, 4).
                      p.DrawPolyline(std::vector<std::string>{"1.5", "2abc", "x", " 4"});
                  },
                  {"1.5 2 m", "0 4 l", "", "S"}},
        ShapeCase{"polyline in inches",
                  [](Foliomat& p) {
                      // Scale 1 reads inches: 0.5 × 72 = 36 and 2 × 72 = 144 points.
                      p.SetScale(1);
                      p.DrawPolyline(std::vector<float>{0.5f, 1, 1, 2}, 4);
                  },
                  {"36 72 m", "72 144 l", "", "B*"}},
        ShapeCase{"empty polyline with no path open", [](Foliomat& p) { p.DrawPolyline(std::vector<float>{}, 1); }, {}},
        ShapeCase{"empty polyline paints the open path",
                  [](Foliomat& p) {
                      // Option 1 leaves the line's path open with an empty painting line. The
                      // empty polyline adds its own empty line and then strokes that path.
                      p.DrawLine(1, 2, 3, 4, 1);
                      p.DrawPolyline(std::vector<float>{});
                  },
                  {"1 2 m 3 4 l", "", "", "S"}},
        ShapeCase{"rectangle", [](Foliomat& p) { p.DrawRect(1, 1, 5, 3); }, {"1 1 5 3 re", "S"}},
        ShapeCase{"rectangle filled and stroked", [](Foliomat& p) { p.DrawRect(1, 1, 5, 3, 4); }, {"1 1 5 3 re", "B*"}},
        ShapeCase{"rectangle filled", [](Foliomat& p) { p.DrawRect(1, 1, 5, 3, 5); }, {"1 1 5 3 re", "f*"}},
        ShapeCase{"rectangle closed and filled", [](Foliomat& p) { p.DrawRect(1, 1, 5, 3, 6); }, {"1 1 5 3 re", "b*"}},
        ShapeCase{"rectangle as clip", [](Foliomat& p) { p.DrawRect(1, 1, 5, 3, 129); }, {"1 1 5 3 re", "W "}},
        ShapeCase{"rounded rectangle: the radius is half the smaller side",
                  [](Foliomat& p) { p.DrawRect(0, 0, 10, 10, 0, 255, 20); },
                  {"5 0 m", "5 0 l", "7.75 0 10 2.25 10 5 c", "10 5 l", "10 7.75 7.75 10 5 10 c", "5 10 l",
                   "2.25 10 0 7.75 0 5 c", "0 5 l", "0 2.25 2.25 0 5 0 c", "", "S"}},
        ShapeCase{"two rounded corners, filled",
                  [](Foliomat& p) { p.DrawRect(0, 0, 40, 20, 5, 15 + 32 + 128, 4); },
                  {"0 0 m", "36 0 l", "38.2 0 40 1.8 40 4 c", "40 20 l", "4 20 l", "1.8 20 0 18.2 0 16 c", "0 0 l", "",
                   "f*"}},
        ShapeCase{
            "two sides with a fill: outline, fill, then the sides",
            [](Foliomat& p) { p.DrawRect(0, 0, 10, 10, 4, 5, 0); },
            {"0 0 m", "10 0 l", "10 10 l", "0 10 l", "0 0 l", "", "f*", "0 0 m", "10 0 l S", "0 10 m", "0 0 l S"}},
        ShapeCase{"right and left sides only",
                  [](Foliomat& p) { p.DrawRect(0, 0, 10, 10, 0, 3, 0); },
                  {"10 0 m", "10 10 l S", "0 10 m", "0 0 l S"}},
        ShapeCase{"top side with its rounded corner",
                  [](Foliomat& p) { p.DrawRect(0, 0, 20, 10, 0, 4 + 32, 4); },
                  {"0 0 m", "16 0 l S", "16 0 m", "18.2 0 20 1.8 20 4 c S"}},
        ShapeCase{"every part of a partial border in order",
                  [](Foliomat& p) { p.DrawRect(0, 0, 20, 10, 0, 14 + 16 + 32 + 64 + 128, 2); },
                  {"2 0 m", "18 0 l S", "18 0 m", "19.1 0 20 0.9 20 2 c S", "20 2 m", "20 8 l S", "20 8 m",
                   "20 9.1 19.1 10 18 10 c S", "18 10 m", "2 10 l S", "2 10 m", "0.9 10 0 9.1 0 8 c S", "0 2 m",
                   "0 0.9 0.9 0 2 0 c S"}},
        ShapeCase{"no side chosen", [](Foliomat& p) { p.DrawRect(0, 0, 10, 10, 0, 0, 0); }, {""}}));

// The bounds fields are in page space, with y measured up from the bottom of the 842-point page. A
// user y of 10 is stored as 832.
struct PlaceCase {
    const char* name;
    std::function<void(Foliomat&)> draw;
    float x, y;            // current point afterwards, user units
    float b1, b2, b3, b4;  // LastBounds afterwards
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapePointAndBounds : public testing::TestWithParam<PlaceCase> {};

// The bounds are preset to impossible values, so a case that must not touch them shows -1, -2, -3,
// -4 unchanged.
TEST_P(ShapePointAndBounds, Recorded) {
    const PlaceCase& c = GetParam();
    PageFixture f;
    f.open();
    Access::setLastBounds(f.pdf, -1, -2, -3, -4);
    c.draw(f.pdf);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), c.x);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), c.y);
    const auto& b = Access::lastBounds(f.pdf);
    EXPECT_FLOAT_EQ(b.boundsX1, c.b1);
    EXPECT_FLOAT_EQ(b.boundsY1, c.b2);
    EXPECT_FLOAT_EQ(b.boundsX2, c.b3);
    EXPECT_FLOAT_EQ(b.boundsY2, c.b4);
}

INSTANTIATE_TEST_SUITE_P(
    EveryShape, ShapePointAndBounds,
    testing::Values(
        PlaceCase{"line", [](Foliomat& p) { p.DrawLine(0, 0, 10, 0); }, 10, 0, 0, 842, 10, 842},
        PlaceCase{"line in millimetres",
                  [](Foliomat& p) {
                      // Both ends are converted to points before the bounds are taken: 842 -
                      // 28.346 = 813.654 and 842 - 56.693 = 785.307.
                      p.SetScale(2);
                      p.DrawLine(10, 10, 20, 20);
                  },
                  20, 20, 28.346455f, 813.65356f, 56.69291f, 785.30707f},
        PlaceCase{"line to keeps the bounds", [](Foliomat& p) { p.DrawLineTo(5, 6); }, 5, 6, -1, -2, -3, -4},
        PlaceCase{"curve keeps the bounds", [](Foliomat& p) { p.DrawCurve(1, 1, 2, 3, 4, 5, 6); }, 5, 6, -1, -2, -3,
                  -4},
        PlaceCase{"curve v", [](Foliomat& p) { p.DrawCurve(2, 1, 2, 3, 4, 5, 6); }, 3, 4, -1, -2, -3, -4},
        PlaceCase{"unknown curve", [](Foliomat& p) { p.DrawCurve(9, 1, 2, 3, 4, 5, 6); }, 0, 0, -1, -2, -3, -4},
        PlaceCase{"ellipse", [](Foliomat& p) { p.DrawEllipse(100, 50, 20, 10); }, 100, 50, 80, 802, 120, 782},
        PlaceCase{"flattened arc counts the full radius", [](Foliomat& p) { p.DrawArc(100, 50, 20, 0, 90, 0.5f); }, 100,
                  50, 80, 812, 120, 772},
        PlaceCase{"polygon", [](Foliomat& p) { p.DrawPolygon(100, 50, -20, 5); }, 100, 50, 80, 812, 120, 772},
        PlaceCase{"polyline open ends at its last pair",
                  [](Foliomat& p) {
                      // The bounds cover every pair: x runs from 10 to 30, and y runs from 842 - 5
                      // = 837 to 842 - 60 = 782. The current point ends at the last pair, (20, 5).
                      p.DrawPolyline(std::vector<float>{30, 40, 10, 60, 20, 5});
                  },
                  20, 5, 10, 782, 30, 837},
        PlaceCase{"polyline closed ends at its first pair",
                  [](Foliomat& p) {
                      // Closing the polyline moves the current point back to its first pair, (30,
                      // 40). The bounds stay the same as for the open case.
                      p.DrawPolyline(std::vector<float>{30, 40, 10, 60, 20, 5}, 2);
                  },
                  30, 40, 10, 782, 30, 837},
        PlaceCase{"rectangle", [](Foliomat& p) { p.DrawRect(10, 20, 30, 40, 4, 3, 5); }, 10, 20, 10, 822, 40, 782}));

// Each failing draw must raise its error number, write no line and leave the current point where
// SetXY put it.
TEST(Shapes, FailuresLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(Foliomat&)> draw;
        int error;
    };
    const Case cases[] = {
        {"polygon without sides", [](Foliomat& p) { p.DrawPolygon(0, 0, 10, 0); }, 11},
        {"arc with a step of 0", [](Foliomat& p) { p.DrawArc(0, 0, 10, 0, 90, 1, false, 0); }, 5},
        {"line beyond the float range once scaled", [](Foliomat& p) { p.DrawLine(0, 0, 1e37f, 0); }, 6},
        {"circle whose sum overflows", [](Foliomat& p) { p.DrawCircle(3e38f, 0, 3e38f); }, 6},
        {"rectangle whose side overflows", [](Foliomat& p) { p.DrawRect(3e38f, 0, 3e38f, 10, 0, 3); }, 6},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        // In inches, 1e37 × 72 = 7.2e38, which lies beyond the float maximum of about 3.4e38. The
        // line case therefore fails at scaling, not on the page.
        f.pdf.SetScale(1);  // inches
        f.pdf.SetXY(7, 8);
        try {
            c.draw(f.pdf);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
        }
        EXPECT_EQ(f.newLines(), Lines{}) << c.name;
        // Only x is checked. It proves that the failed draw did not move the current point from 7.
        EXPECT_FLOAT_EQ(f.pdf.GetX(), 7) << c.name;
    }
}

// The pairs (10, 20) and (30, 5) are folded into the bounds before the lone 50 raises error 9. The
// bounds become x 10 to 30, and y 842 - 20 = 822 to 842 - 5 = 837. No line is written.
TEST(Shapes, PolylineWithAMissingYKeepsTheBoundsOfTheEarlierPairs) {
    PageFixture f;
    f.open();
    try {
        f.pdf.DrawPolyline(std::vector<float>{10, 20, 30, 5, 50});
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(f.newLines(), Lines{});
    const auto& b = Access::lastBounds(f.pdf);
    EXPECT_EQ(b.boundsX1, 10);
    EXPECT_EQ(b.boundsY1, 822);
    EXPECT_EQ(b.boundsX2, 30);
    EXPECT_EQ(b.boundsY2, 837);
}

// With no angles given, the arc runs from 0 to 360 degrees in 1-degree steps, both ends included,
// which gives 361 points. Index 0 is the centre move, index 1 the move to the first point, and
// indexes 2 to 362 the points. 90 degrees therefore lands at 2 + 90 = 92.
TEST(Shapes, FullCircleArcHas361Points) {
    PageFixture f;
    f.open();
    f.pdf.DrawArc(0, 0, 10);
    const Lines lines = f.newLines();
    ASSERT_EQ(lines.size(), 1u + 1u + 361u + 1u);  // centre, first move, 361 points, painting
    EXPECT_EQ(lines[2], "10 0 l");
    EXPECT_EQ(lines[362], "10 0 l");  // the last on top of the first
    EXPECT_EQ(lines[92], "0 10 l");   // 90 degrees: below the centre on the page
}

// Each option-1 segment leaves the path open with an empty line. The curve's option 6 then closes
// and fills the whole path once with "b*". The current point ends at the curve's end, (0, 10).
TEST(Shapes, AnOpenPathIsPaintedByTheNextPaintingLine) {
    PageFixture f;
    f.open();
    f.pdf.MoveTo(0, 0);
    f.pdf.DrawLineTo(10, 0, 1);
    f.pdf.DrawLineTo(10, 10, 1);
    f.pdf.DrawCurve(1, 10, 20, 0, 20, 0, 10, 6);
    EXPECT_EQ(f.newLines(), (Lines{"0 0 m", "10 0 l", "", "10 10 l", "", "10 20 0 20 0 10 c", "b*"}));
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 10);
}

}  // namespace
