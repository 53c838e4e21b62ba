/*
 * Tests the number formatter against hand-worked cases, against a long-double reference written
 * here, and against printf-based oracles on edge and random floats, then tests the colour and
 * boolean helpers. Going by the reference and the examples, a number is first rounded half away
 * from zero at the given decimals, then cut to seven significant digits, with no exponent and no
 * "-0". Each random test uses a fixed seed, so any failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "pdf/core/NumberFormat.h"
#include "platform/RuntimeError.h"
#include "tests/support/NumberFormatOracle.h"

using namespace foliomat;

namespace {

// Reference written for the test only: rounds with long double arithmetic, then writes the
// exact decimal expansion of the float and cuts it to seven significant digits by hand.
std::string referenceFormat(float value, int precision) {
    // Rounds the magnitude at the precision in long double, then back to float: -1.23456 at 3
    // gives 1234.56 + 0.5, floor 1235, 1.235, then -1.235.
    long double f = std::pow(10.0L, precision);
    long double v = value;
    long double t = (v >= 0 ? v : -v) * f + 0.5L;
    auto r = static_cast<float>(std::floor(t) / f);
    if (v < 0) r = -r;
    // Both -0 and values that round to zero give "0", so the reference never yields "-0".
    if (r == 0.0f) return "0";
    char exact[128];
    // Prints the float's binary value to 60 decimals, so the seven-digit cut is made on its
    // expanded digits and not on a shortest form.
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(static_cast<double>(r)));
    std::string s = exact;  // "ddd.ddd..."
    size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1);
    // r is nonzero here, so a nonzero digit exists.
    size_t first = digits.find_first_not_of('0');
    int pointPos = static_cast<int>(point);  // digits before the point
    // Round at the 7th significant digit, halves away from zero.
    std::string sig = digits.substr(first, 7);
    // Only the eighth significant digit decides, so an exact tie such as 1234567.5 at 1 rounds up
    // to 1234568.
    bool roundUp = first + 7 < digits.size() && digits[first + 7] >= '5';
    // For 0.00001 at 5 the expansion is 0.00000999999997..., so lead is -5; the nines carry and
    // make it -4, giving 0.00001.
    int lead = pointPos - static_cast<int>(first);  // position of the point relative to sig
    if (roundUp) {
        // Carries through trailing nines; if all seven are nines the digits become 1000000 and the
        // point moves one place right.
        int k = 6;
        while (k >= 0 && sig[static_cast<size_t>(k)] == '9') sig[static_cast<size_t>(k--)] = '0';
        if (k < 0) {
            sig = "1" + sig.substr(0, 6);
            ++lead;
        } else {
            ++sig[static_cast<size_t>(k)];
        }
    }
    std::string out;
    if (lead <= 0)
        out = "0." + std::string(static_cast<size_t>(-lead), '0') + sig;
    else if (lead >= 7)
        out = sig + std::string(static_cast<size_t>(lead - 7), '0');
    else
        out = sig.substr(0, static_cast<size_t>(lead)) + "." + sig.substr(static_cast<size_t>(lead));
    // Trailing zeros are cut only after a point, so 100 and 16777220 keep theirs: 16777216 has
    // lead 8, its digits 1677721 round up to 1677722, and one zero pads the end.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return (value < 0 ? "-" : "") + out;
}

}  // namespace

// Each case is checked against both the formatter and the reference, so a wrong expected text also
// shows as a disagreement with the reference.
TEST(FormatNumber, WorkedExamples) {
    struct Case {
        float value;
        int precision;
        const char* text;
    } cases[] = {
        {12.5f, 3, "12.5"},
        {0.12345f, 3, "0.123"},
        {-0.0004f, 3, "0"},
        {1234.5678f, 3, "1234.568"},
        {12345.678f, 3, "12345.68"},
        {100.0f, 3, "100"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.0f, 3, "0"},
        {-1.23456f, 3, "-1.235"},
        {2.0005f, 3, "2"},
        {595.2756f, 3, "595.276"},
        {0.000001f, 6, "0.000001"},
        {0.00001f, 5, "0.00001"},
        {16777216.0f, 3, "16777220"},
        {0.0005f, 3, "0.001"},
        {1.0005f, 3, "1"},
        {-0.0f, 3, "0"},
        {842.0f, 3, "842"},
        {813.654f, 3, "813.654"},
        {28.346457f, 3, "28.346"},
        {1e9f, 0, "1000000000"},
        {0.5f, 0, "1"},
        {-0.4f, 0, "0"},
        // An exact tie at the seventh significant digit rounds away from zero.
        {-286352.25f, 3, "-286352.3"},
        {1234567.5f, 1, "1234568"},
        {2345678.5f, 1, "2345679"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.precision), c.text) << c.value << " at " << c.precision;
        EXPECT_EQ(referenceFormat(c.value, c.precision), c.text) << "reference disagrees: " << c.value;
    }
}

// Odd i draw from -2000 to 2000, even i from 10^-6 to 10^8 with every fourth one negative, and the
// precision cycles from 0 to 6.
TEST(FormatNumber, AgreesWithIndependentReferenceOnRandomValues) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> small(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> exponent(-6.0f, 8.0f);
    for (int i = 0; i < 20000; ++i) {
        float v = i % 2 ? small(gen) : std::pow(10.0f, exponent(gen)) * (i % 4 == 0 ? -1.0f : 1.0f);
        int p = i % 7;
        ASSERT_EQ(FormatNumber(v, p), referenceFormat(v, p)) << "value " << v << " precision " << p;
    }
}

// The formatter against the printf-based one on the floats near every boundary (the release
// build's bench/number_format_check runs millions more of both kinds).
TEST(FormatNumber, SameBytesAsPrintfOnEdgeFloats) {
    size_t checked = 0;
    // Each edge float is compared alone at seven digits and at every precision from 0 to 6, and
    // failures are printed in hex float so the exact bits show.
    testsupport::forEachEdgeFloat(16, 40, 7, [&](float v) {
        ASSERT_EQ(FormatSevenDigits(v), testsupport::sevenDigitsByPrintf(v)) << std::hexfloat << v;
        for (int p = 0; p <= 6; ++p)
            ASSERT_EQ(FormatNumber(v, p), testsupport::formatNumberByPrintf(v, p)) << std::hexfloat << v << " at " << p;
        ++checked;
    });
    // Guards against an edge generator that yields so few floats that this test checks little.
    EXPECT_GT(checked, 40000u);
}

TEST(FormatNumber, SameBytesAsPrintfOnRandomFloats) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 150000; ++i) {
        const float v = testsupport::randomFloat(random, i);
        const int p = i % 7;
        ASSERT_EQ(FormatSevenDigits(v), testsupport::sevenDigitsByPrintf(v)) << std::hexfloat << v;
        ASSERT_EQ(FormatNumber(v, p), testsupport::formatNumberByPrintf(v, p)) << std::hexfloat << v << " at " << p;
    }
}

TEST(FormatNumber, NeverExponentNorMinusZero) {
    // Tiny values, huge values and a value of nine digits cover where an exponent form or "-0"
    // could appear.
    for (float v : {1e-7f, -1e-7f, 3e12f, -4e-4f, 123456789.0f}) {
        for (int p = 0; p <= 6; ++p) {
            std::string s = FormatNumber(v, p);
            EXPECT_EQ(s.find_first_of("eE"), std::string::npos) << s;
            EXPECT_NE(s, "-0") << v;
        }
    }
}

TEST(ColorFormatting, BytesAndHexColors) {
    EXPECT_EQ(FormatColorByte(0, 3), "0");
    EXPECT_EQ(FormatColorByte(255, 3), "1");
    // A byte is written as byte/255 at three decimals: 128/255 is 0.50196..., written 0.502.
    EXPECT_EQ(FormatColorByte(128, 3), "0.502");
    EXPECT_EQ(ConvertHexColor("#FF8000", 3), "1 0.502 0");
    // The three digits are read as 000FFF: red 00, green 0F (15/255 = 0.0588, written 0.059) and
    // blue FF.
    EXPECT_EQ(ConvertHexColor("#fff", 3), "0 0.059 1");       // three digits are 000FFF
    EXPECT_EQ(ConvertHexColor("#FF8000AA", 3), "1 0.502 0");  // at most six digits
    // A bad hex digit must raise RuntimeError with number 13; FAIL fails the test if no exception
    // comes.
    try {
        ConvertHexColor("#GG0000", 3);
        FAIL();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(FormatBoolean(true), "true");
    EXPECT_EQ(FormatBoolean(false), "false");
}
