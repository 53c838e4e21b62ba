// The code-page maps: the Unicode code point of every code of the six Windows code pages.
#include "pdf/text/CodePageMap.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/CodePage.h"

namespace {

using foliomat::GetCodePageMap;

struct CodePageCase {
    int32_t charset;
    int codePage;
    std::set<int> undefined;  // codes 128..255 the code page leaves undefined
};

const std::vector<CodePageCase> kCodePages = {
    {238, 1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
    {204, 1251, {0x98}},
    {0, 1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    {161, 1253, {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF}},
    {162, 1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
    {186, 1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5}},
};

TEST(CodePageMapTest, LowerHalfIsTheCodeItselfControlCodesIncluded) {
    for (const auto& cp : kCodePages) {
        const auto map = GetCodePageMap(cp.charset);
        for (int code = 0; code < 128; ++code) ASSERT_EQ(map[code], code) << cp.codePage << " code " << code;
    }
}

TEST(CodePageMapTest, ExactlyTheListedCodesAreUndefined) {
    for (const auto& cp : kCodePages) {
        const auto map = GetCodePageMap(cp.charset);
        for (int code = 128; code < 256; ++code) {
            if (cp.undefined.count(code))
                EXPECT_EQ(map[code], -1) << cp.codePage << " code " << code;
            else
                EXPECT_GT(map[code], 0) << cp.codePage << " code " << code;
        }
    }
}

TEST(CodePageMapTest, TellingRows) {
    struct Row {
        int code;
        int32_t cp1250, cp1251, cp1252, cp1253, cp1254, cp1257;
    };
    const Row rows[] = {
        {0x99, 8482, 8482, 8482, 8482, 8482, 8482},
        {0xA0, 160, 160, 160, 160, 160, 160},
        {0x80, 8364, 1026, 8364, 8364, 8364, 8364},
        {0x88, -1, 8364, 710, -1, 710, -1},
        {0xC0, 340, 1040, 192, 912, 192, 260},
        {0xFF, 729, 1103, 255, -1, 255, 729},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetCodePageMap(238)[r.code], r.cp1250) << r.code;
        EXPECT_EQ(GetCodePageMap(204)[r.code], r.cp1251) << r.code;
        EXPECT_EQ(GetCodePageMap(0)[r.code], r.cp1252) << r.code;
        EXPECT_EQ(GetCodePageMap(161)[r.code], r.cp1253) << r.code;
        EXPECT_EQ(GetCodePageMap(162)[r.code], r.cp1254) << r.code;
        EXPECT_EQ(GetCodePageMap(186)[r.code], r.cp1257) << r.code;
    }
}

TEST(CodePageMapTest, AnyOtherCharsetGivesTheWesternMap) {
    const auto western = GetCodePageMap(0);
    for (int32_t charset : {1, 2, 177, 255, 1252, -1, -238, 2147483647})
        EXPECT_EQ(GetCodePageMap(charset), western) << charset;
}

TEST(CodePageMapTest, NoCodePointAboveTheTradeMarkSign) {
    // The TrueType reader sizes its glyph map by this: U+2122 is the highest code point asked for.
    int32_t highest = 0;
    for (const auto& cp : kCodePages)
        for (int32_t u : GetCodePageMap(cp.charset)) highest = std::max(highest, u);
    EXPECT_EQ(highest, 8482);
}

TEST(CodePageMapTest, AgreesWithThePlatformConversionAtEveryDefinedCode) {
    // The platform's conversion tables were written apart from these; both follow the
    // published mapping files, so they must agree wherever a code is defined.
    for (const auto& cp : kCodePages) {
        const auto map = GetCodePageMap(cp.charset);
        for (int code = 128; code < 256; ++code) {
            if (map[code] < 0) continue;
            const char32_t expected = platform::toUnicode(static_cast<unsigned char>(code), cp.codePage);
            EXPECT_EQ(static_cast<char32_t>(map[code]), expected)
                << cp.codePage << " code " << code;
        }
    }
}

}  // namespace
