/*
 * Checks the report amount formats by tables of inputs and expected texts: a 12-wide right-aligned
 * amount with a point, a 15-wide one grouped by thousands with a trailing sign, whole cents that
 * round as the first does, and right alignment of a padded text. Amounts too large or not finite
 * raise a RuntimeError with kOverflow.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/RuntimeError.h"
#include "reports/common/AmountFormat.h"
#include "tests/support/TestSupport.h"

using testsupport::errorOf;

namespace {

struct Case {
    double value;
    const char* expected;
};

TEST(AmountFormat, FormattaimportoTable) {
    const Case cases[] = {
        {0, "        0.00"},
        {0.01, "        0.01"},
        {7.05, "        7.05"},
        {12.3, "       12.30"},
        {100, "      100.00"},
        {1234.5, "     1234.50"},
        {-5.25, "       -5.25"},
        {-0.5, "       -0.50"},
        {0.125, "        0.12"},  // 0.499 is added: an exact half hundredth rounds down
        {0.1251, "        0.13"},
        {5.994, "        5.99"},
        {7.996, "        8.00"},  // the hundredths carry into the whole part
        {-7.996, "       -8.00"},
        {12.999999999999998, "       13.00"},
        {999999999.99, "999999999.99"},
        {1e10, "10000000000.00"},  // longer than 12: no blanks
        {-0.001, "       -0.00"},  // negative below a cent keeps its sign
    };
    for (const Case& c : cases) EXPECT_EQ(reports::formattaimporto(c.value), c.expected) << c.value;
}

// The width is 15: digits grouped by dots, a comma before the cents, then one sign character,
// blank for positives and '-' for negatives, whose digits carry no minus.
TEST(AmountFormat, FormattaimportomigliaiaTable) {
    const Case cases[] = {
        {1234.5, "      1.234,50 "},
        {-0.07, "          0,07-"},
        {1234567.891, "  1.234.567,89 "},
        {999999999.99, "999.999.999,99 "},
        {0, "               "},
        {0.001, "          0,00 "},  // only an exact 0 is blank
        {-1234.5, "      1.234,50-"},
        {12.996, "         13,00 "},
        {7, "          7,00 "},
        {42, "         42,00 "},
        {123, "        123,00 "},
        {12345, "     12.345,00 "},
        {123456, "    123.456,00 "},
        {12345678, " 12.345.678,00 "},
        {1e10, "          10000000000,00 "},  // ten digits or more: not grouped
    };
    for (const Case& c : cases) EXPECT_EQ(reports::formattaimportomigliaia(c.value), c.expected) << c.value;
}

TEST(AmountFormat, CentsFollowTheSameRoundingAndSumExactly) {
    // 1234.565 is 123456 cents, the half going down as in formattaimporto, while -7.996 rounds
    // away from zero to -800.
    EXPECT_EQ(reports::toCents(1234.565), 123456);
    EXPECT_EQ(reports::toCents(1234.566), 123457);
    EXPECT_EQ(reports::toCents(-7.996), -800);
    EXPECT_EQ(reports::toCents(0), 0);
    // A thousand times 0.1 in doubles lands below 100; in cents it is exact.
    int64_t cents = 0;
    double sum = 0;
    for (int i = 0; i < 1000; ++i) {
        cents += reports::toCents(0.1);
        sum += 0.1;
    }
    EXPECT_NE(sum, 100.0);
    // splitCents turns the cent count back into an amount, so 100000 cents print as 100.00.
    EXPECT_EQ(reports::formattaimporto(reports::splitCents(cents)), "      100.00");
    EXPECT_EQ(reports::formattaimporto(reports::splitCents(-5)), "       -0.05");
    EXPECT_EQ(reports::formattaimporto(reports::splitCents(0)), "        0.00");
}

TEST(AmountFormat, AmountsBeyondTheFormatsOverflow) {
    EXPECT_EQ(errorOf([] { reports::formattaimporto(1e16); }), platform::kOverflow);
    EXPECT_EQ(errorOf([] { reports::formattaimporto(std::numeric_limits<double>::infinity()); }), platform::kOverflow);
    EXPECT_EQ(errorOf([] { reports::toCents(std::numeric_limits<double>::quiet_NaN()); }), platform::kOverflow);
    // 1e15 still prints, in 19 characters; 1e16 raises.
    EXPECT_EQ(reports::formattaimporto(1e15), "1000000000000000.00");
}

// Blanks at both ends are dropped and the rest is padded on the left to the width; blanks inside,
// as in "1 2", stay.
TEST(AmountFormat, AllineadestraTable) {
    struct AlignCase {
        const char* text;
        int width;
        const char* expected;
    };
    const AlignCase cases[] = {
        {"12    ", 6, "    12"},
        {"  1234", 6, "  1234"},
        {"  12  ", 6, "    12"},
        {"      ", 6, "      "},
        {"ABCDEF", 6, "ABCDEF"},
        {"1 2   ", 6, "   1 2"},
        {"  45.00 ", 12, "       45.00"},
        {"1234567890123", 12, "1234567890123"},  // longer than the width: trimmed, no blanks
        {"12   ", 5, "   12"},
    };
    for (const AlignCase& c : cases) EXPECT_EQ(reports::allineadestra(c.text, c.width), c.expected) << c.text;
}

}  // namespace
