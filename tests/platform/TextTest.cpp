/*
 * Checks the text helpers that cut substrings, pad a text to a width, trim blanks and change the
 * case of single-byte text.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace platform;

// mid counts from 1: mid("ABCDEF", 2, 3) starts at the second character and gives "BCD". A start
// of 0 behaves like 1, a start past the end gives an empty text, and a count that runs past the
// end, or is negative, gives the rest of the text.
TEST(Cuts, ClampInsteadOfFailing) {
    EXPECT_EQ(mid("ABCDEF", 2, 3), "BCD");
    EXPECT_EQ(mid("ABCDEF", 5, 10), "EF");
    EXPECT_EQ(mid("ABCDEF", 7, 1), "");
    EXPECT_EQ(mid("ABCDEF", 100), "");
    EXPECT_EQ(mid("ABCDEF", 3), "CDEF");
    EXPECT_EQ(mid("ABCDEF", 0, 2), "AB");
    EXPECT_EQ(mid("ABC", 2, -1), "BC");
    EXPECT_EQ(left("ABC", 5), "ABC");
    EXPECT_EQ(left("ABC", 0), "");
    EXPECT_EQ(right("ABC", 2), "BC");
    EXPECT_EQ(right("ABC", 9), "ABC");
}

// fitRight pads on the left and fitLeft on the right; both cut a longer text down to its first
// characters.
TEST(Fits, RightAndLeft) {
    EXPECT_EQ(fitRight("12", 5), "   12");
    EXPECT_EQ(fitRight("123456", 4), "1234");  // a longer text keeps its first characters
    EXPECT_EQ(fitLeft("12", 5), "12   ");
    EXPECT_EQ(fitLeft("123456", 4), "1234");
    EXPECT_EQ(fitRight("", 3), "   ");
}

// Only spaces count as blanks, so the tabs stay.
TEST(Trim, BlanksOnly) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");
    EXPECT_EQ(trimLeft("  x "), "x ");
    EXPECT_EQ(trimRight("  x "), "  x");
    EXPECT_EQ(trim("   "), "");
}

// Bytes above 0x7F change case too: 0xff turns into 0x9f and 0x9a into 0x8a, while 0xd7 stays as
// it is.
TEST(Case, Windows1252Letters) {
    EXPECT_EQ(upperCase("abc xyz 123"), "ABC XYZ 123");
    EXPECT_EQ(upperCase("perch\xe8 citt\xe0"), "PERCH\xc8 CITT\xc0");
    EXPECT_EQ(upperCase("\xf7\xff\x9a"), "\xf7\x9f\x8a");  // division sign stays
    EXPECT_EQ(lowerCase("ABC \xc8\xd7"), "abc \xe8\xd7");
}
