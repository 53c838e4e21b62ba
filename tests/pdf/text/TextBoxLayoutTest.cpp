// Line breaking of text boxes on a fixed-pitch measure: every character, the space included,
// is one unit wide, and a line is 10 points high. The cases pin the laid-out lines with their
// first-line and last-line flags, and the text handed back for the next box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/text/TextBoxLayout.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace {

using foliomat::TextBoxLine;
using foliomat::TextBoxMetrics;

float oneUnitPerCharacter(const std::string& word) {
    return static_cast<float>(word.size());
}

struct LayoutCase {
    const char* name;
    std::string text;
    float innerWidth;
    float innerHeight;  // points; ten lines fit in 100
    float indent;
    int32_t align;
    std::vector<TextBoxLine> lines;
    std::string remainder;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// A line: F first line of a paragraph, L last line of it.
TextBoxLine line(const std::string& text, const std::string& flags = "") {
    return TextBoxLine{text, flags.find('F') != std::string::npos, flags.find('L') != std::string::npos};
}

class TextBoxLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(TextBoxLayoutCases, LinesAndRemainder) {
    const LayoutCase& c = GetParam();
    TextBoxMetrics m;
    m.innerWidth = c.innerWidth;
    m.innerHeight = c.innerHeight;
    m.lineHeight = 10;
    m.indent = c.indent;
    m.spaceWidth = 1;
    m.align = c.align;
    const foliomat::TextBoxLayout layout = foliomat::layoutTextBox(c.text, m, oneUnitPerCharacter);
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_EQ(layout.remainder, c.remainder);
}

const std::string kMark(1, '\0');  // the continuation mark

INSTANTIATE_TEST_SUITE_P(
    Breaking, TextBoxLayoutCases,
    testing::Values(
        // 3 + 1 + 3 = 7 fits a width of 7 exactly; the next word does not.
        LayoutCase{
            "WordsWrapAtSpaces", "aaa bbb ccc ddd", 7, 100, 0, 9, {line("aaa bbb", "F"), line("ccc ddd", "L")}, ""},
        LayoutCase{"WordsWrapOneUnitShort",
                   "aaa bbb ccc",
                   6,
                   100,
                   0,
                   9,
                   {line("aaa", "F"), line("bbb"), line("ccc", "L")},
                   ""},
        LayoutCase{"LongWordStandsAloneUncut",
                   "ab abcdefghijkl cd",
                   5,
                   100,
                   0,
                   9,
                   {line("ab", "F"), line("abcdefghijkl"), line("cd", "L")},
                   ""},
        LayoutCase{"LineEndsEndParagraphs",
                   "ab\r\ncd\ref",
                   10,
                   100,
                   0,
                   9,
                   {line("ab", "FL"), line("cd", "FL"), line("ef", "FL")},
                   ""},
        // A lone LF is one more character of the word "ab\ncd".
        LayoutCase{"LoneLfIsACharacter", "ab\ncd ef", 5, 100, 0, 9, {line("ab\ncd", "F"), line("ef", "L")}, ""},
        LayoutCase{"TwoLineEndsGiveAnEmptyLine",
                   "ab\r\rcd",
                   10,
                   100,
                   0,
                   9,
                   {line("ab", "FL"), line(" ", "FL"), line("cd", "FL")},
                   ""},
        LayoutCase{"ThreeLineEndsGiveTwo",
                   "ab\r\n\r\n\r\ncd",
                   10,
                   100,
                   0,
                   9,
                   {line("ab", "FL"), line(" ", "FL"), line(" ", "FL"), line("cd", "FL")},
                   ""},
        LayoutCase{"FinalLineEndGivesAnEmptyLastLine", "ab\r\n", 10, 100, 0, 9, {line("ab", "FL"), line("", "FL")}, ""},
        // Two spaces make an empty word: both spaces stay, and each counts in the test.
        LayoutCase{"DoubleSpacesStayWithoutJustify", "a  b c", 5, 100, 0, 9, {line("a  b", "F"), line("c", "L")}, ""},
        LayoutCase{"JustifyFoldsSpaces", "a  b   c", 5, 100, 0, 64 + 8, {line("a b c", "FL")}, ""},
        // The indentation counts on a paragraph's first line only.
        LayoutCase{"IndentationTakesRoomOnTheFirstLine",
                   "aaa bbb ccc",
                   7,
                   100,
                   3,
                   9,
                   {line("aaa", "F"), line("bbb ccc", "L")},
                   ""},
        LayoutCase{"EveryParagraphIsIndented",
                   "aaa bbb\rccc ddd",
                   7,
                   100,
                   1,
                   9,
                   {line("aaa", "F"), line("bbb", "L"), line("ccc", "F"), line("ddd", "L")},
                   ""},
        LayoutCase{"ContinuedParagraphIsNotIndented",
                   kMark + "aaa bbb ccc\rddd",
                   7,
                   100,
                   3,
                   9,
                   {line("aaa bbb"), line("ccc", "L"), line("ddd", "FL")},
                   ""},
        LayoutCase{"ShrinkNeverWraps",
                   "aaa bbb ccc ddd\ree",
                   5,
                   100,
                   0,
                   128,
                   {line("aaa bbb ccc ddd", "FL"), line("ee", "FL")},
                   ""},
        LayoutCase{"FitNeverWraps", "aaa bbb ccc ddd", 5, 100, 0, 256 + 16, {line("aaa bbb ccc ddd", "FL")}, ""},
        LayoutCase{
            "NegativeWidthOneWordPerLine", "a b c", -2, 100, 0, 9, {line("a", "F"), line("b"), line("c", "L")}, ""}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Two lines of 10 points fit in 20: the room test after the second line stops the layout.
INSTANTIATE_TEST_SUITE_P(
    Remainder, TextBoxLayoutCases,
    testing::Values(
        LayoutCase{"CutInsideAParagraphStartsWithTheMark",
                   "aa bb cc dd\ree",
                   2,
                   20,
                   0,
                   9,
                   {line("aa", "F"), line("bb")},
                   kMark + "cc dd\r\nee"},
        LayoutCase{"CutAtAParagraphEndStartsWithTheNextOne",
                   "aa bb\rcc dd\ree",
                   5,
                   20,
                   0,
                   9,
                   {line("aa bb", "FL"), line("cc dd", "FL")},
                   "ee"},
        LayoutCase{"ParagraphsAfterTheFirstFollowALineEnd",
                   "aa\rbb\rcc\r\ndd",
                   5,
                   20,
                   0,
                   9,
                   {line("aa", "FL"), line("bb", "FL")},
                   "cc\r\ndd"},
        // Single spaces when justifying, a space for an empty paragraph, CR LF between them.
        LayoutCase{"RemainderIsNormalised",
                   "aa  bb\r\n\r\ncc   dd\rx",
                   2,
                   10,
                   0,
                   64,
                   {line("aa", "F")},
                   kMark + "bb\r\n \r\ncc dd\r\nx"},
        LayoutCase{
            "RemainderKeepsDoubleSpacesWithoutJustify", "aa bb  cc", 2, 10, 0, 9, {line("aa", "F")}, kMark + "bb  cc"},
        LayoutCase{"ContinuedCutContinuesAgain", kMark + "aa bb cc", 2, 10, 0, 9, {line("aa")}, kMark + "bb cc"},
        LayoutCase{"BoxLowerThanOneLineShowsOne", "aa bb", 2, 5, 0, 9, {line("aa", "F")}, kMark + "bb"},
        LayoutCase{"NegativeHeightShowsOne", "aa bb", 2, -5, 0, 9, {line("aa", "F")}, kMark + "bb"},
        LayoutCase{"ExactFitLeavesNothing", "aa bb", 2, 20, 0, 9, {line("aa", "F"), line("bb", "L")}, ""},
        // An empty last paragraph left over is an empty text: nothing visible is lost.
        LayoutCase{
            "EmptyLastParagraphLeftOverIsNothing", "aa\rbb\r", 5, 20, 0, 9, {line("aa", "FL"), line("bb", "FL")}, ""}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TextBoxLayout, CountsAre16Bit) {
    TextBoxMetrics m;
    m.innerWidth = 1e6f;
    m.innerHeight = 1e9f;
    m.lineHeight = 1;
    m.spaceWidth = 1;
    m.align = 9;
    auto layout = [&](const std::string& text) {
        return testsupport::errorOf([&] { foliomat::layoutTextBox(text, m, oneUnitPerCharacter); });
    };
    std::string paragraphs;
    for (int i = 0; i < 32767; ++i) paragraphs += "a\r";
    EXPECT_EQ(layout(paragraphs), platform::kOverflow);  // 32,768 paragraphs
    paragraphs.pop_back();
    EXPECT_EQ(layout(paragraphs), 0);
    std::string words;
    for (int i = 0; i < 32767; ++i) words += "a ";
    EXPECT_EQ(layout(words), platform::kOverflow);  // 32,768 words, the last one empty
    words.pop_back();
    EXPECT_EQ(layout(words), 0);
}

}  // namespace
