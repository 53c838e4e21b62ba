// Built-in metrics of the monospaced family and the two symbol fonts.
#include "pdf/text/StandardFontMetrics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using foliomat::FontRecord;

// A record as SetFont hands it to a loader: encoding and differences already set, and some
// leftovers a loader must overwrite.
FontRecord newRecord(int32_t encoding = 0) {
    // The record is filled with leftovers so that a loader that leaves a field alone shows up. The
    // tests expect the key to survive and the type flag, base font and every width to be
    // overwritten.
    FontRecord r;
    r.key = "LEFTOVER";
    r.isTrueType = -1;
    r.baseFont = "Leftover";
    r.widths.fill(-7);
    r.encoding = encoding;
    // Differences are set only when an encoding is given, so a test can see that the loader keeps
    // them as SetFont left them.
    r.differences = encoding ? "[128 /x]" : "";
    return r;
}

TEST(StandardFontMetricsTest, CourierFacesComeFromTheTwoLowStyleBits) {
    // Only the two low style bits pick the face: bit 0 adds Bold and bit 1 adds Italic. So 4 is
    // plain, 16 + 8 + 4 = 28 has both low bits clear and is plain too, and -1 has both set and
    // gives BoldItalic.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "CourierNew"},         {1, "CourierNew,Bold"},  {2, "CourierNew,Italic"},
        {3, "CourierNew,BoldItalic"}, {4, "CourierNew"},    {5, "CourierNew,Bold"},
        {6, "CourierNew,Italic"},  {7, "CourierNew,BoldItalic"}, {16 + 8 + 4, "CourierNew"},
        {-1, "CourierNew,BoldItalic"},
    };
    for (const auto& [style, baseFont] : cases) {
        FontRecord r = newRecord(238);
        foliomat::LoadCourierMetrics(r, style);
        EXPECT_EQ(r.baseFont, baseFont) << style;
        EXPECT_EQ(r.isTrueType, 0);
        EXPECT_EQ(r.lineHeight, 1133);
        EXPECT_EQ(r.descent, -300);
        // ASSERT stops at the first wrong code, so a table that is wrong throughout reports one
        // failure rather than 256.
        for (int code = 0; code < 256; ++code) ASSERT_EQ(r.widths[code], 600) << code;
        // The key is SetFont's to set; encoding and differences are SetFont's too.
        EXPECT_EQ(r.key, "LEFTOVER");
        EXPECT_EQ(r.encoding, 238);
        EXPECT_EQ(r.differences, "[128 /x]");
    }
}

TEST(StandardFontMetricsTest, SymbolMetrics) {
    FontRecord r = newRecord(204);
    foliomat::LoadSymbolMetrics(r);
    EXPECT_EQ(r.baseFont, "Symbol");
    EXPECT_EQ(r.isTrueType, 0);
    EXPECT_EQ(r.lineHeight, 1225);
    EXPECT_EQ(r.descent, -220);
    EXPECT_EQ(r.key, "LEFTOVER");
    EXPECT_EQ(r.encoding, 204);
    const std::map<int, int16_t> examples = {{32, 250}, {65, 722}, {97, 631}, {161, 620},
                                             {172, 987}, {229, 713}, {254, 494}};
    for (const auto& [code, width] : examples) EXPECT_EQ(r.widths[code], width) << code;
    // Codes 0 to 29 carry one fill width, while 30, 31, 127 to 160, 240 and 255 carry another.
    // Each range is checked on its own so neither hides behind the other.
    for (int code = 0; code <= 29; ++code) EXPECT_EQ(r.widths[code], 332) << code;
    for (int code : {30, 31, 240, 255}) EXPECT_EQ(r.widths[code], 600) << code;
    for (int code = 127; code <= 160; ++code) EXPECT_EQ(r.widths[code], 600) << code;
}

TEST(StandardFontMetricsTest, ZapfDingbatsMetrics) {
    FontRecord r = newRecord();
    foliomat::LoadZapfDingbatsMetrics(r);
    EXPECT_EQ(r.baseFont, "ZapfDingbats");
    EXPECT_EQ(r.isTrueType, 0);
    EXPECT_EQ(r.lineHeight, 1221);
    EXPECT_EQ(r.descent, -221);
    EXPECT_EQ(r.key, "LEFTOVER");
    const std::map<int, int16_t> examples = {{32, 278}, {33, 974}, {72, 816}, {161, 732}, {212, 894}, {254, 918}};
    for (const auto& [code, width] : examples) EXPECT_EQ(r.widths[code], width) << code;
    for (int code = 172; code <= 211; ++code) EXPECT_EQ(r.widths[code], 788) << code;
    const int16_t brackets[14] = {390, 390, 317, 317, 276, 276, 509, 509, 410, 410, 234, 234, 334, 334};
    // The bracket widths come in equal pairs. Code 128 + i is compared with brackets[i], so code
    // 133 must be 276.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(r.widths[128 + i], brackets[i]) << 128 + i;
    for (int code = 0; code <= 31; ++code) EXPECT_EQ(r.widths[code], 600) << code;
    // These codes have no glyph and are expected to be zero wide.
    for (int code : {127, 240, 255}) EXPECT_EQ(r.widths[code], 0) << code;
    for (int code = 142; code <= 160; ++code) EXPECT_EQ(r.widths[code], 0) << code;
}

// Widths by code from an AFM file: "C code ; WX width ; ...".
std::map<int, int> afmWidths(const std::string& path) {
    std::ifstream in(path);
    // EXPECT rather than ASSERT: a missing file leaves the map empty, and the per-code ASSERT on
    // count then fails naming the first code.
    EXPECT_TRUE(in) << path << " missing: the fonts-urw-base35 package is not installed";
    std::map<int, int> widths;
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test, so only character-metric lines starting "C " are
        // parsed.
        if (line.rfind("C ", 0) != 0) continue;
        int code = 0, width = 0;
        // Negative codes (unencoded glyphs) are dropped, so they cannot overwrite a real code's
        // width.
        if (std::sscanf(line.c_str(), "C %d ; WX %d", &code, &width) == 2 && code >= 0) widths[code] = width;
    }
    return widths;
}

// The URW base 35 fonts carry the metrics of the standard Symbol and ZapfDingbats fonts:
// every width the published metrics give must agree with their AFM files.
TEST(StandardFontMetricsTest, SymbolFontsAgreeWithTheStandardMetrics) {
    // The test reads the fonts from this fixed system directory and fails if they are not
    // installed there.
    const std::string dir = "/usr/share/fonts/type1/urw-base35/";
    struct Case {
        const char* afm;
        void (*load)(FontRecord&);
        bool brackets;  // ZapfDingbats also carries 128..141
    };
    const Case cases[] = {{"StandardSymbolsPS.afm", foliomat::LoadSymbolMetrics, false},
                          {"D050000L.afm", foliomat::LoadZapfDingbatsMetrics, true}};
    for (const Case& c : cases) {
        const auto afm = afmWidths(dir + c.afm);
        FontRecord r;
        // A fresh record is enough here: only the widths are compared.
        c.load(r);
        for (int code = 0; code < 256; ++code) {
            // The published codes are 32 to 126 and 161 to 254 without 240. ZapfDingbats adds 128
            // to 141, and every other code is skipped.
            const bool published = ((code >= 32 && code <= 126) || (code >= 161 && code <= 254)) && code != 240;
            if (!published && !(c.brackets && code >= 128 && code <= 141)) continue;
            ASSERT_EQ(afm.count(code), 1u) << c.afm << " code " << code;
            EXPECT_EQ(r.widths[code], afm.at(code)) << c.afm << " code " << code;
        }
    }
}

}  // namespace
