// The loaders of the two proportional families: line metrics, base font names, keys, and the
// choice of the width table by the record's character set.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "pdf/metrics/ArialMetrics.h"
#include "pdf/metrics/TimesMetrics.h"
#include "pdf/metrics/WidthTables.h"

namespace {

using foliomat::FontRecord;
using foliomat::StyleWidthTables;
namespace detail = foliomat::detail;

// One proportional family as the parameterised tests see it: its loader, the base name and line
// metrics it must write, and the width tables it must pick, one for each character set.
struct Family {
    const char* name;
    void (*load)(FontRecord&, int32_t);
    const char* baseFont;
    int16_t lineHeight;
    int32_t descent;
    const StyleWidthTables* tables1250;
    const StyleWidthTables* tables1251;
    const StyleWidthTables* tables1252;
    const StyleWidthTables* tables1253;
    const StyleWidthTables* tables1254;
    const StyleWidthTables* tables1257;
};

// Each table pointer is compared with whole rows of what the loader writes, so the pointers must
// belong to the same family as the loader.
const Family kArial{"Arial", foliomat::LoadArialMetrics, "Arial", 1221, -221,
                    &detail::kArialWidths1250, &detail::kArialWidths1251, &detail::kArialWidths1252,
                    &detail::kArialWidths1253, &detail::kArialWidths1254, &detail::kArialWidths1257};
const Family kTimes{"Times", foliomat::LoadTimesMetrics, "TimesNewRoman", 1107, -216,
                    &detail::kTimesWidths1250, &detail::kTimesWidths1251, &detail::kTimesWidths1252,
                    &detail::kTimesWidths1253, &detail::kTimesWidths1254, &detail::kTimesWidths1257};

// A record as SetFont hands it over: encoding and differences set, leftovers elsewhere.
FontRecord newRecord(int32_t encoding) {
    // Every field the loader must write is seeded with a value it would never produce, so a field
    // left untouched shows up as a failure. Encoding and differences are seeded too, because the
    // tests check that they stay as they were.
    FontRecord r;
    r.key = "LEFTOVER";
    r.isTrueType = -1;
    r.baseFont = "Leftover";
    r.widths.fill(-1);
    r.lineHeight = 1;
    r.descent = 1;
    r.encoding = encoding;
    r.differences = "[128 /x]";
    return r;
}

// Lets gtest print a Family parameter by its name instead of dumping its bytes.
void PrintTo(const Family& p, std::ostream* os) { *os << p.name; }

class MetricsLoaderTest : public ::testing::TestWithParam<Family> {};

// Only bits 0 and 1 pick the face: 4 acts as 0, 24 has both low bits clear, and -1 has both set,
// so it gives BoldItalic. Encoding 177 is in the list although no table belongs to it, to show the
// name and key do not depend on the table that is found.
TEST_P(MetricsLoaderTest, FaceSuffixAndKeyFromTheTwoLowStyleBits) {
    const Family& f = GetParam();
    const std::string base = f.baseFont;
    struct Case {
        int32_t style;
        const char* suffix;
        const char* keySuffix;
    };
    const Case cases[] = {
        {0, "", ""},          {1, ",Bold", ",BOLD"},          {2, ",Italic", ",ITALIC"},
        {3, ",BoldItalic", ",BOLDITALIC"}, {4, "", ""},       {5, ",Bold", ",BOLD"},
        {6, ",Italic", ",ITALIC"}, {7, ",BoldItalic", ",BOLDITALIC"}, {8 + 16, "", ""},
        {-1, ",BoldItalic", ",BOLDITALIC"},
    };
    std::string upperBase = base;
    // The cast to unsigned char keeps toupper defined for a char with the high bit set.
    for (char& c : upperBase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int32_t encoding : {0, 161, 162, 186, 204, 238, 177}) {
        for (const Case& c : cases) {
            FontRecord r = newRecord(encoding);
            f.load(r, c.style);
            EXPECT_EQ(r.baseFont, base + c.suffix) << c.style;
            // The key carries no character set: records of one face share it across encodings.
            EXPECT_EQ(r.key, upperBase + c.keySuffix) << c.style;
            // The seed was -1, so 0 shows that the loader wrote the field.
            EXPECT_EQ(r.isTrueType, 0);
            EXPECT_EQ(r.lineHeight, f.lineHeight);
            EXPECT_EQ(r.descent, f.descent);
            EXPECT_EQ(r.encoding, encoding);
            EXPECT_EQ(r.differences, "[128 /x]");
        }
    }
}

// Only the six listed charsets pick their own table; 1, 177, -1, the code page number 1250 itself
// and the largest int32 all fall back to the 1252 table.
TEST_P(MetricsLoaderTest, CharacterSetChoosesTheCodePageTable) {
    const Family& f = GetParam();
    const std::pair<int32_t, const StyleWidthTables*> cases[] = {
        {0, f.tables1252},   {161, f.tables1253}, {162, f.tables1254},       {186, f.tables1257},
        {204, f.tables1251}, {238, f.tables1250}, {1, f.tables1252},         {177, f.tables1252},
        {-1, f.tables1252},  {1250, f.tables1252}, {2147483647, f.tables1252},
    };
    for (const auto& [encoding, tables] : cases) {
        for (int32_t style = 0; style < 4; ++style) {
            FontRecord r = newRecord(encoding);
            f.load(r, style);
            // Compares the whole 256-entry array with the row of the expected table for that
            // style, so a single wrong code fails the whole row.
            EXPECT_EQ(r.widths, (*tables)[style]) << "encoding " << encoding << " style " << style;
        }
    }
}

// Any bit above the two face bits, up to the sign bit (0x80000000 as a negative int32), must leave
// name, key and widths as the plain face gives them.
TEST_P(MetricsLoaderTest, HigherStyleBitsChangeNothing) {
    const Family& f = GetParam();
    for (int32_t encoding : {0, 204}) {
        for (int32_t face = 0; face < 4; ++face) {
            FontRecord plain = newRecord(encoding);
            f.load(plain, face);
            for (int32_t high : {4, 8, 16, 28, 1 << 20, static_cast<int32_t>(0x80000000u)}) {
                FontRecord decorated = newRecord(encoding);
                f.load(decorated, face | high);
                EXPECT_EQ(decorated.baseFont, plain.baseFont) << (face | high);
                EXPECT_EQ(decorated.key, plain.key);
                EXPECT_EQ(decorated.widths, plain.widths);
            }
        }
    }
}

// The test names come from Family::name, so "Arial" and "Times" must stay distinct and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Families, MetricsLoaderTest, ::testing::Values(kArial, kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

// Edge cases the loaders' Parts name.
TEST(MetricsLoaderTest, NamedCases) {
    FontRecord helvetica = newRecord(0);
    foliomat::LoadArialMetrics(helvetica, 3);
    EXPECT_EQ(helvetica.baseFont, "Arial,BoldItalic");
    EXPECT_EQ(helvetica.key, "ARIAL,BOLDITALIC");

    FontRecord baltic = newRecord(186);
    foliomat::LoadArialMetrics(baltic, 1);
    EXPECT_EQ(baltic.key, "ARIAL,BOLD");
    // A Baltic space is 277, one less than the 278 of the 1252 table in the row test.
    EXPECT_EQ(baltic.widths[32], 277);

    FontRecord times = newRecord(0);
    foliomat::LoadTimesMetrics(times, 0);
    EXPECT_EQ(times.key, "TIMESNEWROMAN");
    // In 1252 the ampersand (0x26) is 778; the 1250 bold below is 833.
    EXPECT_EQ(times.widths[0x26], 778);

    FontRecord timesCe = newRecord(238);
    foliomat::LoadTimesMetrics(timesCe, 1);
    EXPECT_EQ(timesCe.baseFont, "TimesNewRoman,Bold");
    EXPECT_EQ(timesCe.key, "TIMESNEWROMAN,BOLD");
    EXPECT_EQ(timesCe.widths[0x26], 833);

    // The same glyph width, 610.84, is rounded in 1252 and cut in 1251.
    FontRecord westernItalic = newRecord(0), cyrillicItalic = newRecord(204);
    foliomat::LoadTimesMetrics(westernItalic, 2);
    foliomat::LoadTimesMetrics(cyrillicItalic, 2);
    EXPECT_EQ(westernItalic.key, cyrillicItalic.key);
    EXPECT_EQ(westernItalic.widths[0xC0], 611);
    EXPECT_EQ(cyrillicItalic.widths[0xC0], 610);
}

}  // namespace
