// Text measuring: widths in every standard family against the width tables and the published
// font metrics, the spacing and scaling that measuring counts, the line height, and the
// setters of the text state.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "pdf/metrics/ArialMetrics.h"
#include "pdf/metrics/TimesMetrics.h"
#include "pdf/text/StandardFontMetrics.h"
#include "platform/RuntimeError.h"
#include "tests/support/PageFixture.h"

namespace {

using foliomat::FontRecord;
using Access = foliomat::FoliomatTestAccess;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;

// Every byte from 32 to 255, so that each width of a table counts once.
std::string everyPrintableByte() {
    // Builds the 224 bytes from 32 to 255 in ascending order. On platforms where char is signed,
    // codes above 127 become negative chars, and the uint8_t casts in the width helpers turn them
    // back.
    std::string text;
    for (int c = 32; c <= 255; ++c) text += static_cast<char>(c);
    return text;
}

// Describes one standard family. It holds the name given to SetFont and a loader that fills a
// FontRecord with the widths the test expects, so the expectation does not depend on SetFont.
struct Family {
    const char* name;  // as passed to SetFont
    void (*load)(FontRecord&, int32_t style);
    bool hasFaces;  // the symbol fonts have one face and ignore the character set
};

// Wraps Courier's loader so that its address fits the load signature exactly.
void loadCourier(FontRecord& r, int32_t style) {
    foliomat::LoadCourierMetrics(r, style);
}
// The unnamed parameter keeps the load signature while Symbol takes no style.
void loadSymbol(FontRecord& r, int32_t) {
    foliomat::LoadSymbolMetrics(r);
}
void loadZapf(FontRecord& r, int32_t) {
    foliomat::LoadZapfDingbatsMetrics(r);
}

// The width test checks all four styles only for the families whose hasFaces is true; Symbol and
// ZapfDingbats run with style 0 alone.
const Family kFamilies[] = {{"Arial", foliomat::LoadArialMetrics, true},
                            {"Times New Roman", foliomat::LoadTimesMetrics, true},
                            {"Courier", loadCourier, true},
                            {"Symbol", loadSymbol, false},
                            {"ZapfDingbats", loadZapf, false}};

// The width the tables give: the sum of the codes' widths, times size / 1000, over the scale.
double tableWidth(const Family& family, int32_t style, int32_t encoding, const std::string& text, double size,
                  double scale) {
    // The encoding is set before load runs, so a loader that reads it can pick the widths for that
    // character set.
    FontRecord r;
    r.encoding = encoding;
    family.load(r, style);
    long sum = 0;
    // Each byte is cast to uint8_t before indexing, so bytes above 127 reach entries 128 to 255
    // instead of a negative position.
    for (char c : text) sum += r.widths[static_cast<uint8_t>(c)];
    // Widths are in thousandths of the size. For example, a sum of 600 at size 10 is 6 points, and
    // dividing by the mode-3 factor of 28.346457 gives about 0.2117 units.
    return static_cast<double>(sum) * size / 1000.0 / scale;
}

// Builds one fresh fixture per family and compares GetTextWidth with tableWidth for every style,
// encoding, size and scale mode. The tolerance is one part in a million of the expected width.
TEST(GetTextWidth, EveryFamilyFaceCodePageAndSizeAgreesWithTheWidthTables) {
    const std::string samples[] = {"Hello, World!", "Fatture 2024: 1.234,56 EUR", everyPrintableByte()};
    for (const Family& family : kFamilies) {
        PageFixture f;
        f.open();
        for (int32_t style : {0, 1, 2, 3}) {
            if (!family.hasFaces && style != 0) continue;
            for (int32_t encoding : {0, 161, 162, 186, 204, 238}) {
                for (float size : {7.0f, 9.0f, 10.5f, 12.0f, 36.0f}) {
                    for (int32_t scaleMode : {0, 3}) {
                        // The scale is set before SetFont on each pass, and the expectation
                        // divides by the matching factor.
                        f.pdf.SetScale(scaleMode);
                        f.pdf.SetFont(family.name, size, style, encoding);
                        // The float literal is widened to double, so the expectation uses the same
                        // single-precision constant.
                        const double scale = scaleMode == 0 ? 1.0 : static_cast<double>(28.346457f);
                        for (const std::string& text : samples) {
                            const double expected = tableWidth(family, style, encoding, text, size, scale);
                            EXPECT_NEAR(f.pdf.GetTextWidth(text), expected, expected * 1e-6)
                                << family.name << " style " << style << " encoding " << encoding << " size " << size
                                << " scale " << scaleMode << " text " << text.substr(0, 20);
                        }
                    }
                }
            }
        }
    }
}

// Widths by glyph code from an AFM file of the URW base 35 fonts, which carry the metrics of
// the standard PDF fonts.
std::map<int, int> afmWidths(const std::string& file) {
    // The directory is fixed. If the file is absent, a failure is recorded and the returned map is
    // empty, so the caller's at() then throws.
    const std::string path = "/usr/share/fonts/type1/urw-base35/" + file;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path << " missing: the fonts-urw-base35 package is not installed";
    std::map<int, int> widths;
    for (std::string line; std::getline(in, line);) {
        int code = 0, width = 0;
        // Only character-metric lines of the form C code ; WX width match; glyphs listed with code
        // -1 are skipped.
        if (std::sscanf(line.c_str(), "C %d ; WX %d", &code, &width) == 2 && code >= 0) widths[code] = width;
    }
    return widths;
}

// The expectations come from outside font files, not the library's tables. Family names such as
// Times and CourierNew are passed to SetFont as they stand.
TEST(GetTextWidth, ASampleInEachFamilyMatchesThePublishedMetrics) {
    struct Case {
        const char* family;
        int32_t style;
        const char* afm;
        std::string sample;
    } cases[] = {
        {"Arial", 0, "NimbusSans-Regular.afm", "Hello World 0123456789"},
        {"Arial", 1, "NimbusSans-Bold.afm", "Hello World 0123456789"},
        {"Times", 0, "NimbusRoman-Regular.afm", "Hello World 0123456789"},
        {"Times", 1, "NimbusRoman-Bold.afm", "Hello World 0123456789"},
        {"CourierNew", 1, "NimbusMonoPS-Bold.afm", "Registro IVA vendite"},
        {"Symbol", 0, "StandardSymbolsPS.afm", "abgdp + 123"},
        {"ZapfDingbats", 0, "D050000L.afm", "!\"#$ 4a"},
    };
    for (const Case& c : cases) {
        const auto afm = afmWidths(c.afm);
        long sum = 0;
        // at() throws if a sample byte has no metric line, so every sample must keep to encoded
        // glyphs.
        for (char ch : c.sample) sum += afm.at(static_cast<uint8_t>(ch));
        for (float size : {8.0f, 10.0f, 11.5f}) {
            PageFixture f;
            f.open();
            f.pdf.SetFont(c.family, size, c.style);
            // For example, a sum of 10000 at size 11.5 gives 115 points.
            const double expected = static_cast<double>(sum) * size / 1000.0;
            EXPECT_NEAR(f.pdf.GetTextWidth(c.sample), expected, expected * 1e-6) << c.family << " " << c.style;
        }
    }
}

// With Courier at size 10 every glyph is 6 points wide. The test then adds word spacing, character
// spacing and scaling one after another.
TEST(GetTextWidth, SpacingAndScalingCount) {
    PageFixture f;
    f.open();
    // Measuring before any SetFont gives zero rather than an error.
    EXPECT_EQ(f.pdf.GetTextWidth("abc"), 0.0f);  // no font yet
    f.pdf.SetFont("Courier", 10);
    EXPECT_EQ(f.pdf.GetTextWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth(" "), 6.0f);
    f.pdf.SetWordSpacing(2);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth(" "), 8.0f);
    f.pdf.SetCharSpacing(1);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth(" "), 9.0f);
    // Every character, the last one included, takes the character spacing; only blanks the word spacing.
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("a b"), 3 * 6.0f + 2.0f + 3 * 1.0f);
    f.pdf.SetTextHorizontalScaling(50);
    // At 50 percent every part halves: the blank's 9 becomes 4.5, and the 23 of "a b" becomes
    // 11.5.
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth(" "), 4.5f);
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("a b"), 11.5f);
    // Only the three setters wrote content here; SetFont and the measuring calls added no lines.
    EXPECT_EQ(f.newLines(), (Lines{"2 Tw", "1 Tc", "50 Tz"}));
}

// Widths are added one by one in single precision: beyond 2^24 the sum rounds at each step,
// and a long text keeps exactly that rounding.
TEST(GetTextWidth, LongTextsKeepTheSinglePrecisionSum) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    FontRecord r;
    foliomat::LoadArialMetrics(r, 0);
    std::string text;
    // Gives 30000 characters whose exact sum is 15000 * 1299 = 19485000, which is above 2^24 =
    // 16777216.
    for (int i = 0; i < 15000; ++i) text += "\"W";  // 355 and 944: odd sums past 2^24
    float sum = 0.0f;
    long exact = 0;
    for (char c : text) {
        sum = sum + static_cast<float>(r.widths[static_cast<uint8_t>(c)]);
        exact += r.widths[static_cast<uint8_t>(c)];
    }
    // Above 2^24 a float holds only even integers, so adding an odd width rounds. This check makes
    // sure the text really reaches that case.
    ASSERT_NE(static_cast<float>(exact), sum);  // the case where the order of the additions shows
    // The comparison is exact, so the library must add the widths in this order in float, then
    // multiply by the size and divide by 1000.
    EXPECT_EQ(f.pdf.GetTextWidth(text), sum * 10.0f / 1000.0f);
    // 2000 characters sum to 1299000, below 2^24, so the float sum is exact: 12990 points.
    EXPECT_EQ(f.pdf.GetTextWidth(text.substr(0, 2000)), static_cast<float>(1000 * (355 + 944)) * 10.0f / 1000.0f);
}

TEST(GetTextWidth, IsInUserUnits) {
    PageFixture f;
    f.open();
    f.pdf.SetScale(3);  // centimetres
    f.pdf.SetFont("CourierNew", 9, 1);
    // 10 characters of 5.4 points.
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("0123456789"), 54.0f / 28.346457f);
    // The spacings are in points whatever the unit.
    f.pdf.SetCharSpacing(0.6f);
    // Ten characters gain 10 * 0.6 = 6 points of spacing before the division, for 60 points in
    // all.
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth("0123456789"), 60.0f / 28.346457f);
}

TEST(GetTextWidth, MeasureTextWidthTakesAnyFontAndSize) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    f.pdf.SetFont("Arial", 20);
    // The width follows the font number and size passed in, not the current Arial 20. Font number
    // 0 measures zero.
    EXPECT_FLOAT_EQ(Access::measureTextWidth(f.pdf, "ab", 1, 5), 6.0f);
    EXPECT_FLOAT_EQ(Access::measureTextWidth(f.pdf, "ab", 2, 10), 11.12f);
    EXPECT_EQ(Access::measureTextWidth(f.pdf, "ab", 0, 10), 0.0f);
}

TEST(GetTextWidth, TextsBeyondSixteenBitPositionsOverflow) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Courier", 10);
    // 32767 characters is the longest text that is accepted; one more raises kOverflow.
    EXPECT_FLOAT_EQ(f.pdf.GetTextWidth(std::string(32767, 'x')), 32767 * 6.0f);
    // If ADD_FAILURE is reached, no error was thrown; the catch checks the error number.
    try {
        f.pdf.GetTextWidth(std::string(32768, 'x'));
        ADD_FAILURE() << "no overflow";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::kOverflow);
    }
}

TEST(GetTextHeight, LineHeightOfTheCurrentFontInUserUnits) {
    struct Case {
        const char* family;
        float size;
        int32_t scaleMode;
        float expected;
    } cases[] = {
        {"Courier", 10, 0, 11.33f}, {"Arial", 10, 0, 12.21f},        {"Times", 20, 0, 22.14f},
        {"Symbol", 10, 0, 12.25f},  {"ZapfDingbats", 10, 0, 12.21f}, {"CourierNew", 9, 3, 10.197f / 28.346457f},
    };
    for (const auto& c : cases) {
        PageFixture f;
        f.open();
        // Before SetFont the height is zero.
        EXPECT_EQ(f.pdf.GetTextHeight(), 0.0f);
        f.pdf.SetScale(c.scaleMode);
        f.pdf.SetFont(c.family, c.size);
        // The last case is 10.197 points divided by the mode-3 factor.
        EXPECT_FLOAT_EQ(f.pdf.GetTextHeight(), c.expected) << c.family;
    }
}

TEST(TextStateSetters, WriteTheirOperatorAtOnce) {
    PageFixture f;
    f.open();
    // With precision 2, 0.125 is written as 0.13, while the text state keeps 0.125 exactly.
    f.pdf.SetPrecision(2);
    f.pdf.SetCharSpacing(0.125f);
    f.pdf.SetWordSpacing(-1.5f);
    f.pdf.SetTextHorizontalScaling(87.5f);
    // Text modes are written as given for any value in the signed 16-bit range, including -1 and
    // 32767.
    for (int32_t mode : {0, 3, 7, -1, 32767}) f.pdf.SetTextMode(mode);
    EXPECT_EQ(f.newLines(), (Lines{"0.13 Tc", "-1.5 Tw", "87.5 Tz", "0 Tr", "3 Tr", "7 Tr", "-1 Tr", "32767 Tr"}));
    const foliomat::TextState& t = Access::textState(f.pdf);
    EXPECT_EQ(t.charSpacing, 0.125f);
    EXPECT_EQ(t.wordSpacing, -1.5f);
    EXPECT_EQ(t.horizontalScaling, 87.5f);
}

TEST(TextStateSetters, ATextModeBeyondSixteenBitsOverflowsBeforeWriting) {
    PageFixture f;
    f.open();
    // These are one past each end of the signed 16-bit range. Both throw before writing, so no
    // line appears.
    for (int32_t mode : {32768, -32769}) {
        try {
            f.pdf.SetTextMode(mode);
            ADD_FAILURE() << mode;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::kOverflow);
        }
    }
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(TextStateSetters, EveryPageAndEveryDocumentStartsAfresh) {
    // Changes all four values; line spacing is set through the test access.
    auto spaced = [](foliomat::Foliomat& pdf) {
        pdf.SetCharSpacing(1);
        pdf.SetWordSpacing(2);
        pdf.SetTextHorizontalScaling(50);
        Access::setLineSpacing(pdf, 1.5f);
    };
    auto isFresh = [](const foliomat::Foliomat& pdf) {
        const foliomat::TextState& t = Access::textState(pdf);
        return t.charSpacing == 0 && t.wordSpacing == 0 && t.horizontalScaling == 100 && t.lineSpacing == 1;
    };
    PageFixture f;
    f.open();
    spaced(f.pdf);
    EXPECT_FALSE(isFresh(f.pdf));
    // BeginPage, BeginOnPage and Abort each restore the defaults 0, 0, 100 and 1.
    f.pdf.BeginPage();
    EXPECT_TRUE(isFresh(f.pdf));
    spaced(f.pdf);
    f.pdf.EndPage();
    f.pdf.BeginOnPage(1);
    EXPECT_TRUE(isFresh(f.pdf));
    spaced(f.pdf);
    f.pdf.EndOnPage();
    f.pdf.Abort();
    EXPECT_TRUE(isFresh(f.pdf));
}

}  // namespace
