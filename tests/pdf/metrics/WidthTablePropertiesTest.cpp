// What the width-table Parts state about whole tables, checked over all 256 codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pdf/metrics/WidthTables.h"
#include "pdf/text/CodePageMap.h"

namespace {

using foliomat::StyleWidthTables;
namespace detail = foliomat::detail;

// The enumerators run 0 to 3 in the style order of the loaders, so a Face indexes a
// StyleWidthTables row directly.
enum Face { kRegular, kBold, kItalic, kBoldItalic };

// from and to are inclusive; the defaults cover all 256 codes, control codes included.
std::set<int> codesDiffering(const StyleWidthTables& t, Face a, Face b, int from = 0, int to = 255) {
    std::set<int> codes;
    for (int c = from; c <= to; ++c)
        if (t[a][c] != t[b][c]) codes.insert(c);
    return codes;
}

// Gives every code whose width in that face equals value exactly, so tests can compare the whole
// set rather than just a count.
std::set<int> codesHolding(const StyleWidthTables& t, Face face, int16_t value) {
    std::set<int> codes;
    for (int c = 0; c < 256; ++c)
        if (t[face][c] == value) codes.insert(c);
    return codes;
}

// Both run over all 256 entries, so the control codes 0 to 31 count toward the minimum and
// maximum.
int16_t minOf(const StyleWidthTables& t, Face face) { return *std::min_element(t[face].begin(), t[face].end()); }
int16_t maxOf(const StyleWidthTables& t, Face face) { return *std::max_element(t[face].begin(), t[face].end()); }

TEST(WidthTablePropertiesTest, SansItalicIsRegularAndBoldItalicIsBoldInTheLatinCodePages) {
    for (const auto* t : {&detail::kArialWidths1252, &detail::kArialWidths1257, &detail::kArialWidths1254}) {
        // Regular and italic are compared only from 32, because the sans control codes differ (272
        // against 259). Bold and bold italic share 311 there, so that pair is compared over all
        // codes.
        EXPECT_EQ(codesDiffering(*t, kRegular, kItalic, 32, 255), std::set<int>{});
        EXPECT_EQ(codesDiffering(*t, kBold, kBoldItalic), std::set<int>{});
    }
}

TEST(WidthTablePropertiesTest, Sans1250ItalicAndBoldItalicDifferOnlyAtTheCaronLetters) {
    const auto& t = detail::kArialWidths1250;
    // At 157 the faces are 375/479/354/479, so bold and bold italic agree there and drop out of
    // the second set.
    EXPECT_EQ(codesDiffering(t, kRegular, kItalic, 32, 255), (std::set<int>{157, 190, 239}));
    EXPECT_EQ(codesDiffering(t, kBold, kBoldItalic), (std::set<int>{190, 239}));
}

TEST(WidthTablePropertiesTest, Sans1251StylesDifferOnlyAtCyrillicLettersAndTheNumeroSign) {
    const auto& t = detail::kArialWidths1251;
    // The map gives the Unicode value of each byte of charset 204; the loop below uses it to keep
    // every difference inside the Cyrillic block or at 185.
    const auto map = foliomat::GetCodePageMap(204);
    EXPECT_EQ(codesDiffering(t, kRegular, kItalic, 32, 127), std::set<int>{});
    EXPECT_EQ(codesDiffering(t, kBold, kBoldItalic, 32, 127), std::set<int>{});
    const auto italic = codesDiffering(t, kRegular, kItalic, 128, 255);
    const auto boldItalic = codesDiffering(t, kBold, kBoldItalic, 128, 255);
    // Italic differs at 67 upper codes, bold italic at 64, so some Cyrillic letters keep the same
    // width in bold and bold italic.
    EXPECT_EQ(italic.size(), 67u);
    EXPECT_EQ(boldItalic.size(), 64u);
    for (const auto* codes : {&italic, &boldItalic})
        for (int c : *codes) EXPECT_TRUE(c == 185 || (map[c] >= 0x400 && map[c] <= 0x4FF)) << c;
    // The narrowest width in any face is 190, the apostrophe at 39, and the widest is 1145, the
    // bold italic of code 185.
    EXPECT_EQ(std::min({minOf(t, kRegular), minOf(t, kBold), minOf(t, kItalic), minOf(t, kBoldItalic)}), 190);
    EXPECT_EQ(std::max({maxOf(t, kRegular), maxOf(t, kBold), maxOf(t, kItalic), maxOf(t, kBoldItalic)}), 1145);
    EXPECT_EQ(t[kRegular][39], 190);
    EXPECT_EQ(t[kItalic][39], 190);
}

TEST(WidthTablePropertiesTest, WidestSansValues) {
    struct Case {
        const StyleWidthTables* t;
        std::set<int> boldThousands;
    };
    const Case cases[] = {{&detail::kArialWidths1253, {0x85, 0x89, 0x97, 0x99, 0xAF}},
                          {&detail::kArialWidths1254, {0x85, 0x89, 0x8C, 0x97, 0x99, 0xC6}}};
    for (const Case& c : cases) {
        // The 1015 is the regular and italic at-sign (0x40), whose bold faces are 975; so in the
        // bold faces the widest width is 1000, reached only at the listed codes.
        EXPECT_EQ(maxOf(*c.t, kRegular), 1015);
        EXPECT_EQ(maxOf(*c.t, kItalic), 1015);
        for (Face f : {kBold, kBoldItalic}) {
            EXPECT_EQ(maxOf(*c.t, f), 1000);
            EXPECT_EQ(codesHolding(*c.t, f, 1000), c.boldThousands);
        }
    }
    // Only 1253 is checked for the 190 floor here.
    for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) EXPECT_GE(minOf(detail::kArialWidths1253, f), 190);
}

TEST(WidthTablePropertiesTest, WidestAndNarrowestSerifValues) {
    struct Case {
        const char* name;
        const StyleWidthTables* t;
        // Indexed by Face, so the entries must come in the order regular, bold, italic, bold
        // italic.
        std::set<int> thousands[4];  // codes holding 1000, by face
    };
    const Case cases[] = {
        {"1250", &detail::kTimesWidths1250,
         {{0x85, 0x89, 0x97}, {0x25, 0x57, 0x85, 0x89, 0x97, 0x99}, {0x89}, {0x85, 0x89, 0x97, 0x99}}},
        {"1253", &detail::kTimesWidths1253,
         {{0x85, 0x89, 0x97, 0xAF}, {0x25, 0x57, 0x85, 0x89, 0x97, 0x99, 0xAF}, {0x89, 0xAF},
          {0x85, 0x89, 0x97, 0x99, 0xAF}}},
    };
    for (const Case& c : cases)
        for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) {
            EXPECT_EQ(maxOf(*c.t, f), 1000) << c.name << " face " << f;
            EXPECT_EQ(codesHolding(*c.t, f, 1000), c.thousands[f]) << c.name << " face " << f;
        }
    // Windows-1252: 180..1000, the per mille sign the only 1000 of the italic table.
    const auto& w = detail::kTimesWidths1252;
    for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) {
        EXPECT_EQ(maxOf(w, f), 1000);
        EXPECT_GE(minOf(w, f), 180);
        EXPECT_EQ(w[f][0x89], 1000);
    }
    // The 180 of regular is the 1252 apostrophe (0x27); the other faces have wider apostrophes, so
    // only the at-least-180 bound is checked for them.
    EXPECT_EQ(minOf(w, kRegular), 180);
    // In italic, 0x8C is 944 and 0x97 is 889, which leaves 0x89 as the only 1000.
    EXPECT_EQ(codesHolding(w, kItalic, 1000), std::set<int>{0x89});
    EXPECT_EQ(codesHolding(detail::kTimesWidths1257, kItalic, 1000), std::set<int>{0x89});
    EXPECT_EQ(codesHolding(detail::kTimesWidths1254, kBold, 1000).size(), 8u);
    // Cyrillic: the only serif tables above 1000.
    const auto& cy = detail::kTimesWidths1251;
    EXPECT_EQ(maxOf(cy, kRegular), 1027);
    EXPECT_EQ(maxOf(cy, kBold), 1125);
    EXPECT_EQ(maxOf(cy, kItalic), 1042);
    EXPECT_EQ(maxOf(cy, kBoldItalic), 1125);
    // Both 0xD8 and 0xD9 hold the italic maximum; the row test gives 0xD9 as 1008/1098/1042/1125.
    EXPECT_EQ(codesHolding(cy, kItalic, 1042), (std::set<int>{0xD8, 0xD9}));
    for (const StyleWidthTables* t : {&detail::kTimesWidths1250, &detail::kTimesWidths1252, &detail::kTimesWidths1253,
                                      &detail::kTimesWidths1254, &detail::kTimesWidths1257})
        for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) EXPECT_LE(maxOf(*t, f), 1000);
}

TEST(WidthTablePropertiesTest, SerifAsciiIsSharedByTheCuttingTablesAndOneLessWhereWindows1252Rounds) {
    const auto& cy = detail::kTimesWidths1251;
    // In printable ASCII (0x20 to 0x7E), the 1250, 1253, 1254 and 1257 tables must match 1251 code
    // for code in every face.
    for (const StyleWidthTables* t : {&detail::kTimesWidths1250, &detail::kTimesWidths1253, &detail::kTimesWidths1254,
                                      &detail::kTimesWidths1257})
        for (Face f : {kRegular, kBold, kItalic, kBoldItalic})
            for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ((*t)[f][c], cy[f][c]) << f << " " << c;
    // The number of printable codes, by face, where 1252 is exactly one more than 1251.
    const size_t rounded[4] = {30, 26, 38, 35};
    for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) {
        std::set<int> oneLess;
        for (int c = 0x20; c <= 0x7E; ++c) {
            // The ampersand gives 778 - 777 = 1 and counts; the space is 250 in both and does not.
            const int diff = detail::kTimesWidths1252[f][c] - cy[f][c];
            EXPECT_TRUE(diff == 0 || diff == 1) << f << " " << c;
            if (diff == 1) oneLess.insert(c);
        }
        EXPECT_EQ(oneLess.size(), rounded[f]) << f;
        // Each character of the string is looked up by its code, so "ceil" checks c, e, i and l
        // one by one.
        for (char c : std::string("+/<=>ceil")) EXPECT_TRUE(oneLess.count(c)) << f << " " << c;
    }
}

TEST(WidthTablePropertiesTest, SerifGreekLettersShareTheirLookAlikes) {
    const auto& t = detail::kTimesWidths1253;
    // Greek capitals shaped like Latin ones: Α Β Ε Ζ Η Ι Κ Μ Ν Ο Ρ Τ Υ Χ.
    const std::pair<int, char> lookAlikes[] = {{0xC1, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xC6, 'Z'}, {0xC7, 'H'},
                                               {0xC9, 'I'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'N'}, {0xCF, 'O'},
                                               {0xD1, 'P'}, {0xD4, 'T'}, {0xD5, 'Y'}, {0xD7, 'X'}};
    for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) {
        // The cast turns the Latin letter into its code, as in 'A' giving 0x41.
        for (const auto& [greek, latin] : lookAlikes) EXPECT_EQ(t[f][greek], t[f][static_cast<int>(latin)]) << greek;
        EXPECT_EQ(t[f][0xDC], t[f][0xE1]);  // ά as α
    }
    // Code 0xFE matches 0xF9 in every face but italic, where the row test gives 697 against 706.
    for (Face f : {kRegular, kBold, kBoldItalic}) EXPECT_EQ(t[f][0xFE], t[f][0xF9]);
    EXPECT_NE(t[kItalic][0xFE], t[kItalic][0xF9]);
}

TEST(WidthTablePropertiesTest, NoTableHoldsAZero) {
    // Checking that the minimum is above 0 covers every one of the 256 codes in each of the twelve
    // tables and four faces.
    for (const StyleWidthTables* t :
         {&detail::kArialWidths1250, &detail::kArialWidths1251, &detail::kArialWidths1252, &detail::kArialWidths1253,
          &detail::kArialWidths1254, &detail::kArialWidths1257, &detail::kTimesWidths1250, &detail::kTimesWidths1251,
          &detail::kTimesWidths1252, &detail::kTimesWidths1253, &detail::kTimesWidths1254, &detail::kTimesWidths1257})
        for (Face f : {kRegular, kBold, kItalic, kBoldItalic}) EXPECT_GT(minOf(*t, f), 0);
}

}  // namespace
