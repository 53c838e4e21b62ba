#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using namespace platform;

namespace {
// glibc's converter as the independent oracle. Returns false when it rejects the byte.
bool iconvByte(int codePage, unsigned char byte, std::string& utf8) {
    std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return false;
    utf8.assign(out, static_cast<size_t>(outp - out));
    return true;
}
}  // namespace

class CodePageTest : public ::testing::TestWithParam<int> {};

TEST_P(CodePageTest, EveryByteAgreesWithIconv) {
    const int cp = GetParam();
    int undefinedBytes = 0;
    for (int b = 0; b < 256; ++b) {
        std::string expected;
        std::string ours = toUtf8(std::string(1, static_cast<char>(b)), cp);
        const bool defined = iconvByte(cp, static_cast<unsigned char>(b), expected);
        EXPECT_EQ(isDefined(static_cast<unsigned char>(b), cp), defined) << "code page " << cp << " byte " << b;
        if (defined) {
            EXPECT_EQ(ours, expected) << "code page " << cp << " byte " << b;
        } else {
            // Bytes the code page leaves undefined pass through as the C1 control of that value.
            ++undefinedBytes;
            EXPECT_EQ(toUnicode(static_cast<unsigned char>(b), cp), static_cast<char32_t>(b));
        }
        // Every byte survives the round trip through UTF-8.
        EXPECT_EQ(fromUtf8(ours, cp), std::string(1, static_cast<char>(b))) << cp << " byte " << b;
    }
    EXPECT_LT(undefinedBytes, 20);
}

// U+0080..U+009F come back as the byte of the same value only where the code page leaves
// that byte undefined (the C1 control passed through); where the byte is another character
// (0x80 is the euro sign in 1252) the control point has no byte and becomes the substitute.
TEST_P(CodePageTest, C1ControlPointsTakeOnlyUndefinedBytes) {
    const int cp = GetParam();
    for (char32_t u = 0x80; u <= 0x9F; ++u) {
        const auto byte = static_cast<unsigned char>(u);
        std::string ignored;
        const char expected = iconvByte(cp, byte, ignored) ? '?' : static_cast<char>(byte);
        const std::string utf8{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
        EXPECT_EQ(fromUnicode(u, cp), expected) << "code page " << cp << " U+00" << std::hex << static_cast<int>(u);
        EXPECT_EQ(fromUtf8(utf8, cp), std::string(1, expected))
            << "code page " << cp << " U+00" << std::hex << static_cast<int>(u);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsCodePages, CodePageTest, ::testing::Values(1250, 1251, 1252, 1253, 1254, 1257));

TEST(CodePage, UnmappableAndMalformedBecomeSubstitute) {
    EXPECT_EQ(fromUtf8("\xe2\x82\xac", 1252), "\x80");   // euro sign
    EXPECT_EQ(fromUtf8("\xd0\x96", 1252), "?");          // Cyrillic Zhe is not in 1252
    EXPECT_EQ(fromUtf8("\xd0\x96", 1251), "\xc6");
    EXPECT_EQ(fromUtf8("a\xffz", 1252), "a?z");
    EXPECT_EQ(fromUtf8("a\xc3", 1252), "a?");            // truncated sequence
    EXPECT_EQ(toUtf8("caff\xe8", 1252), "caff\xc3\xa8");
}

TEST(CodePage, CharsetNumbers) {
    EXPECT_EQ(codePageOfCharset(0), 1252);
    EXPECT_EQ(codePageOfCharset(161), 1253);
    EXPECT_EQ(codePageOfCharset(162), 1254);
    EXPECT_EQ(codePageOfCharset(186), 1257);
    EXPECT_EQ(codePageOfCharset(204), 1251);
    EXPECT_EQ(codePageOfCharset(238), 1250);
    EXPECT_EQ(codePageOfCharset(77), 1252);
}
