/*
 * Checks ParseColorText, which rewrites a colour string in place into a normalised colour text and
 * returns the colour that paints an uncoloured pattern. It also checks ColorOperatorLine, which
 * turns that pair into one content-stream operator line for fill or stroke. A parameterised suite
 * runs table rows through the parser. Separate tests cover bad hexadecimal and overflowing
 * components, which throw platform::RuntimeError and leave the string untouched. A names test
 * compares every named colour with its byte value. Normalised texts start with '#' for RGB, '@'
 * for CMYK or '%' for gray, or else are an upper-case pattern name.
 */
#include <gtest/gtest.h>

#include "pdf/core/NumberFormat.h"
#include "pdf/graphics/ColorText.h"
#include "platform/RuntimeError.h"

using foliomat::ColorOperatorLine;
using foliomat::ColorRole;
using foliomat::ParseColorText;

namespace {

// One row: the text to parse, the precision for computed components, and the expected rewritten
// text and returned pattern colour.
struct ParseCase {
    const char* input;
    int precision;
    const char* colorText;
    const char* patternColor;
};

// Names each parameterised case by its input and precision in gtest output, rather than by the
// struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.input << "\" at precision " << c.precision;
}

class ParseColorCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseColorCases, Normalises) {
    const ParseCase& c = GetParam();
    // The input is copied because the parser rewrites its argument; both the rewritten text and
    // the return value are checked.
    std::string color = c.input;
    const std::string pattern = ParseColorText(color, c.precision);
    EXPECT_EQ(color, c.colorText);
    EXPECT_EQ(pattern, c.patternColor);
}

// Worked values at precision 3. "#ff8000" gives 0x80 = 128, and 128/255 = 0.50196 is written as
// 0.502. "#FFF" is the number 0xFFF, so red is 0, green 0x0F = 15/255 = 0.059 and blue 0xFF = 1.
// "%25" gives 1 - 0.25 = 0.75 and "%150" gives -0.5. "@12,5" reads the comma as a decimal point:
// 12.5/100 = 0.125. Unreadable numbers such as "%abc" or "@a;b;c" count as zero.
INSTANTIATE_TEST_SUITE_P(
    Notations, ParseColorCases,
    testing::Values(ParseCase{"", 3, "", ""},
                    // Names: trimmed of blanks and compared in upper case.
                    ParseCase{"Black", 3, "#0 0 0", ""}, ParseCase{" black ", 3, "#0 0 0", ""},
                    ParseCase{"BLACK", 3, "#0 0 0", ""}, ParseCase{"light blue", 3, "LIGHT BLUE", ""},
                    // "#": the first seven characters, one hexadecimal number of up to six digits.
                    ParseCase{"#FF0000", 3, "#1 0 0", ""}, ParseCase{"#ff8000", 3, "#1 0.502 0", ""},
                    ParseCase{"#FF000080", 3, "#1 0 0", ""}, ParseCase{"#FFF", 3, "#0 0.059 1", ""},
                    ParseCase{"#0000FF|Red", 3, "#0 0 1", ""},
                    // "%": a percentage of black; not clamped.
                    ParseCase{"%0", 3, "%1", ""}, ParseCase{"%100", 3, "%0", ""}, ParseCase{"%25", 3, "%0.75", ""},
                    ParseCase{"%", 3, "%1", ""}, ParseCase{"%abc", 3, "%1", ""}, ParseCase{"%150", 3, "%-0.5", ""},
                    ParseCase{"% 2 5", 3, "%0.75", ""},
                    // "@": four CMYK percentages, or three RGB bytes written in the "#" form.
                    ParseCase{"@0;100;100;0", 3, "@0 1 1 0", ""}, ParseCase{"@0;0;0;100", 3, "@0 0 0 1", ""},
                    ParseCase{"@255;128;0", 3, "#1 0.502 0", ""}, ParseCase{"@12,5;0;0;0", 3, "@0.125 0 0 0", ""},
                    ParseCase{"@1;2", 3, "", ""}, ParseCase{"@1;2;3;4;5", 3, "", ""}, ParseCase{"@", 3, "", ""},
                    ParseCase{"@a;b;c", 3, "#0 0 0", ""}, ParseCase{"@;;;", 3, "@0 0 0 0", ""},
                    // Patterns, with the colour that paints an uncoloured one.
                    ParseCase{"Red|Blue", 3, "#1 0 0", ""}, ParseCase{"Sky|Blue", 3, "SKY", "#0 0 1"},
                    ParseCase{" sky | %25 ", 3, "SKY", "%0.75"}, ParseCase{"Sky|@0;0;0;100", 3, "SKY", "@0 0 0 1"},
                    ParseCase{"Sky|", 3, "SKY", ""}, ParseCase{"Sky| ", 3, "SKY", ""}, ParseCase{"Sky", 3, "SKY", ""},
                    ParseCase{"Sky|#0000FF|Red", 3, "SKY", "#0 0 1"}, ParseCase{"Sky|@1;2", 3, "SKY", ""},
                    // Precision: computed components follow it, the names table does not.
                    ParseCase{"#808080", 0, "#1 1 1", ""}, ParseCase{"Gray", 0, "#0.502 0.502 0.502", ""},
                    ParseCase{"#808080", 6, "#0.501961 0.501961 0.501961", ""}));

// Decisions where the literal rules would write content that no viewer can read.
INSTANTIATE_TEST_SUITE_P(Mended, ParseColorCases,
                         testing::Values(
                             // Blanks before a notation: the notation is meant ("FF0000 rg" is no operator line).
                             ParseCase{" #FF0000", 3, "#1 0 0", ""}, ParseCase{"  %25", 3, "%0.75", ""},
                             ParseCase{" @0;0;0;100|Red", 3, "@0 0 0 1", ""},
                             // A pattern colour must be a colour: a second pattern name cannot paint a pattern.
                             ParseCase{"Sky|Bleu", 3, "SKY", ""}, ParseCase{"Sky|Grass|Red", 3, "SKY", ""}));

TEST(ParseColor, HexThatIsNotHexadecimalFailsAndLeavesTheText) {
    // Each input must throw kTypeMismatch and leave the caller's string as it was; ADD_FAILURE
    // marks a call that returned instead.
    for (std::string input : {"#XYZ", "#", "#12G456"}) {
        std::string color = input;
        try {
            ParseColorText(color, 3);
            ADD_FAILURE() << input << " must fail";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::kTypeMismatch) << input;
        }
        EXPECT_EQ(color, input);
    }
}

TEST(ParseColor, ComponentsThatNoReaderAcceptsOverflow) {
    // Beyond the float range, and from 2^31 up, where readers take no number.
    for (const char* input : {"%1e300", "@1e12;0;0;0", "%-1e12", "@0;6e11;0"}) {
        std::string color = input;
        try {
            ParseColorText(color, 3);
            ADD_FAILURE() << "no overflow: " << input;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::kOverflow) << input;
        }
        EXPECT_EQ(color, input);
    }
}

// Every name against its colour as bytes, so that a mistyped component shows.
TEST(ParseColor, NamesAreTheirByteColoursOver255) {
    struct Named {
        const char* name;
        int r, g, b;
    };
    const Named names[] = {
        {"BLACK", 0, 0, 0},           {"GRAY", 128, 128, 128},
        {"SILVER", 192, 192, 192},    {"WHITE", 255, 255, 255},
        {"MAROON", 128, 0, 0},        {"RED", 255, 0, 0},
        {"PURPLE", 128, 0, 128},      {"FUCHSIA", 255, 0, 255},
        {"MAGENTA", 255, 0, 255},     {"GREEN", 0, 128, 0},
        {"LIME", 0, 255, 0},          {"OLIVE", 128, 128, 0},
        {"YELLOW", 255, 255, 0},      {"NAVY", 0, 0, 128},
        {"BLUE", 0, 0, 255},          {"TEAL", 0, 128, 128},
        {"AQUA", 0, 255, 255},        {"CYAN", 0, 255, 255},
        {"ORANGE", 255, 127, 0},      {"AZURE", 240, 255, 255},
        {"GOLD", 255, 215, 0},        {"LIGHTBLUE", 173, 216, 230},
        {"LIGHTCYAN", 224, 255, 255}, {"LIGHTGREEN", 144, 238, 144},
        {"LIGHTPINK", 255, 182, 193}, {"LIGHTYELLOW", 255, 255, 224},
        {"TOMATO", 255, 99, 71},      {"VIOLET", 238, 130, 238},
        {"PINK", 255, 192, 203},      {"IVORY", 255, 255, 240},
        {"DARKGRAY", 169, 169, 169},  {"DARKCYAN", 0, 139, 139},
        {"DARKBLUE", 0, 0, 139},      {"BROWN", 165, 42, 42},
        {"BEIGE", 245, 245, 220},
    };
    // The expected text is built from the bytes at precision 3 and then required at precisions 0,
    // 3 and 6, since named colours ignore the requested precision.
    for (const Named& n : names) {
        const std::string expected = "#" + foliomat::FormatColorByte(n.r, 3) + " " + foliomat::FormatColorByte(n.g, 3) +
                                     " " + foliomat::FormatColorByte(n.b, 3);
        for (int precision : {0, 3, 6}) {
            std::string color = n.name;
            EXPECT_EQ(ParseColorText(color, precision), "");
            EXPECT_EQ(color, expected) << n.name << " at precision " << precision;
        }
        // A named colour's fill line is its components without the leading '#', followed by rg.
        EXPECT_EQ(ColorOperatorLine(expected, "", "P1+", ColorRole::Fill), expected.substr(1) + " rg");
        // The same name in lower case must reach the same colour, since names are compared in
        // upper case.
        std::string lower = n.name;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ParseColorText(lower, 3);
        EXPECT_EQ(lower, expected) << n.name;
    }
}

TEST(ColorOperatorLine, EachFormForFillAndStroke) {
    struct Case {
        const char* colorText;
        const char* patternColor;
        const char* fill;
        const char* stroke;
    };
    // Each form maps to its operator: rg, k or g for RGB, CMYK and gray. A pattern is set through
    // /Pattern, or through CS-RGB, CS-CMYK or CS-GRAY when it carries a paint colour. Stroke uses
    // the upper-case operators.
    const Case cases[] = {
        {"#1 0 0", "", "1 0 0 rg", "1 0 0 RG"},
        {"@0 0 0 1", "", "0 0 0 1 k", "0 0 0 1 K"},
        {"%0.75", "", "0.75 g", "0.75 G"},
        {"SKY", "", "/Pattern cs /P1+SKY scn", "/Pattern CS /P1+SKY SCN"},
        {"SKY", "#0 0 1", "/CS-RGB cs 0 0 1 /P1+SKY scn", "/CS-RGB CS 0 0 1 /P1+SKY SCN"},
        {"SKY", "@0 0 0 1", "/CS-CMYK cs 0 0 0 1 /P1+SKY scn", "/CS-CMYK CS 0 0 0 1 /P1+SKY SCN"},
        {"SKY", "%0.5", "/CS-GRAY cs 0.5 /P1+SKY scn", "/CS-GRAY CS 0.5 /P1+SKY SCN"},
        {"A B%C(D)", "", "/Pattern cs /P1+A#20B#25C#28D#29 scn", "/Pattern CS /P1+A#20B#25C#28D#29 SCN"},
    };
    // In the last case, the blank, '%' and parentheses of the pattern name are written as the PDF
    // name escapes #20, #25, #28 and #29, after the prefix P1+.
    for (const Case& c : cases) {
        EXPECT_EQ(ColorOperatorLine(c.colorText, c.patternColor, "P1+", ColorRole::Fill), c.fill);
        EXPECT_EQ(ColorOperatorLine(c.colorText, c.patternColor, "P1+", ColorRole::Stroke), c.stroke);
    }
}

}  // namespace
