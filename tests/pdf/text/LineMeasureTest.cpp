// The sums of a line taken in one walk: widths, blanks and escaped bytes, each in its own field
// of the packed table, up to the longest line.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pdf/core/TextTools.h"
#include "pdf/text/LineMeasure.h"

namespace {

using foliomat::LineMeasure;
using foliomat::LineSums;

TEST(LineMeasure, SumsStayApartAtTheirLimits) {
    struct Case {
        const char* name;
        int16_t width;  // of every code
        std::string text;
        int64_t widths;
        int32_t blanks, escapes;
    } cases[] = {
        {"widest", 32767, std::string(32767, 'x'), int64_t{32767} * 32767, 0, 0},
        {"most negative", -32768, std::string(32767, 'x'), int64_t{-32768} * 32767, 0, 0},
        {"blanks", 32767, std::string(32767, ' '), int64_t{32767} * 32767, 32767, 0},
        {"escapes", -32768, std::string(32767, ')'), int64_t{-32768} * 32767, 0, 32767},
        {"empty", 500, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::array<int16_t, 256> widths;
        widths.fill(c.width);
        const LineSums sums = LineMeasure(widths).sum(c.text);
        EXPECT_EQ(sums.widths, c.widths) << c.name;
        EXPECT_EQ(sums.blanks, c.blanks) << c.name;
        EXPECT_EQ(sums.escapes, c.escapes) << c.name;
    }
}

TEST(LineMeasure, EachByteCountsWithItsOwnWidth) {
    std::array<int16_t, 256> widths;
    for (int code = 0; code < 256; ++code) widths[static_cast<size_t>(code)] = static_cast<int16_t>(code * 250 - 32000);
    const LineMeasure measure(widths);
    // Lengths around the four bytes summed a step, every byte value in turn.
    for (size_t length : {0, 1, 2, 3, 4, 5, 7, 255, 256, 257, 1023}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>((i * 37 + 11) % 256);
        int64_t total = 0;
        int32_t blanks = 0, escapes = 0;
        for (char c : text) {
            total += widths[static_cast<unsigned char>(c)];
            blanks += c == ' ';
            escapes += foliomat::LiteralEscape(static_cast<unsigned char>(c)) != 0;
        }
        const LineSums sums = measure.sum(text);
        EXPECT_EQ(sums.widths, total) << length;
        EXPECT_EQ(sums.blanks, blanks) << length;
        EXPECT_EQ(sums.escapes, escapes) << length;
    }
}

}  // namespace
