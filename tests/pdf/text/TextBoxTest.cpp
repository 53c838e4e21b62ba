// Text boxes as the content stream receives them. Courier New at 10 points keeps the numbers
// plain: every character is 6 points wide, a line 11.33 high with its baseline 3 above the
// line's bottom. The fill colour is black like the text, so no colour lines come between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/graphics/PaintOptions.h"
#include "platform/RuntimeError.h"
#include "tests/support/PageFixture.h"

namespace {

using foliomat::Foliomat;
using Access = foliomat::FoliomatTestAccess;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;

const std::string kPrefix = "A800000+";
const std::string kMark(1, '\0');

// One text object of Courier New 10.
Lines textLine(const std::string& matrix, const std::string& show) {
    return {"BT", "/" + kPrefix + "CourierNew 10 Tf ", "1 0 0 -1 " + matrix + " Tm", show, "ET"};
}

Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct BoxPage : PageFixture {
    void start() {
        open();
        pdf.SetFont("Courier", 10);
        pdf.SetColorFill("Black");
        newLines();
    }
};

struct BoxCase {
    const char* name;
    std::function<void(Foliomat&)> setup;  // box style and scale; its own lines are not compared
    float x, y, width, height;
    std::string text;
    int32_t align;
    int32_t options;
    Lines expected;
    std::string remainder = "";
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class TextBoxContent : public testing::TestWithParam<BoxCase> {};

TEST_P(TextBoxContent, LinesAreExact) {
    const BoxCase& c = GetParam();
    BoxPage f;
    f.start();
    if (c.setup) c.setup(f.pdf);
    f.newLines();
    EXPECT_EQ(f.pdf.DrawTextBox(c.x, c.y, c.width, c.height, c.text, c.align, c.options), c.remainder);
    EXPECT_EQ(f.newLines(), c.expected);
    f.finish();
}

// "aaa bbb ccc ddd" in a box 60 wide at (100, 100): "aaa bbb" is 42 wide, adding " ccc" would
// need 66. The first baseline lies 11.33 - 3 below the top.
const std::string kFour = "aaa bbb ccc ddd";

INSTANTIATE_TEST_SUITE_P(
    Alignment, TextBoxContent,
    testing::Values(
        BoxCase{"Left", nullptr, 100, 100, 60, 0, kFour, 9, 1,
                join({textLine("100 108.33", "(aaa bbb) Tj"), textLine("100 119.66", "(ccc ddd) Tj")})},
        BoxCase{"Right", nullptr, 100, 100, 60, 0, kFour, 2, 1,
                join({textLine("118 108.33", "(aaa bbb) Tj"), textLine("118 119.66", "(ccc ddd) Tj")})},
        BoxCase{"Centre", nullptr, 100, 100, 60, 0, kFour, 4 + 8, 1,
                join({textLine("109 108.33", "(aaa bbb) Tj"), textLine("109 119.66", "(ccc ddd) Tj")})},
        // Justified: the one gap takes 60 - 36 - 6 = 18 more; the paragraph's last line is left.
        BoxCase{"JustifyLastLineLeft", nullptr, 100, 100, 60, 0, kFour, 64, 1,
                join({textLine("100 108.33", "18 Tw (aaa bbb) Tj 0 Tw"), textLine("100 119.66", "(ccc ddd) Tj")})},
        BoxCase{"JustifyEveryParagraph", nullptr, 100, 100, 60, 0, "aaa bbb ccc\rdd e ff", 64, 1,
                join({textLine("100 108.33", "18 Tw (aaa bbb) Tj 0 Tw"), textLine("100 119.66", "(ccc) Tj"),
                      textLine("100 130.99", "(dd e ff) Tj")})},
        // The last line of a box that cuts its paragraph is justified like the others.
        BoxCase{"JustifyTheLineACutEnds", nullptr, 100, 100, 60, 12, kFour, 64, 1,
                textLine("100 108.33", "18 Tw (aaa bbb) Tj 0 Tw"), kMark + "ccc ddd"},
        // Shrink and fit never wrap; the line is compressed to the inner width.
        // Fit stretches every line, but an empty one is drawn as it is.
        BoxCase{"FitLeavesAnEmptyLastLine", nullptr, 100, 100, 60, 0, "aaa\r\n", 256, 1,
                join({textLine("100 108.33", "333.333 Tz (aaa) Tj 100 Tz"), textLine("100 119.66", "() Tj")})},
        BoxCase{"ShrinkOneLinePerParagraph", nullptr, 100, 100, 60, 0, kFour, 128, 1,
                textLine("100 108.33", "66.667 Tz (aaa bbb ccc ddd) Tj 100 Tz")}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Placement, TextBoxContent,
    testing::Values(
        // Paddings 5 left and right, 4 on top, indentation 12: the inner box starts at (105, 104)
        // and is 50 wide; the first line holds 12 + 18 and cannot take " bbb".
        BoxCase{"PaddingsAndIndentation", [](Foliomat& p) { p.SetBoxStyle(1, 12, 5, 4, 5, 0); }, 100, 100, 60, 0, kFour,
                9, 1,
                join({textLine("117 112.33", "(aaa) Tj"), textLine("105 123.66", "(bbb ccc) Tj"),
                      textLine("105 134.99", "(ddd) Tj")})},
        // A right-aligned first line keeps its end at the inner right edge.
        BoxCase{"IndentedRight", [](Foliomat& p) { p.SetBoxStyle(1, 12); }, 100, 100, 60, 0, "aaa bbb", 2, 1,
                textLine("118 108.33", "(aaa bbb) Tj")},
        // A continued paragraph starts without indentation and may use the whole width.
        BoxCase{"ContinuationIsNotIndented", [](Foliomat& p) { p.SetBoxStyle(1, 12); }, 100, 100, 60, 0, kMark + kFour,
                9, 1, join({textLine("100 108.33", "(aaa bbb) Tj"), textLine("100 119.66", "(ccc ddd) Tj")})},
        // Height 50, bottom: the last line's bottom falls on 150.
        BoxCase{"Bottom", nullptr, 100, 100, 60, 50, kFour, 16, 1,
                join({textLine("100 135.67", "(aaa bbb) Tj"), textLine("100 147", "(ccc ddd) Tj")})},
        // Middle: the two lines are centred on 125; middle wins over bottom.
        BoxCase{"Middle", nullptr, 100, 100, 60, 50, kFour, 32, 1,
                join({textLine("100 122", "(aaa bbb) Tj"), textLine("100 133.33", "(ccc ddd) Tj")})},
        BoxCase{"MiddleAndBottomIsMiddle", nullptr, 100, 100, 60, 50, kFour, 16 + 32, 1,
                join({textLine("100 122", "(aaa bbb) Tj"), textLine("100 133.33", "(ccc ddd) Tj")})},
        BoxCase{"BottomInsidePaddings", [](Foliomat& p) { p.SetBoxStyle(1, 0, 0, 0, 0, 10); }, 100, 100, 60, 50, "aaa",
                16, 1, textLine("100 137", "(aaa) Tj")},
        BoxCase{"DoubleLineSpacing", [](Foliomat& p) { p.SetBoxStyle(2); }, 100, 100, 60, 0, kFour, 9, 1,
                join({textLine("100 119.66", "(aaa bbb) Tj"), textLine("100 142.32", "(ccc ddd) Tj")})},
        // Width 0 reaches the right margin: 596 - 20 - 476 = 100 points wide.
        BoxCase{"WidthZeroReachesTheRightMargin", [](Foliomat& p) { p.SetMargins(0, 20); }, 476, 100, 0, 0,
                "aaaaaaaaaaaaaaaa a", 2, 1,
                join({textLine("480 108.33", "(aaaaaaaaaaaaaaaa) Tj"), textLine("570 119.66", "(a) Tj")})},
        // The frame comes first: an auto height is the paddings plus the lines, 4 + 2 x 11.33.
        BoxCase{"FrameUnderTheText", [](Foliomat& p) { p.SetBoxStyle(1, 0, 0, 4); }, 100, 100, 60, 0, kFour, 9, 0,
                join({{"100 100 60 26.66 re", "S"},
                      textLine("100 112.33", "(aaa bbb) Tj"),
                      textLine("100 123.66", "(ccc ddd) Tj")})},
        BoxCase{"FilledFrameWithTwoSides", [](Foliomat& p) { p.SetBoxStyle(1, 0, 0, 0, 0, 0, 1 + 2); }, 100, 100, 60,
                20, "aaa", 9, foliomat::kPaintFill,
                // The outline is filled without a stroke; the two sides are stroked one by one.
                join({{"100 100 m", "160 100 l", "160 120 l", "100 120 l", "100 100 l", "", "f*", "160 100 m",
                       "160 120 l S", "100 120 m", "100 100 l S"},
                      textLine("100 108.33", "(aaa) Tj")})},
        // Characters that are no line end are kept: a lone LF and a parenthesis, escaped.
        BoxCase{"LoneLfIsDrawnAsACharacter", nullptr, 100, 100, 60, 0, "a\nb (c)", 9, 1,
                textLine("100 108.33", "(a\\nb \\(c\\)) Tj")},
        BoxCase{"EmptyLinesFromLineEnds", nullptr, 100, 100, 60, 0, "aaa\r\n\r\nbbb\r\n", 9, 1,
                join({textLine("100 108.33", "(aaa) Tj"), textLine("100 119.66", "( ) Tj"),
                      textLine("100 130.99", "(bbb) Tj"), textLine("100 142.32", "() Tj")})}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(DrawTextBox, TheFrameIsTheRectangleOfTheBoxStyle) {
    // Rounded corners and a radius: the frame is exactly what DrawRect draws for the box.
    BoxPage box;
    box.start();
    box.pdf.SetBoxStyle(1, 0, 0, 0, 0, 0, 15 + 16 + 64, 6);
    box.pdf.DrawTextBox(100, 100, 60, 30, "aaa", 9, 0);
    const Lines boxLines = box.newLines();
    BoxPage rect;
    rect.start();
    rect.pdf.DrawRect(100, 100, 60, 30, 0, 15 + 16 + 64, 6);
    Lines expected = rect.newLines();
    const Lines text = textLine("100 108.33", "(aaa) Tj");
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(boxLines, expected);
    box.finish();
}

TEST(DrawTextBox, BoundsAndCurrentPoint) {
    // LastBounds: the box's top edge down by the lines' height, in page space; the current
    // point below the lines without a frame, below the box with one.
    struct Case {
        int32_t options;
        float height;
        float pointY;
    } cases[] = {{1, 0, 122.66f}, {1, 80, 122.66f}, {0, 0, 122.66f}, {0, 80, 180}, {4, 80, 180}};
    for (const Case& c : cases) {
        BoxPage f;
        f.start();
        f.pdf.SetBoxStyle(1, 0, 0, 7);  // paddings are not part of the bounds
        f.pdf.DrawTextBox(100, 100, 60, c.height, kFour, 9, c.options);
        const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
        EXPECT_FLOAT_EQ(b.boundsX1, 100);
        EXPECT_FLOAT_EQ(b.boundsY1, 742);
        EXPECT_FLOAT_EQ(b.boundsX2, 160);
        EXPECT_FLOAT_EQ(b.boundsY2, 742 - 22.66f);
        EXPECT_FLOAT_EQ(f.pdf.GetX(), 100);
        // An auto-height frame is 7 + 22.66 high, its bottom the current point.
        const float expectedY = c.options != 1 && c.height == 0 ? 129.66f : c.pointY;
        EXPECT_NEAR(f.pdf.GetY(), expectedY, 1e-4) << c.options << " " << c.height;
    }
}

TEST(DrawTextBox, BoundsAndPointInCentimetres) {
    BoxPage f;
    f.start();
    f.pdf.SetScale(3);
    f.pdf.DrawTextBox(2, 3, 4, 0, "aaa\rbbb");
    const float s = 72 / 2.54f;
    const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
    EXPECT_NEAR(b.boundsX1, 2 * s, 1e-3);
    EXPECT_NEAR(b.boundsY1, 842 - 3 * s, 1e-3);
    EXPECT_NEAR(b.boundsX2, 6 * s, 1e-3);
    EXPECT_NEAR(b.boundsY2, 842 - 3 * s - 22.66f, 1e-3);
    EXPECT_NEAR(f.pdf.GetY(), 3 + 22.66f / s, 1e-5);
    f.finish();
}

TEST(DrawTextBox, EmptyTextDrawsNothing) {
    for (int32_t options : {0, 1}) {
        BoxPage f;
        f.start();
        Access::setLastBounds(f.pdf, 1, 2, 3, 4);
        EXPECT_EQ(f.pdf.DrawTextBox(100, 100, 60, 50, "", 9, options), "");
        EXPECT_TRUE(f.newLines().empty());
        const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
        EXPECT_EQ((std::vector<float>{b.boundsX1, b.boundsY1, b.boundsX2, b.boundsY2}),
                  (std::vector<float>{1, 2, 3, 4}));
        EXPECT_FLOAT_EQ(f.pdf.GetX(), 100);
        EXPECT_FLOAT_EQ(f.pdf.GetY(), options == 1 ? 100 : 150);
    }
}

TEST(DrawTextBox, WithoutAFontFailsBeforeDrawing) {
    PageFixture f;
    f.open();
    f.newLines();
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.DrawTextBox(100, 100, 60, 50, "aaa", 9, 0); }),
              platform::kSubscriptOutOfRange);
    EXPECT_TRUE(f.newLines().empty());
    // An empty text needs no font.
    EXPECT_EQ(f.pdf.DrawTextBox(100, 100, 60, 50, ""), "");
    f.finish();
}

TEST(DrawTextBox, RemainderRunsThroughBoxesUntilEveryWordIsPlacedOnce) {
    // Boxes of three lines; the indentation shows which lines start a paragraph.
    std::string text;
    std::vector<std::string> words;
    for (int p = 0; p < 4; ++p) {
        if (p > 0) text += "\r\n";
        for (int w = 0; w < 9 + p * 3; ++w) {
            const std::string word = "w" + std::to_string(p) + std::to_string(w);
            text += (w ? " " : "") + word;
            words.push_back(word);
        }
    }
    BoxPage f;
    f.start();
    f.pdf.SetBoxStyle(1, 6);
    std::vector<std::string> shown;
    std::vector<std::string> firstLineStarts;
    int boxes = 0;
    for (std::string rest = text; !rest.empty(); ++boxes) {
        ASSERT_LT(boxes, 20);
        const bool continues = rest.front() == '\0';
        rest = f.pdf.DrawTextBox(100, 100, 70, 35, rest);
        const Lines lines = f.newLines();
        ASSERT_FALSE(lines.empty());
        // The first line of a box is indented exactly when it starts a paragraph.
        firstLineStarts.push_back(lines[2]);
        EXPECT_EQ(lines[2].substr(0, 13), continues ? "1 0 0 -1 100 " : "1 0 0 -1 106 ");
        for (const std::string& line : lines) {
            if (line.size() < 5 || line.substr(line.size() - 3) != " Tj") continue;
            std::string inner = line.substr(1, line.size() - 5);
            for (size_t start = 0, end; start <= inner.size(); start = end + 1) {
                end = inner.find(' ', start);
                if (end == std::string::npos) end = inner.size();
                shown.push_back(inner.substr(start, end - start));
            }
        }
    }
    EXPECT_EQ(shown, words);
    EXPECT_GT(boxes, 3);
    f.finish();
}

TEST(SetBoxStyle, LengthsAreKeptInPoints) {
    // Paddings given in millimetres keep their size when the box is drawn in points.
    BoxPage f;
    f.start();
    f.pdf.SetScale(2);
    f.pdf.SetBoxStyle(1, 0, 10, 0, 0, 0, 15, 3);
    const foliomat::BoxStyle& style = Access::boxStyle(f.pdf);
    EXPECT_NEAR(style.paddingLeft, 28.3465f, 1e-4);
    EXPECT_FLOAT_EQ(style.boxRay, 3);  // the radius is kept as given
    f.pdf.SetScale(0);
    f.newLines();
    f.pdf.DrawTextBox(100, 100, 60, 0, "aaa");
    EXPECT_EQ(f.newLines(), textLine("128.346 108.33", "(aaa) Tj"));
    f.finish();
}

TEST(SetBoxStyle, EveryCallWritesTheWholeStyle) {
    BoxPage f;
    f.start();
    f.pdf.SetBoxStyle(3, 1, 2, 3, 4, 5, 7, 8);
    f.pdf.SetBoxStyle(-1, 0, 9);  // a negative line spacing leaves it as it is
    const foliomat::BoxStyle& style = Access::boxStyle(f.pdf);
    EXPECT_EQ(style.indentation, 0);
    EXPECT_EQ(style.paddingLeft, 9);
    EXPECT_EQ(style.paddingTop, 0);
    EXPECT_EQ(style.boxBorder, 15);
    EXPECT_EQ(style.boxRay, 0);
    EXPECT_EQ(Access::textState(f.pdf).lineSpacing, 3);
    f.pdf.SetBoxStyle();
    EXPECT_EQ(Access::textState(f.pdf).lineSpacing, 1);
    EXPECT_EQ(style.paddingLeft, 0);
    f.finish();
}

TEST(SetBoxStyle, LineSpacingLastsUntilTheNextPage) {
    BoxPage f;
    f.start();
    f.pdf.SetBoxStyle(2);
    f.pdf.EndPage();
    f.pdf.BeginPage();
    f.seen = 0;
    f.pdf.DrawTextBox(100, 100, 60, 0, "aaa\rbbb");
    EXPECT_EQ(f.newLines(), join({textLine("100 108.33", "(aaa) Tj"), textLine("100 119.66", "(bbb) Tj")}));
    f.finish();
}

TEST(SetBoxStyle, AbortResetsTheBorderOnly) {
    BoxPage f;
    f.start();
    f.pdf.SetBoxStyle(1, 1, 2, 3, 4, 5, 3, 6);
    f.pdf.Abort();
    const foliomat::BoxStyle& style = Access::boxStyle(f.pdf);
    EXPECT_EQ(style.boxBorder, 15);
    EXPECT_EQ(style.indentation, 1);
    EXPECT_EQ(style.paddingBottom, 5);
    EXPECT_EQ(style.boxRay, 6);
}

}  // namespace
