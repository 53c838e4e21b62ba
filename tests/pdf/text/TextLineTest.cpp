// Text lines as the content stream receives them: the text object with its font, matrix and
// text, the justification and fitting operators, the colours around it, the decorations, the
// rectangle recorded in LastBounds and the current point afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/core/NumberFormat.h"
#include "pdf/text/TextAlign.h"
#include "platform/RuntimeError.h"
#include "tests/support/PageFixture.h"

namespace {

using foliomat::Foliomat;
using Access = foliomat::FoliomatTestAccess;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;

const std::string kPrefix = "A800000+";  // the fixed random source's resource prefix

// The text object of one line between the black text colour and the white fill colour that
// Abort leaves.
Lines textObject(const std::string& font, const std::string& matrix, const std::string& show) {
    return {"0 0 0 rg", "BT", "/" + kPrefix + font + " Tf ", "1 0 0 -1 " + matrix + " Tm", show, "ET", "1 1 1 rg"};
}

struct LineCase {
    const char* name;
    const char* family;
    float size;
    std::function<void(Foliomat&)> setup;  // spacings, scale, precision; its own lines are not compared
    float x, y, width;
    std::string text;
    float indent;
    int32_t align;
    Lines expected;
    std::string textAfter = "";  // the text as ShowTextLine leaves it, when justifying changed it
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowTextLineContent : public testing::TestWithParam<LineCase> {};

TEST_P(ShowTextLineContent, PiecesAreExact) {
    const LineCase& c = GetParam();
    PageFixture f;
    f.open();
    f.pdf.SetFont(c.family, c.size);
    if (c.setup) c.setup(f.pdf);
    f.newLines();
    std::string text = c.text;
    Access::showTextLine(f.pdf, c.x, c.y, c.width, text, c.indent, c.align, false);
    EXPECT_EQ(f.newLines(), c.expected);
    EXPECT_EQ(text, c.textAfter.empty() ? c.text : c.textAfter);
    f.finish();
}

// Arial at 10 points: "Hello" is 722 + 556 + 222 + 222 + 556 = 2278 thousandths, 22.78 points;
// a 556, b 556, c 500, blank 278.
INSTANTIATE_TEST_SUITE_P(
    Alignments, ShowTextLineContent,
    testing::Values(
        LineCase{"Left", "Arial", 10, nullptr, 100, 200, 0, "Hello", 0, 1,
                 textObject("Arial 10", "100 200", "(Hello) Tj")},
        LineCase{"RightEndsAtX", "Arial", 10, nullptr, 100, 200, 0, "Hello", 0, 2,
                 textObject("Arial 10", "77.22 200", "(Hello) Tj")},
        LineCase{"CentredOnX", "Arial", 10, nullptr, 100, 200, 0, "Hello", 0, 4,
                 textObject("Arial 10", "88.61 200", "(Hello) Tj")},
        LineCase{"RightEndsAtXPlusWidth", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 2,
                 textObject("Arial 10", "127.22 200", "(Hello) Tj")},
        LineCase{"CentredInWidth", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 4,
                 textObject("Arial 10", "113.61 200", "(Hello) Tj")},
        LineCase{"RightKeepsItsEndWhenIndented", "Arial", 10, nullptr, 100, 200, 50, "Hello", 5, 2,
                 textObject("Arial 10", "127.22 200", "(Hello) Tj")},
        LineCase{"LeftIndented", "Arial", 10, nullptr, 100, 200, 50, "Hello", 5, 1,
                 textObject("Arial 10", "105 200", "(Hello) Tj")},
        LineCase{"CentredBetweenIndentAndEnd", "Arial", 10, nullptr, 100, 200, 50, "Hello", 5, 4,
                 textObject("Arial 10", "116.11 200", "(Hello) Tj")},
        // The horizontal bits compare as a whole: both is left. The vertical bits do not count.
        LineCase{"RightAndCentreIsLeft", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 6,
                 textObject("Arial 10", "100 200", "(Hello) Tj")},
        LineCase{"RightWithTopAndBottomStaysRight", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 2 + 8 + 16 + 32,
                 textObject("Arial 10", "127.22 200", "(Hello) Tj")},
        // Justify: runs of blanks fold to one, the trailing blank goes, and the gaps take
        // (200 - 16.12 - 2 x 2.78) / 2 = 89.16 points each; the word spacing in force comes back.
        LineCase{"Justified", "Arial", 10, nullptr, 100, 200, 200, "a  b   c ", 0, 64,
                 textObject("Arial 10", "100 200", "89.16 Tw (a b c) Tj 0 Tw"), "a b c"},
        LineCase{"JustifiedRestoresTheWordSpacing", "Arial", 10, [](Foliomat& p) { p.SetWordSpacing(2); }, 100, 200,
                 200, "a b c", 0, 64, textObject("Arial 10", "100 200", "89.16 Tw (a b c) Tj 2 Tw")},
        LineCase{"JustifiedIndented", "Arial", 10, nullptr, 100, 200, 200, "a b c", 10, 64,
                 textObject("Arial 10", "110 200", "84.16 Tw (a b c) Tj 0 Tw")},
        LineCase{"JustifiedWithoutBlankIsLeft", "Arial", 10, nullptr, 100, 200, 200, "Hello ", 0, 64,
                 textObject("Arial 10", "100 200", "(Hello) Tj"), "Hello"},
        LineCase{"JustifyBitWithRightIsLeft", "Arial", 10, nullptr, 100, 200, 200, "a  b", 0, 64 + 2,
                 textObject("Arial 10", "100 200", "(a b) Tj"), "a b"},
        LineCase{"JustifiedInCentimetres", "Arial", 10, [](Foliomat& p) { p.SetScale(3); }, 1, 2, 5, "a b c", 0, 64,
                 // 5 cm = 141.732 points: (141.732 - 16.12 - 5.56) / 2 = 60.026.
                 textObject("Arial 10", "28.346 56.693", "60.026 Tw (a b c) Tj 0 Tw")},
        // Shrink: 10 / 22.78 = 43.898 percent; a line that fits is left alone.
        LineCase{"ShrunkToTheWidth", "Arial", 10, nullptr, 100, 200, 10, "Hello", 0, 128,
                 textObject("Arial 10", "100 200", "43.898 Tz (Hello) Tj 100 Tz")},
        LineCase{"ShrinkLeavesANarrowLine", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 128,
                 textObject("Arial 10", "100 200", "(Hello) Tj")},
        LineCase{"FitStretches", "Arial", 10, nullptr, 100, 200, 50, "Hello", 0, 256,
                 textObject("Arial 10", "100 200", "219.491 Tz (Hello) Tj 100 Tz")},
        // Fitting measures at 100 percent and writes the scaling in force back.
        LineCase{"FitMeasuresAtFullWidth", "Arial", 10, [](Foliomat& p) { p.SetTextHorizontalScaling(50); }, 100,
                 200, 50, "Hello", 0, 256, textObject("Arial 10", "100 200", "219.491 Tz (Hello) Tj 50 Tz")},
        // Spacing counts in the measured width: 13.9 + 2 + 3 x 1 = 18.9.
        LineCase{"RightWithSpacing", "Arial", 10,
                 [](Foliomat& p) {
                     p.SetCharSpacing(1);
                     p.SetWordSpacing(2);
                 },
                 100, 200, 0, "a b", 0, 2, textObject("Arial 10", "81.1 200", "(a b) Tj")},
        LineCase{"ScaledGlyphsMeasureNarrower", "Arial", 10, [](Foliomat& p) { p.SetTextHorizontalScaling(50); },
                 100, 200, 0, "Hello", 0, 2, textObject("Arial 10", "88.61 200", "(Hello) Tj")},
        LineCase{"TimesRight", "Times", 12, nullptr, 100, 200, 0, "Hello", 0, 2,
                 textObject("TimesNewRoman 12", "73.336 200", "(Hello) Tj")},
        LineCase{"TimesBoldItalicResource", "Times", 12, [](Foliomat& p) { p.SetFont("Times", 12, 3, 238); }, 100,
                 200, 0, "Hello", 0, 1, textObject("TimesNewRoman,BoldItalic-238 12", "100 200", "(Hello) Tj")},
        LineCase{"SymbolCentred", "Symbol", 12, nullptr, 100, 200, 0, "abg", 0, 4,
                 textObject("Symbol 12", "90.454 200", "(abg) Tj")},
        LineCase{"ZapfDingbatsRight", "ZapfDingbats", 10, nullptr, 100, 200, 0, "!", 0, 2,
                 textObject("ZapfDingbats 10", "90.26 200", "(!) Tj")},
        LineCase{"CourierInCentimetres", "CourierNew", 9,
                 [](Foliomat& p) {
                     p.SetScale(3);
                     p.SetFont("CourierNew", 9, 1);
                 },
                 1.5f, 2, 0, "ABC", 0, 1, textObject("CourierNew,Bold 9", "42.52 56.693", "(ABC) Tj")},
        LineCase{"PrecisionRoundsEveryNumber", "Arial", 10.25f, [](Foliomat& p) { p.SetPrecision(1); }, 100, 200.06f,
                 0, "Hello", 0, 2, textObject("Arial 10.3", "76.7 200.1", "(Hello) Tj")},
        LineCase{"EscapedText", "Courier", 10, nullptr, 0, 10, 0, std::string("a(b)c\\d\re\nf"), 0, 1,
                 textObject("CourierNew 10", "0 10", "(a\\(b\\)c\\\\d\\re\\nf) Tj")},
        LineCase{"EightBitBytesPassUnchanged", "Arial", 10, nullptr, 0, 10, 0, std::string("caff\xE8 \x80 5"), 0, 1,
                 textObject("Arial 10", "0 10", std::string("(caff\xE8 \x80 5) Tj"))},
        LineCase{"EmptyText", "Arial", 10, nullptr, 100, 200, 0, "", 0, 2,
                 textObject("Arial 10", "100 200", "() Tj")},
        // Courier 10: 6 points a character. The escapes go with the text between the settings:
        // (50 - 6 x 6 - 6) / 1 = 8 points for the one gap; 36 / 18 = 200 percent.
        LineCase{"JustifiedWithEscapes", "Courier", 10, nullptr, 0, 10, 50, "(a)  (b) ", 0, 64,
                 textObject("CourierNew 10", "0 10", "8 Tw (\\(a\\) \\(b\\)) Tj 0 Tw"), "(a) (b)"},
        LineCase{"FittedWithEscapes", "Courier", 10, nullptr, 0, 10, 36, "(x)", 0, 256,
                 textObject("CourierNew 10", "0 10", "200 Tz (\\(x\\)) Tj 100 Tz")}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Escapes where the runs of plain bytes begin and end, in short lines and in lines past 512
// bytes (whose widths are summed another way); an escaped byte is one character of the width.
TEST(ShowTextLine, EscapesAtTheEndsOfRuns) {
    const std::string filler(600, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"only an escape", "(", "\\("},
        {"escapes first and last", ")ab(", "\\)ab\\("},
        {"escapes side by side", "a\\\\((b", "a\\\\\\\\\\(\\(b"},
        {"line ends last", "ab\r\n", "ab\\r\\n"},
        {"nothing but escapes", "\\()\r\n", "\\\\\\(\\)\\r\\n"},
        {"long, escapes at both ends", "(" + filler + ")", "\\(" + filler + "\\)"},
        {"long, one escape in the middle", filler + "\\" + filler, filler + "\\\\" + filler},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Courier", 10);
        f.newLines();
        f.pdf.DrawText(5, 10, c.text);
        EXPECT_EQ(f.newLines(), textObject("CourierNew 10", "5 10", "(" + c.shown + ") Tj")) << c.name;
        EXPECT_EQ(f.pdf.GetX(), 5.0f + 6.0f * static_cast<float>(c.text.size())) << c.name;
        f.finish();
    }
}

// The longest line: every byte escaped, or every byte a blank that the word spacing widens.
TEST(ShowTextLine, TheLongestLineKeepsItsCounts) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.newLines();
    f.pdf.DrawText(0, 10, std::string(32767, '('));
    std::string shown = "(";
    for (int i = 0; i < 32767; ++i) shown += "\\(";
    EXPECT_EQ(f.newLines(), textObject("CourierNew 10", "0 10", shown + ") Tj"));
    EXPECT_EQ(f.pdf.GetX(), 32767 * 6.0f);
    f.pdf.SetWordSpacing(1);
    f.newLines();
    f.pdf.DrawText(0, 10, std::string(32767, ' '), 2);
    // 32767 x (6 + 1) = 229369 points to the left of x.
    EXPECT_EQ(f.newLines(), textObject("CourierNew 10", "-229369 10", "(" + std::string(32767, ' ') + ") Tj"));
    f.finish();
}

// The colours around each line follow every change of the text or fill colour between lines.
TEST(ShowTextLine, ColourChangesBetweenLines) {
    struct Step {
        const char* name;
        std::function<void(Foliomat&)> change;
        std::string written;        // what the change writes at once
        std::string before, after;  // the colour lines around the next text object
    } steps[] = {
        {"defaults", nullptr, "", "0 0 0 rg", "1 1 1 rg"},
        {"red text", [](Foliomat& p) { p.SetColorText("#FF0000"); }, "", "1 0 0 rg", "1 1 1 rg"},
        {"blue fill", [](Foliomat& p) { p.SetColorFill("#0000FF"); }, "0 0 1 rg", "1 0 0 rg", "0 0 1 rg"},
        {"grey text", [](Foliomat& p) { p.SetColorText("%25"); }, "", "0.75 g", "0 0 1 rg"},
        {"text as the fill", [](Foliomat& p) { p.SetColorText("#0000FF"); }, "", "", ""},
        {"cyan text", [](Foliomat& p) { p.SetColorText("@100;0;0;0"); }, "", "1 0 0 0 k", "0 0 1 rg"},
        {"black fill", [](Foliomat& p) { p.SetColorFill("%100"); }, "0 g", "1 0 0 0 k", "0 g"},
        {"no change", nullptr, "", "1 0 0 0 k", "0 g"},
    };
    const Lines framed = textObject("CourierNew 10", "0 10", "(x) Tj");
    const Lines object(framed.begin() + 1, framed.end() - 1);  // without its colours
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.newLines();
    for (const Step& step : steps) {
        if (step.change) step.change(f.pdf);
        f.pdf.DrawText(0, 10, "x");
        Lines expected;
        for (const std::string& line : {step.written, step.before})
            if (!line.empty()) expected.push_back(line);
        expected.insert(expected.end(), object.begin(), object.end());
        if (!step.after.empty()) expected.push_back(step.after);
        EXPECT_EQ(f.newLines(), expected) << step.name;
    }
    f.finish();
}

// The font operator is written again whenever what it names changes between lines: the size,
// the font, the precision of numbers, or the resource prefix (a new one after Abort).
TEST(ShowTextLine, TheFontOperatorFollowsEveryChange) {
    PageFixture f;
    f.fake.random = platform::SequenceRandom({0.5f, 0.25f, 0.75f});
    f.open();
    const std::string first = f.prefix();
    struct Step {
        const char* name;
        std::function<void(Foliomat&)> change;
        std::string fontLine;  // without the prefix
    } steps[] = {
        {"Arial 10.25", [](Foliomat& p) { p.SetFont("Arial", 10.25f); }, "Arial 10.25 Tf "},
        {"same again", nullptr, "Arial 10.25 Tf "},
        {"one decimal", [](Foliomat& p) { p.SetPrecision(1); }, "Arial 10.3 Tf "},
        {"three decimals", [](Foliomat& p) { p.SetPrecision(3); }, "Arial 10.25 Tf "},
        {"another size", [](Foliomat& p) { p.SetFont("Arial", 12); }, "Arial 12 Tf "},
        {"another font", [](Foliomat& p) { p.SetFont("Courier", 12); }, "CourierNew 12 Tf "},
        {"bold", [](Foliomat& p) { p.SetFont("Courier", 12, 1); }, "CourierNew,Bold 12 Tf "},
    };
    for (const Step& step : steps) {
        if (step.change) step.change(f.pdf);
        f.newLines();
        f.pdf.DrawText(0, 10, "x");
        const Lines lines = f.newLines();
        ASSERT_GE(lines.size(), 3u) << step.name;
        EXPECT_EQ(lines[2], "/" + first + step.fontLine) << step.name;
    }
    f.finish();
    // The same font and size in the next document, after Abort: its own prefix.
    f.pdf.Abort();
    f.open();
    ASSERT_NE(f.prefix(), first);
    f.pdf.SetFont("Courier", 12, 1);
    f.newLines();
    f.pdf.DrawText(0, 10, "x");
    const Lines lines = f.newLines();
    ASSERT_GE(lines.size(), 3u);
    const std::string second = f.prefix();
    EXPECT_EQ(lines[2], "/" + second + "CourierNew,Bold 12 Tf ");
    const std::string pdf = f.finish();
    EXPECT_NE(pdf.find("/Name /" + second + "CourierNew,Bold "), std::string::npos);
}

// A position that no reader takes as a number stops the line before anything is written.
TEST(ShowTextLine, PositionsBeyondTheNumbersStopTheLine) {
    struct Case {
        const char* name;
        float x, y;
        int32_t style;
    } cases[] = {{"x", 3e9f, 10, 0}, {"y", 10, -3e9f, 0}, {"x of a decorated line", 3e9f, 10, 4}};
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Courier", 10, c.style);
        f.pdf.SetXY(1, 2);
        f.newLines();
        EXPECT_EQ(testsupport::errorOf([&] { f.pdf.DrawText(c.x, c.y, "x"); }), platform::kOverflow) << c.name;
        EXPECT_EQ(f.newLines(), Lines{}) << c.name;
        EXPECT_EQ(f.pdf.GetX(), 1.0f) << c.name;
        f.pdf.DrawText(0, 10, "after");
        EXPECT_EQ(f.newLines().size(), c.style ? 12u : 7u) << c.name;
        f.finish();
    }
}

TEST(DrawText, OnlyTheLowThreeAlignBitsCount) {
    struct Case {
        int32_t align;
        std::string x;
    } cases[] = {{1, "100"},         {0, "100"},   {3, "100"},         {5, "100"},   {6, "100"},   {7, "100"},
                 {8, "100"},         {64, "100"},  {128, "100"},       {256, "100"}, {2, "77.22"}, {2 + 64, "77.22"},
                 {2 + 256, "77.22"}, {4, "88.61"}, {4 + 128, "88.61"}, {-4, "88.61"}};
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Arial", 10);
        // Two blanks stay two blanks: justification never reaches DrawText's lines.
        f.pdf.DrawText(100, 200, "Hello", c.align);
        EXPECT_EQ(f.newLines(), textObject("Arial 10", c.x + " 200", "(Hello) Tj")) << "Align " << c.align;
    }
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    f.pdf.DrawText(100, 200, "a  b ", 64);
    EXPECT_EQ(f.newLines(), textObject("Arial 10", "100 200", "(a  b ) Tj"));
}

TEST(DrawText, TheReportProgramsLine) {
    // Bold Courier New in centimetres, black text over the white fill, inside the turned space.
    PageFixture f;
    f.pdf.SetScale(3);
    f.open();
    f.pdf.SetColorText("Black");
    f.pdf.BeginSpace(0.5f, 30, 1, 1, 90);
    f.pdf.SetFont("CourierNew", 9, 1, 0);
    f.newLines();
    f.pdf.DrawText(1.2f, 0.8f, "REGISTRO IVA (VENDITE)", 1);
    EXPECT_EQ(f.newLines(), (Lines{"0 0 0 rg", "BT", "/" + kPrefix + "CourierNew,Bold 9 Tf ",
                                   "1 0 0 -1 34.016 22.677 Tm", "(REGISTRO IVA \\(VENDITE\\)) Tj", "ET", "1 1 1 rg"}));
    // 22 characters of 5.4 points: the current point ends 118.8 points further.
    EXPECT_NEAR(f.pdf.GetX(), 1.2f + 118.8f / 28.346457f, 1e-5);
    EXPECT_NEAR(f.pdf.GetY(), 0.8f, 1e-6);
    const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
    const float s = 28.346457f;
    EXPECT_FLOAT_EQ(b.boundsX1, 1.2f * s);
    EXPECT_FLOAT_EQ(b.boundsY1, 842 - 0.8f * s - 2.7f);
    EXPECT_FLOAT_EQ(b.boundsX2, (1.2f + 118.8f / s) * s);
    EXPECT_NEAR(b.boundsY2, b.boundsY1 + 10.197f, 1e-4);
    f.pdf.EndSpace();
    f.finish();
}

TEST(ShowTextLine, NoColourOperatorsWhenTheTextColourIsTheFillColour) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    f.pdf.SetColorFill("Black");
    f.newLines();
    f.pdf.DrawText(0, 10, "x");
    EXPECT_EQ(f.newLines(), (Lines{"BT", "/" + kPrefix + "Arial 10 Tf ", "1 0 0 -1 0 10 Tm", "(x) Tj", "ET"}));
    // Another text colour is set for the line and the fill colour written back after it.
    f.pdf.SetColorText("#FF0000");
    f.pdf.DrawText(0, 10, "x");
    EXPECT_EQ(f.newLines(), (Lines{"1 0 0 rg", "BT", "/" + kPrefix + "Arial 10 Tf ", "1 0 0 -1 0 10 Tm", "(x) Tj", "ET",
                                   "0 0 0 rg"}));
    f.pdf.SetColorText("@0;0;0;100");
    f.pdf.DrawText(0, 10, "x");
    const Lines cmyk = f.newLines();
    ASSERT_FALSE(cmyk.empty());
    EXPECT_EQ(cmyk.front(), "0 0 0 1 k");
    f.finish();
}

TEST(ShowTextLine, DecorationsFollowTheLine) {
    // Arial 10: width 10/16, underline 10/8 below the baseline, overline 8 and strike 3 above.
    const std::string under = "0 1.25 m 22.78 1.25 l S", over = "0 -8 m 22.78 -8 l S", strike = "0 -3 m 22.78 -3 l S";
    struct Case {
        int32_t style;
        const char* textColor;
        Lines decoration;
    } cases[] = {
        {4, "Black", {"q", "0.625 w ", "1 0 0 1 77.22 200 cm", under, "Q"}},
        {8, "Black", {"q", "0.625 w ", "1 0 0 1 77.22 200 cm", over, "Q"}},
        {16, "Black", {"q", "0.625 w ", "1 0 0 1 77.22 200 cm", strike, "Q"}},
        {16 + 8 + 4, "Black", {"q", "0.625 w ", "1 0 0 1 77.22 200 cm", under, over, strike, "Q"}},
        // A text colour other than the line colour strokes in the text colour inside q ... Q.
        {16, "Red", {"q", "1 0 0 RG", "0.625 w ", "1 0 0 1 77.22 200 cm", strike, "Q"}},
        {0, "Black", {}},
    };
    for (const auto& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Arial", 10, c.style);
        f.pdf.SetColorText(c.textColor);
        f.newLines();
        f.pdf.DrawText(100, 200, "Hello", 2);
        const std::string color = std::string(c.textColor) == "Red" ? "1 0 0 rg" : "0 0 0 rg";
        Lines expected = {color, "BT", "/" + kPrefix + "Arial 10 Tf ", "1 0 0 -1 77.22 200 Tm", "(Hello) Tj", "ET"};
        expected.insert(expected.end(), c.decoration.begin(), c.decoration.end());
        expected.push_back("1 1 1 rg");
        EXPECT_EQ(f.newLines(), expected) << "style " << c.style << " " << c.textColor;
        f.finish();
    }
}

TEST(ShowTextLine, DecorationsSpanJustifiedAndFittedLinesAsDrawn) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10, 4);
    f.pdf.SetColorFill("Black");
    f.newLines();
    std::string text = "a b c";
    Access::showTextLine(f.pdf, 100, 200, 200, text, 0, 64, false);
    EXPECT_EQ(f.newLines(),
              (Lines{"BT", "/" + kPrefix + "Arial 10 Tf ", "1 0 0 -1 100 200 Tm", "89.16 Tw (a b c) Tj 0 Tw", "ET", "q",
                     "0.625 w ", "1 0 0 1 100 200 cm", "0 1.25 m 200 1.25 l S", "Q"}));
    // A line shrunk by Tz is underlined as far as its glyphs reach: the box width, not the
    // unshrunk 22.78.
    text = "Hello";
    Access::showTextLine(f.pdf, 100, 200, 10, text, 0, 128, false);
    EXPECT_EQ(f.newLines(),
              (Lines{"BT", "/" + kPrefix + "Arial 10 Tf ", "1 0 0 -1 100 200 Tm", "43.898 Tz (Hello) Tj 100 Tz", "ET",
                     "q", "0.625 w ", "1 0 0 1 100 200 cm", "0 1.25 m 10 1.25 l S", "Q"}));
    text = "Hello";
    Access::showTextLine(f.pdf, 100, 200, 50, text, 0, 256, false);
    const Lines wider = f.newLines();
    ASSERT_EQ(wider.size(), 10u);
    EXPECT_EQ(wider[8], "0 1.25 m 50 1.25 l S");
    f.finish();
}

struct PlaceCase {
    const char* name;
    float width, indent;
    int32_t align;
    bool newLine;
    float lineSpacing;
    float left, right;     // bounds, points
    float pointX, pointY;  // current point afterwards, user units
};

TEST(ShowTextLine, BoundsAndCurrentPoint) {
    // Arial 10 at (100, 200): "Hello" 22.78 wide; descent -2.21; line height 12.21.
    const float bottom = 842 - 200 - 2.21f;
    const PlaceCase cases[] = {
        {"left", 0, 0, 1, false, 1, 100, 122.78f, 122.78f, 200},
        {"right", 0, 0, 2, false, 1, 77.22f, 100, 122.78f, 200},  // dx is not part of the current point
        {"centre", 0, 0, 4, false, 1, 88.61f, 111.39f, 122.78f, 200},
        {"new line", 0, 0, 1, true, 1, 100, 122.78f, 0, 212.21f},
        {"new line, one and a half", 0, 0, 1, true, 1.5f, 100, 122.78f, 0, 218.315f},
        // The indentation is part of the measured width and moves the start as well.
        {"indented", 50, 5, 1, false, 1, 105, 132.78f, 122.78f, 200},
        {"justified", 200, 0, 64, false, 1, 100, 116.12f, 300, 200},  // W leaves the gaps out
    };
    for (const PlaceCase& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Arial", 10);
        Access::setLineSpacing(f.pdf, c.lineSpacing);
        std::string text = std::string(c.name) == "justified" ? "a b c" : "Hello";
        Access::showTextLine(f.pdf, 100, 200, c.width, text, c.indent, c.align, c.newLine);
        const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
        EXPECT_NEAR(b.boundsX1, c.left, 1e-4) << c.name;
        EXPECT_NEAR(b.boundsY1, bottom, 1e-4) << c.name;
        EXPECT_NEAR(b.boundsX2, c.right, 1e-4) << c.name;
        EXPECT_NEAR(b.boundsY2, bottom + 12.21f * c.lineSpacing, 1e-4) << c.name;
        EXPECT_NEAR(f.pdf.GetX(), c.pointX, 1e-4) << c.name;
        EXPECT_NEAR(f.pdf.GetY(), c.pointY, 1e-4) << c.name;
    }
}

TEST(ShowTextLine, AFittedLineLeavesTheScalingAsItFoundIt) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.pdf.SetTextHorizontalScaling(50);
    std::string text = "abc";
    Access::showTextLine(f.pdf, 0, 10, 100, text, 0, 256, false);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("abc"), 9.0f);
    text = "abc";
    Access::showTextLine(f.pdf, 0, 10, 1, text, 0, 128, false);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("abc"), 9.0f);
}

TEST(WriteText, RaisedThenBackOnTheBaseline) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.pdf.SetColorFill("Black");
    f.pdf.SetXY(50, 100);
    f.newLines();
    f.pdf.WriteText("x");
    f.pdf.WriteText("2", 1);
    f.pdf.WriteText("y");
    // Raised at 6.6 points: (100 - 6.6 x -300 / 1000) / 1 - 11.33 / 2 = 96.315; each part
    // starts where the previous one ended: 50, 56, 56 + 3.96.
    EXPECT_EQ(f.newLines(),
              (Lines{"BT", "/" + kPrefix + "CourierNew 10 Tf ", "1 0 0 -1 50 100 Tm", "(x) Tj", "ET", "BT",
                     "/" + kPrefix + "CourierNew 6.6 Tf ", "1 0 0 -1 56 96.315 Tm", "(2) Tj", "ET", "BT",
                     "/" + kPrefix + "CourierNew 10 Tf ", "1 0 0 -1 59.96 100 Tm", "(y) Tj", "ET"}));
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 65.96f);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 100);
    EXPECT_EQ(Access::currentFont(f.pdf).fontSize, 10.0f);
    f.finish();
}

TEST(WriteText, EachStyleBaseline) {
    struct Case {
        int32_t style;
        float percent;
        std::string size, y;
    } cases[] = {
        {0, 66, "10", "100"},     {1, 66, "6.6", "96.315"},  // raised
        {2, 66, "6.6", "104.98"},                            // lowered: 100 - (10 + 6.6) x -300 / 1000
        {3, 50, "5", "100"},                                 // resized only
        {9, 66, "6.6", "0"},                                 // any other value: the top edge
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Courier", 10);
        f.pdf.SetColorFill("Black");
        f.pdf.SetXY(50, 100);
        f.newLines();
        f.pdf.WriteText("z", c.style, c.percent);
        const Lines lines = f.newLines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "/" + kPrefix + "CourierNew " + c.size + " Tf ") << c.style;
        EXPECT_EQ(lines[2], "1 0 0 -1 50 " + c.y + " Tm") << c.style;
        EXPECT_FLOAT_EQ(f.pdf.GetY(), 100) << c.style;
    }
}

TEST(WriteTextLn, NextLineAtTheLeftMargin) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Times", 10);
    f.pdf.SetColorFill("Black");
    f.pdf.SetXY(30, 40);
    f.newLines();
    f.pdf.WriteTextLn("one");
    EXPECT_EQ(f.pdf.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 40 + 11.07f);
    f.pdf.WriteTextLn("two");
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 40 + 2 * 11.07f);
    const Lines lines = f.newLines();
    ASSERT_EQ(lines.size(), 10u);  // five lines a call
    EXPECT_EQ(lines[2], "1 0 0 -1 30 40 Tm");
    EXPECT_EQ(lines[7], "1 0 0 -1 0 51.07 Tm");
    f.finish();
}

TEST(DrawTextCircular, OneCharacterPerTurnedSpace) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.pdf.SetColorFill("Black");
    f.newLines();
    // Ray 100: 1.745 points of arc per degree, a Courier character 6 points = 3.438 degrees.
    // "A" starts at 0 degrees: its middle at 1.719 degrees, the space turned by 268.281.
    f.pdf.DrawTextCircular(200, 300, 100, "A");
    EXPECT_EQ(f.newLines(), (Lines{"q", "1 0 0 1 299.955 303 cm", "-0.03 1 -1 -0.03 0 0 cm", "BT",
                                   "/" + kPrefix + "CourierNew 10 Tf ", "1 0 0 -1 -3 0 Tm", "(A) Tj", "ET", "Q",
                                   "0 0 0 RG", "0 0 0 rg", "0 w"}));
    EXPECT_EQ(f.pdf.GetX(), 200.0f);
    EXPECT_EQ(f.pdf.GetY(), 300.0f);
    const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
    EXPECT_EQ(b.boundsX1, 100.0f);
    EXPECT_EQ(b.boundsY1, 842.0f - 200.0f);
    EXPECT_EQ(b.boundsX2, 300.0f);
    EXPECT_EQ(b.boundsY2, 842.0f - 400.0f);
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    f.finish();
}

TEST(DrawTextCircular, AlignmentMovesTheStartAngle) {
    // "ABCD" spans 4 x 3.438 = 13.751 degrees: Align 2 ends it at the start angle, 4 centres it.
    struct Case {
        int32_t align;
        float firstMiddle, lastMiddle;  // degrees
    } cases[] = {
        {1, 1.719f, 12.032f}, {2, 1.719f - 13.751f, 12.032f - 13.751f}, {4, 1.719f - 6.875f, 12.032f - 6.875f}};
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetFont("Courier", 10);
        f.newLines();
        f.pdf.DrawTextCircular(0, 0, 100, "ABCD", 90, c.align);
        // The turn of each character's space, "c -s s c 0 0 cm", is 270 degrees less its middle.
        std::vector<float> cosines, sines;
        for (const std::string& line : f.newLines()) {
            std::istringstream in(line);
            float a, b, c2, d, e, g;
            std::string op;
            if (!(in >> a >> b >> c2 >> d >> e >> g >> op) || op != "cm" || a == 1) continue;
            cosines.push_back(a);
            sines.push_back(c2);
        }
        ASSERT_EQ(cosines.size(), 4u) << c.align;
        auto expectTurn = [&](size_t i, float middle) {
            const double r = (270.0 - (90.0 + middle)) * 0.0174532925199433;
            EXPECT_NEAR(cosines[i], std::cos(r), 2e-3) << c.align << " character " << i;
            EXPECT_NEAR(sines[i], std::sin(r), 2e-3) << c.align << " character " << i;
        };
        expectTurn(0, c.firstMiddle);
        expectTurn(3, c.lastMiddle);
    }
}

TEST(TextLines, WithoutAPageTheLineIsDroppedWithoutError) {
    PageFixture f;
    f.pdf.BeginDoc(f.path.string());
    f.pdf.SetFont("Arial", 10);
    f.pdf.DrawText(100, 200, "Lost line", 2);
    // Bounds and current point still follow the line.
    EXPECT_FLOAT_EQ(Access::lastBounds(f.pdf).boundsX2, 100.0f);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 100 + f.pdf.GetTextWidth("Lost line"));
    f.pdf.WriteTextLn("Lost too");
    f.pdf.DrawTextCircular(100, 100, 50, "Lost circle");
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    f.pdf.BeginPage();
    EXPECT_EQ(Access::pageContent(f.pdf), "");
    f.pdf.DrawText(100, 200, "Kept", 1);
    const std::string pdf = f.finish();
    EXPECT_EQ(pdf.find("Lost"), std::string::npos);
}

TEST(TextLines, WithoutAFontNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(Foliomat&)> call;
    } cases[] = {
        {"DrawText", [](Foliomat& p) { p.DrawText(1, 2, "x"); }},
        {"WriteText", [](Foliomat& p) { p.WriteText("x"); }},
        {"WriteText raised", [](Foliomat& p) { p.WriteText("x", 1); }},
        {"WriteTextLn", [](Foliomat& p) { p.WriteTextLn("x"); }},
        {"justified",
         [](Foliomat& p) {
             std::string t = "a b";
             Access::showTextLine(p, 0, 0, 100, t, 0, 64, false);
         }},
        {"fitted",
         [](Foliomat& p) {
             std::string t = "a b";
             Access::showTextLine(p, 0, 0, 100, t, 0, 256, false);
         }},
        // The first character's drawing space is not opened.
        {"DrawTextCircular", [](Foliomat& p) { p.DrawTextCircular(100, 100, 50, "xy"); }},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        f.pdf.SetXY(5, 6);
        try {
            c.call(f.pdf);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::kSubscriptOutOfRange) << c.name;
        }
        EXPECT_EQ(f.newLines(), Lines{}) << c.name;
        EXPECT_EQ(Access::stateDepth(f.pdf), 0) << c.name;
        EXPECT_EQ(Access::textState(f.pdf).horizontalScaling, 100.0f) << c.name;
        EXPECT_FLOAT_EQ(f.pdf.GetY(), 6.0f) << c.name;
    }
}

TEST(TextLines, DivisionsByZeroStopBeforeAnythingIsWritten) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    f.pdf.SetTextHorizontalScaling(80);
    f.newLines();
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        // An empty line to be fitted measures 0: width x 100 / 0.
        {"fit empty",
         [&] {
             std::string t;
             Access::showTextLine(f.pdf, 0, 10, 50, t, 0, 256, false);
         },
         platform::kDivisionByZero},
        {"fit empty into nothing",
         [&] {
             std::string t;
             Access::showTextLine(f.pdf, 0, 10, 0, t, 0, 256, false);
         },
         platform::kOverflow},  // 0 / 0
        {"circle of radius 0", [&] { f.pdf.DrawTextCircular(10, 10, 0, "abc"); }, platform::kDivisionByZero},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
        }
        EXPECT_EQ(f.newLines(), Lines{}) << c.name;
        // The scaling measured at 100 percent is put back: the content still says 80.
        EXPECT_EQ(Access::textState(f.pdf).horizontalScaling, 80.0f) << c.name;
    }
    f.finish();
}

}  // namespace
