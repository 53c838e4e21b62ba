// The code-page maps: the Unicode code point of every code of the six Windows code pages.
#include "pdf/text/CodePageMap.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>
#include <vector>

namespace {

using foliomat::GetCodePageMap;

// The code point glibc's iconv gives a byte of a Windows code page, -1 when it rejects it.
int32_t iconvCodePoint(int codePage, unsigned char byte) {
    const std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-32LE", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 4) return -1;
    return static_cast<int32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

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

TEST(CodePageMapTest, AgreesWithIconvAtEveryCode) {
    // glibc's converter is the independent source: where it converts a code the map holds
    // the same code point, and where it rejects one the map has -1.
    for (const auto& cp : kCodePages) {
        const auto map = GetCodePageMap(cp.charset);
        for (int code = 128; code < 256; ++code) {
            const int32_t expected = iconvCodePoint(cp.codePage, static_cast<unsigned char>(code));
            EXPECT_EQ(map[code], expected) << cp.codePage << " code " << code;
        }
    }
}

}  // namespace
