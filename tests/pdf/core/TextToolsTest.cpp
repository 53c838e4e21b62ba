/*
 * Checks the PDF text helpers one call at a time with literal inputs: string escaping, replacement
 * with a start and a count, splitting, reading integers in either byte order, hex decoding and
 * encoding, and name escaping. Error cases run inside errorOf and compare the error number it
 * returns. No state is shared between tests.
 */
#include "pdf/core/TextTools.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include "platform/RuntimeError.h"

using namespace foliomat;

using testsupport::errorOf;


TEST(EscapeString, FiveEscapesInOrder) {
    EXPECT_EQ(EscapeString("\\(b)"), "\\\\\\(b\\)");
    EXPECT_EQ(EscapeString("a\r\nb"), "a\\r\\nb");
    // Tab, other control bytes and bytes above 127 pass through unchanged. The explicit length
    // keeps the three bytes as they are.
    EXPECT_EQ(EscapeString(std::string("\x01\xff\t", 3)), std::string("\x01\xff\t", 3));
    EXPECT_EQ(EscapeString(""), "");
}

TEST(EscapeString, EveryOtherByteStaysAsItIsAndAppendAddsToTheEnd) {
    std::string all;
    std::string expected;
    // Applies the same five rules to every byte value, so a change to any other byte shows up as a
    // mismatch.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        all += c;
        if (c == '\\' || c == '(' || c == ')')
            expected += {'\\', c};
        else if (c == '\r')
            expected += "\\r";
        else if (c == '\n')
            expected += "\\n";
        else
            expected += c;
    }
    EXPECT_EQ(EscapeString(all + all), expected + expected);
    std::string line = "x(";
    // Only the appended text is escaped: the "(" already in line stays bare, and the NUL in the
    // three-byte argument is kept.
    AppendEscaped(line, std::string("a\0)", 3));
    AppendEscaped(line, ")\n");
    EXPECT_EQ(line, std::string("x(a\0\\)\\)\\n", 10));
}

TEST(ReplaceText, StartAndCount) {
    EXPECT_EQ(ReplaceText("1,5 2,25", ",", "."), "1.5 2.25");
    EXPECT_EQ(ReplaceText("1,5 2,25", ",", ".", 3), "1,5 2.25");
    // Start 1 still replaces the first character, so positions count from 1. Count 1 stops after
    // one replacement.
    EXPECT_EQ(ReplaceText("aaaa", "a", "bb", 1, 1), "bbaaa");
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceText("abc", "x", "y"), "abc");
    // Matches do not overlap: after "aa" at the front is replaced, one "a" is left.
    EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceText("abc", "b", "", 0), "ac");
}

TEST(SplitText, PiecesBetweenSeparators) {
    EXPECT_EQ(SplitText("a||b|", "|"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(SplitText("abc", "|"), (std::vector<std::string>{"abc"}));
    // Empty input gives one empty piece, not an empty vector.
    EXPECT_EQ(SplitText("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitText("|x", "|"), (std::vector<std::string>{"", "x"}));
}

TEST(ReadInt, BigAndLittleEndian) {
    // FE FF read big-endian is 0xFFFE. True reads it unsigned as 65534, and false reads it signed
    // as -2.
    EXPECT_EQ(ReadIntBE("\xFF\xFE", 0, 2, true), 65534);
    EXPECT_EQ(ReadIntBE("\xFF\xFE", 0, 2, false), -2);
    EXPECT_EQ(ReadIntBE("\xFF\xFF\xFF\xFF", 0, 4, false), -1);
    // Unsigned 0xFFFFFFFF is reported as error 6 rather than returned.
    EXPECT_EQ(errorOf([] { ReadIntBE("\xFF\xFF\xFF\xFF", 0, 4, true); }), 6);
    // Little-endian 01 02 03 04 is 0x04030201, which is 67305985.
    EXPECT_EQ(ReadIntLE(std::string("\x01\x02\x03\x04", 4), 0, 4), 67305985);
    EXPECT_EQ(ReadIntLE(std::string("\x00\x01\x02", 3), 1, 2), 0x0201);
    // Length 3 on two bytes from offset 0 gives 0. A window from offset 1, or a negative offset,
    // reports error 9.
    EXPECT_EQ(ReadIntBE("ab", 0, 3, true), 0);
    EXPECT_EQ(errorOf([] { ReadIntBE("ab", 1, 2, true); }), 9);
    EXPECT_EQ(errorOf([] { ReadIntLE("ab", -1, 2); }), 9);
}

TEST(HexText, DecodeAndEncode) {
    EXPECT_EQ(DecodeHexText("00ff7F"), std::string("\x00\xff\x7f", 3));
    EXPECT_EQ(EncodeAsciiHex(std::string("\x0a\xff", 2)), "0AFF");
    EXPECT_EQ(EncodeAsciiHex(""), "");
}

// Delimiters, space, '#', '/', '%' and bytes outside '!'..'~' become '#' and two uppercase hex
// digits.
TEST(EncodeName, EscapesDelimitersBlanksHashAndBytesOutsidePrintable) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Helvetica-Bold", "Helvetica-Bold"},
        {"Font<>[]{}", "Font#3C#3E#5B#5D#7B#7D"},
        {"A B", "A#20B"},
        {"a/b%c#d(e)", "a#2Fb#25c#23d#28e#29"},
        {std::string("\x00\x7f\x80\xff", 4), "#00#7F#80#FF"},
        {"!~", "!~"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeName(c.in), c.out) << c.in;
}
