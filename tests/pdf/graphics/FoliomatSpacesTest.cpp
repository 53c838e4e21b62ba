/*
 * Tests BeginSpace, EndSpace and the Axis members of Foliomat, which write q, Q and cm operators
 * and keep a stack of saved graphics states. BeginSpace pushes a record of colours, line width,
 * font, scale and current point, writes q and any needed matrices, and moves the current point to
 * 0,0. EndSpace pops the top record, writes Q, and then writes the line colour, fill colour and
 * width again. The Axis members write one matrix each without pushing. Access exposes the stack
 * depth and the raw pushes and pops that other features share with the spaces.
 */
#include <gtest/gtest.h>

#include "pdf/core/NumberFormat.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;

namespace {

using testsupport::countOf;

struct SpaceCase {
    int scaleMode;
    float x, y, scaleX, scaleY, angle;
    Lines lines;
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << "scale " << c.scaleMode << " BeginSpace(" << c.x << ", " << c.y << ", " << c.scaleX << ", " << c.scaleY
        << ", " << c.angle << ")";
}

class BeginSpaceLines : public testing::TestWithParam<SpaceCase> {};

// Setting the point to 3,4 first shows that BeginSpace moves the current point to the new origin
// whatever it was.
TEST_P(BeginSpaceLines, QThenTheMatrices) {
    const SpaceCase& c = GetParam();
    PageFixture f;
    f.open();
    f.pdf.SetScale(c.scaleMode);
    f.pdf.SetXY(3, 4);
    f.pdf.BeginSpace(c.x, c.y, c.scaleX, c.scaleY, c.angle);
    EXPECT_EQ(f.newLines(), c.lines);
    EXPECT_EQ(f.pdf.GetX(), 0.0f);
    EXPECT_EQ(f.pdf.GetY(), 0.0f);
    EXPECT_EQ(Access::stateDepth(f.pdf), 1);
}

// Worked rotation: 1.5 degrees rounds to 2, which is not a whole turn, so the matrix is cos, -sin,
// sin, cos of 1.5°, printed as 1 -0.026 0.026 1. By contrast, 359.5 rounds to 360 and writes
// nothing. Without rotation, scale and translation share one matrix. With rotation, the
// translation comes first as its own matrix. Scale mode 2 turns 10 into 28.346 and mode 3 turns 30
// into 850.394.
INSTANTIATE_TEST_SUITE_P(
    TranslateScaleRotate, BeginSpaceLines,
    testing::Values(SpaceCase{0, 0, 0, 1, 1, 0, {"q"}}, SpaceCase{0, 0, 0, 1, 1, 360, {"q"}},
                    SpaceCase{0, 0, 0, 1, 1, 720, {"q"}}, SpaceCase{0, 0, 0, 1, 1, -360, {"q"}},
                    // The whole-turn test rounds to whole degrees, halves to even.
                    SpaceCase{0, 0, 0, 1, 1, 0.4f, {"q"}}, SpaceCase{0, 0, 0, 1, 1, 0.5f, {"q"}},
                    SpaceCase{0, 0, 0, 1, 1, -0.5f, {"q"}}, SpaceCase{0, 0, 0, 1, 1, 359.6f, {"q"}},
                    SpaceCase{0, 0, 0, 1, 1, 359.5f, {"q"}},
                    SpaceCase{0, 0, 0, 1, 1, 1.5f, {"q", "1 -0.026 0.026 1 0 0 cm"}},
                    SpaceCase{0, 0, 0, 1, 1, 358.5f, {"q", "1 0.026 -0.026 1 0 0 cm"}},
                    SpaceCase{0, 0, 0, 2, 2, 0, {"q", "2 0 0 2 0 0 cm"}},
                    SpaceCase{0, 1, 0, 1, 1, 0, {"q", "1 0 0 1 1 0 cm"}},
                    // The translation is in user units and not multiplied by the space's factors.
                    SpaceCase{0, 10, 20, 2, 3, 0, {"q", "2 0 0 3 10 20 cm"}},
                    SpaceCase{2, 10, -20, 0.5f, 1, 0, {"q", "0.5 0 0 1 28.346 -56.693 cm"}},
                    SpaceCase{0, 0, 0, 1, 1, 45, {"q", "0.707 -0.707 0.707 0.707 0 0 cm"}},
                    // The turned page of the listing reports, in centimetres.
                    SpaceCase{3, 0.5f, 30, 1, 1, 90, {"q", "1 0 0 1 14.173 850.394 cm", "0 -1 1 0 0 0 cm"}},
                    SpaceCase{3, 1, 1, 1, 1, -90, {"q", "1 0 0 1 28.346 28.346 cm", "0 1 -1 0 0 0 cm"}}));

TEST(BeginSpace, DefaultsWriteQAlone) {
    PageFixture f;
    f.open();
    f.pdf.BeginSpace();
    EXPECT_EQ(f.newLines(), Lines{"q"});
}

// An angle of 3e9 cannot be rounded into the integer range, so the throw comes before q is written
// and before the push, leaving the depth at 0.
TEST(BeginSpace, AnAngleBeyondTheIntegerRangeOverflowsBeforeAnythingChanges) {
    PageFixture f;
    f.open();
    try {
        f.pdf.BeginSpace(0, 0, 1, 1, 3e9f);
        ADD_FAILURE() << "no overflow";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
}

// Each call writes one matrix, except the rotations by 0 and -720, which write nothing. Skewing
// puts the tangent of the first angle in the second entry and of the second angle in the third:
// tan 30° = 0.577 and tan 10° = 0.176, so (-30, 10) gives 1 -0.577 0.176 1. No Axis member pushes,
// so the depth stays 0.
TEST(AxisMembers, OneMatrixEach) {
    PageFixture f;
    f.open();
    f.pdf.AxisRotation(45);
    f.pdf.AxisRotation(-90);
    f.pdf.AxisRotation(90);
    f.pdf.AxisRotation(180);
    f.pdf.AxisRotation(0);
    f.pdf.AxisRotation(-720);
    f.pdf.AxisScaling(2, 0.5f);
    f.pdf.AxisScaling(-1, 1);
    f.pdf.AxisSkewing(45, 0);
    f.pdf.AxisSkewing(0, 30);
    f.pdf.AxisSkewing(-30, 10);
    EXPECT_EQ(f.newLines(), (Lines{"0.707 -0.707 0.707 0.707 0 0 cm", "0 1 -1 0 0 0 cm", "0 -1 1 0 0 0 cm",
                                   "-1 0 0 -1 0 0 cm", "2 0 0 0.5 0 0 cm", "-1 0 0 1 0 0 cm", "1 1 0 1 0 0 cm",
                                   "1 0 0.577 1 0 0 cm", "1 -0.577 0.176 1 0 0 cm"}));
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
}

TEST(AxisMembers, TranslationAndMoveToSetTheCurrentPoint) {
    PageFixture f;
    f.open();
    f.pdf.SetScale(3);
    f.pdf.SetXY(5, 6);
    f.pdf.AxisScaling(2, 2);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 5.0f);  // only the translation changes the current point
    // At mode 3, AxisTranslation(1, 2) writes 28.346 and 56.693 points and moves the current point
    // to the new origin. MoveTo writes m in points but keeps the current point in user units.
    f.pdf.AxisTranslation(1, 2);
    EXPECT_EQ(f.pdf.GetX(), 0.0f);
    EXPECT_EQ(f.pdf.GetY(), 0.0f);
    f.pdf.MoveTo(1, 2);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 1.0f);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 2.0f);
    EXPECT_EQ(f.newLines(), (Lines{"2 0 0 2 0 0 cm", "1 0 0 1 28.346 56.693 cm", "28.346 56.693 m"}));
}

TEST(AxisMembers, OverflowReachesTheCaller) {
    PageFixture f;
    f.open();
    // With a factor of 1e30 each call overflows, the angle in its integer rounding and the others
    // in the float product. All three must throw 6 and write nothing.
    f.pdf.SetScale(255, 1e30f);
    for (auto call : {+[](Foliomat& p) { p.AxisRotation(-3e9f); }, +[](Foliomat& p) { p.AxisTranslation(1e30f, 0); },
                      +[](Foliomat& p) { p.MoveTo(0, -1e30f); }}) {
        try {
            call(f.pdf);
            ADD_FAILURE() << "no overflow";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(EndSpace, RestoresAndRewritesTheColoursAndLineWidth) {
    PageFixture f;
    f.open();
    f.pdf.BeginSpace();
    f.pdf.SetColorFill("Red");
    f.pdf.EndSpace();
    // After Q, the restored record's line colour, fill colour and width are written: here the
    // defaults of black line, white fill and width 0. The text colour gets no line.
    EXPECT_EQ(f.newLines(), (Lines{"q", "1 0 0 rg", "Q", "0 0 0 RG", "1 1 1 rg", "0 w"}));
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 1 1");
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
}

TEST(EndSpace, TheListingReportsPage) {
    PageFixture f;
    f.pdf.SetScale(3);
    // The scale is set before the page opens, and the same rotated space as in BeginSpaceLines is
    // closed again. finish then completes the document.
    f.open();
    f.pdf.SetColorText("Black");
    f.pdf.BeginSpace(0.5f, 30, 1, 1, 90);
    f.pdf.EndSpace();
    EXPECT_EQ(f.newLines(),
              (Lines{"q", "1 0 0 1 14.173 850.394 cm", "0 -1 1 0 0 0 cm", "Q", "0 0 0 RG", "1 1 1 rg", "0 w"}));
    f.finish();
}

TEST(EndSpace, WithNoSpaceOpenWritesNothingAndChangesNothing) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetXY(7, 8);
    // Discarding the lines so far lets the next check see only what EndSpace writes.
    f.newLines();
    f.pdf.EndSpace();
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 0 0");
    EXPECT_EQ(f.pdf.GetX(), 7.0f);
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    // Also when popped directly: an empty stack is ignored.
    Access::popGraphicsState(f.pdf);
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(EndSpace, TwoEndSpacesAfterOneBeginSpaceRestoreOnce) {
    PageFixture f;
    f.open();
    f.pdf.BeginSpace();
    f.pdf.SetColorLine("Blue");
    f.pdf.EndSpace();
    // The second EndSpace finds the stack empty and writes nothing, so only one Q and one rewrite
    // appear.
    f.pdf.EndSpace();
    EXPECT_EQ(f.newLines(), (Lines{"q", "0 0 1 RG", "Q", "0 0 0 RG", "1 1 1 rg", "0 w"}));
}

TEST(EndSpace, NestedSpacesRestoreInReverseOrder) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetXY(1, 2);
    f.pdf.BeginSpace(10, 10);
    f.pdf.SetColorFill("Blue");
    f.pdf.SetLineWidth(2);
    f.pdf.SetXY(3, 4);
    f.pdf.BeginSpace(0, 0, 1, 1, 90);
    f.pdf.SetColorFill("Lime");
    f.pdf.SetColorLine("Gray");
    f.newLines();
    f.pdf.EndSpace();
    // Popping the inner space restores the outer record: blue fill, width 2 and point 3,4. The
    // Lime fill and Gray line set inside are gone.
    EXPECT_EQ(f.newLines(), (Lines{"Q", "0 0 0 RG", "0 0 1 rg", "2 w"}));
    EXPECT_EQ(f.pdf.GetX(), 3.0f);
    EXPECT_EQ(f.pdf.GetY(), 4.0f);
    f.pdf.EndSpace();
    // The outer pop brings back the red fill, width 0 and point 1,2 saved before the first
    // BeginSpace.
    EXPECT_EQ(f.newLines(), (Lines{"Q", "0 0 0 RG", "1 0 0 rg", "0 w"}));
    EXPECT_EQ(f.pdf.GetX(), 1.0f);
    EXPECT_EQ(f.pdf.GetY(), 2.0f);
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 0 0");
    EXPECT_EQ(Access::colorState(f.pdf).lineWidth, 0.0f);
}

TEST(EndSpace, UndoesASetScaleAndKeepsTheWidthInPoints) {
    PageFixture f;
    f.open();
    f.pdf.SetScale(3);
    f.pdf.SetLineWidth(0.1f);
    f.pdf.SetXY(2, 3);
    f.pdf.BeginSpace(1, 1);
    f.pdf.SetScale(0);
    f.pdf.SetLineWidth(5);
    f.newLines();
    f.pdf.EndSpace();
    // The record also holds scale mode 3, so the width 0.1, saved as 2.835 points, is written as
    // such. The current point and the page width come back in centimetres: 596 / 28.346 = 21.03.
    EXPECT_EQ(f.newLines(), (Lines{"Q", "0 0 0 RG", "1 1 1 rg", "2.835 w"}));
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 2.0f);  // centimetres again
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 3.0f);
    EXPECT_FLOAT_EQ(f.pdf.GetPageWidth(), 596.0f / 28.346457f);
}

TEST(EndSpace, NoneFlagsFollowTheRestoredColourTexts) {
    PageFixture f;
    f.open();
    const auto& s = Access::colorState(f.pdf);
    // A fill switched off keeps its text: the restore writes it again and clears the flag.
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorFill("");
    f.pdf.BeginSpace();
    f.pdf.EndSpace();
    EXPECT_FALSE(s.fillNone);
    // An empty colour text writes no line and leaves the flag set.
    f.pdf.SetColorLine("@1;2");
    f.pdf.SetColorText("");
    f.newLines();
    f.pdf.BeginSpace();
    f.pdf.SetColorLine("Blue");
    f.pdf.SetColorText("Blue");
    f.pdf.EndSpace();
    // The red fill from before is written after Q. The line's colour text is empty, so no RG
    // follows.
    EXPECT_EQ(f.newLines(), (Lines{"q", "0 0 1 RG", "Q", "1 0 0 rg", "0 w"}));
    EXPECT_TRUE(s.lineNone);
    EXPECT_EQ(s.lineColor, "");
    EXPECT_TRUE(s.textNone);  // restored, never written
    EXPECT_EQ(s.textColor, "#0 0 0");
}

TEST(EndSpace, PatternColoursAreRestoredWithTheirPattern) {
    PageFixture f;
    f.open();
    // Registers Sky and Grass so that colour texts naming them before "|" select a pattern.
    addPatterns(f.pdf, {"Sky", "Grass"});
    f.pdf.SetColorLine("Sky|Blue");
    f.pdf.SetColorText("Grass|%10");
    f.pdf.BeginSpace();
    f.pdf.SetColorLine("Red");
    f.pdf.SetColorText("Red");
    f.newLines();
    f.pdf.EndSpace();
    const std::string p = f.prefix();
    // The line pattern comes back as a CS and SCN pair: colour 0 0 1 and the pattern name
    // upper-cased after the document prefix. The text pattern is restored in state only.
    EXPECT_EQ(f.newLines(), (Lines{"Q", "/CS-RGB CS 0 0 1 /" + p + "SKY SCN", "1 1 1 rg", "0 w"}));
    EXPECT_EQ(Access::colorState(f.pdf).linePatternColor, "#0 0 1");
    EXPECT_EQ(Access::colorState(f.pdf).textColor, "GRASS");
    EXPECT_EQ(Access::colorState(f.pdf).textPatternColor, "%0.9");
}

TEST(EndSpace, UnderTheUncolouredPatternLockOnlyTheWidthIsWritten) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("");
    f.pdf.BeginSpace();
    // With the uncoloured pattern lock set inside the space, the restore skips every colour line
    // and writes only Q and the width.
    Access::setUncoloredPattern(f.pdf, true);
    f.newLines();
    f.pdf.EndSpace();
    EXPECT_EQ(f.newLines(), (Lines{"Q", "0 w"}));
    EXPECT_TRUE(Access::colorState(f.pdf).fillNone);  // the flag keeps its restored value
}

TEST(GraphicsStateStack, DeepNestingKeepsEverySavedState) {
    PageFixture f;
    f.open();
    constexpr int kDepth = 37;  // well past the first room of ten and its first enlargements
    for (int i = 0; i < kDepth; ++i) {
        // Each level saves its own CMYK fill and width i, so every pop can be matched to the
        // record it took.
        f.pdf.SetColorFill("@" + std::to_string(i) + ";0;0;0");
        f.pdf.SetLineWidth(static_cast<float>(i));
        f.pdf.BeginSpace();
    }
    EXPECT_EQ(Access::stateDepth(f.pdf), kDepth);
    f.newLines();
    for (int i = kDepth - 1; i >= 0; --i) {
        f.pdf.EndSpace();
        const Lines lines = f.newLines();
        // Each pop writes Q, RG, the fill as i/100 in k form to three decimals, and the width. For
        // example, i = 25 gives "0.25 0 0 0 k" and "25 w".
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[2], foliomat::FormatNumber(static_cast<float>(i / 100.0), 3) + " 0 0 0 k") << i;
        EXPECT_EQ(lines[3], std::to_string(i) + " w");
        EXPECT_EQ(Access::stateDepth(f.pdf), i);
    }
}

TEST(GraphicsStateStack, EachCloseTakesTheTopWhoeverPushedIt) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.BeginSpace();  // saves red
    f.pdf.SetColorFill("Blue");
    Access::pushGraphicsState(f.pdf);  // a table or barcode saves blue
    f.pdf.SetColorFill("Lime");
    f.pdf.EndSpace();  // takes the table's record: blue
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#0 0 1");
    Access::popGraphicsState(f.pdf);  // the table's close takes the space's record: red
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 0 0");
    Access::popGraphicsState(f.pdf);  // one close too many is ignored
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
}

TEST(GraphicsStateStack, SpacesLeftOpenSurvivePagesAndAbortEmptiesTheStack) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.BeginSpace(10, 10);
    f.pdf.SetColorFill("Blue");
    f.pdf.BeginPage();  // the open space stays on the stack; its "Q" never reaches page 1
    f.seen = 0;
    f.pdf.EndSpace();  // restores the record; page 2 has no "q" to close
    // The record pushed on page 1 is restored on page 2, and its line, fill and width are written
    // without a Q.
    EXPECT_EQ(f.newLines(), (Lines{"0 0 0 RG", "1 0 0 rg", "0 w"}));
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    f.pdf.BeginSpace();
    f.pdf.BeginSpace();
    f.pdf.EndDoc();  // ends the page with both spaces open
    // The document closes with two q left open and still passes qpdf's check. The stack keeps both
    // records until Abort clears it.
    EXPECT_EQ(testsupport::qpdfCheck(f.path), 0);
    EXPECT_EQ(Access::stateDepth(f.pdf), 2);
    f.pdf.Abort();
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
}

TEST(GraphicsStateStack, SpacesWithoutAnOpenPageStillPushAndPop) {
    PageFixture f;
    // No page is open, yet BeginSpace still pushes and moves the point, and EndSpace brings back
    // 4,5.
    f.pdf.SetXY(4, 5);
    f.pdf.BeginSpace(1, 1, 2, 2, 30);
    EXPECT_EQ(Access::stateDepth(f.pdf), 1);
    EXPECT_EQ(f.pdf.GetX(), 0.0f);
    f.pdf.EndSpace();
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    EXPECT_EQ(f.pdf.GetX(), 4.0f);
}

}  // namespace

namespace {

TEST(GraphicsStateStack, EndSpaceSelectsTheSavedFontAgain) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("CourierNew", 8, 1);
    f.pdf.BeginSpace();
    // Times with style 2 and encoding 238 is chosen inside the space. The pop brings back the
    // Courier family, size 8, style 1, encoding 0 and its resource name from the record, without a
    // font line.
    f.pdf.SetFont("TimesNewRoman", 12, 2, 238);
    f.newLines();
    f.pdf.EndSpace();
    EXPECT_EQ(f.newLines(), (Lines{"Q", "0 0 0 RG", "1 1 1 rg", "0 w"}));  // no font operator
    const auto& font = Access::currentFont(f.pdf);
    EXPECT_EQ(font.fontFamily, "CourierNew");
    EXPECT_EQ(font.fontSize, 8.0f);
    EXPECT_EQ(font.fontStyle, 1);
    EXPECT_EQ(font.fontEncoding, 0);
    EXPECT_EQ(font.fontResource, "CourierNew,Bold");
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Type /Font"), 2);  // the pop writes no second Courier object
}

TEST(GraphicsStateStack, ASpaceOpenedBeforeAnyFontEndsWithNoFont) {
    PageFixture f;
    f.open();
    f.pdf.BeginSpace();
    f.pdf.SetFont("Arial", 12);
    // The record saved before any SetFont holds an empty family, size 0 and index 0, and the pop
    // restores exactly that.
    f.pdf.EndSpace();
    const auto& font = Access::currentFont(f.pdf);
    EXPECT_EQ(font.fontFamily, "");
    EXPECT_EQ(font.fontSize, 0.0f);
    EXPECT_EQ(font.fontIndex, 0);
    EXPECT_EQ(font.fontResource, "");
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Type /Font"), 1);  // Arial, chosen inside the space; nothing else
}

}  // namespace
