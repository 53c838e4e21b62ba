#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/RuntimeError.h"

using namespace platform;

TEST(Val, LeadingNumberParse) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"  12  ", 12},
        {"1 2 3", 123},          // blanks inside are skipped
        {"\t-4\n.5", -4.5},     // tabs and line feeds too
        {"12.50EUR", 12.5},
        {"0000001234.56", 1234.56},
        {"-.25", -0.25},
        {"+7", 7},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1D2", 100},
        {"2E", 2},              // an exponent mark without digits ends the number
        {"2E+", 2},
        {"3e-1x", 0.3},
        {"-", 0},
        {".", 0},
        {"1,5", 1},             // the comma is no decimal separator
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << "'" << c.text << "'";
}

TEST(IsNumber, TheWholeTextIsOneNumberAsValReadsIt) {
    const struct {
        std::string_view text;
        bool number;
    } cases[] = {
        {"    12", true}, {"1 2", true}, {" -1.5E3", true}, {"+7", true}, {"1.", true}, {"3e-1", true},
        {"  AB12", false}, {"12AB", false}, {"1.2.3", false}, {"2E", false}, {"2E+", false}, {"1,5", false},
        {"", false},      {"      ", false}, {"-", false},   {".", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST(Str, LeadingBlankForNonNegative) {
    EXPECT_EQ(str(62), " 62");
    EXPECT_EQ(str(0), " 0");
    EXPECT_EQ(str(-3), "-3");
    EXPECT_EQ(str(int64_t{2147483647}), " 2147483647");
    EXPECT_EQ(str(1.5), " 1.5");
    EXPECT_EQ(str(-0.5), "-.5");
}

TEST(NumberText, RunTimeForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},       {1, "1"},          {-1, "-1"},       {0.5, ".5"},         {-0.25, "-.25"},
        {1234.56, "1234.56"}, {100, "100"}, {0.0001, ".0001"}, {0.00001, "1E-05"}, {1e15, "1E+15"},
        {999999999999999.0, "999999999999999"}, {0.1 + 0.2, ".3"}, {1.0 / 3.0, ".333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(RoundHalfEven, HalvesGoToEven) {
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_EQ(toInt32(-2147483648.0), INT32_MIN);
}

TEST(RoundHalfEven, OverflowIsError6) {
    try {
        toInt16(32767.5);  // rounds to 32768
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_THROW(toInt32(3e9), RuntimeError);
}

TEST(Hex, UpperCaseNoLeadingZeros) {
    EXPECT_EQ(hex(0), "0");
    EXPECT_EQ(hex(255), "FF");
    EXPECT_EQ(hex(16777215), "FFFFFF");
    EXPECT_EQ(hex(0x0ABC), "ABC");
}

// A process locale whose decimal separator is a comma (Italian, as on the package's machines)
// changes neither how "." is read nor how numbers are written. The setup script generates that
// locale, so a machine without it is one the setup script has not prepared: a failure.
TEST(Val, IndependentOfTheProcessLocale) {
    struct Restore {
        std::string saved = setlocale(LC_NUMERIC, nullptr);
        ~Restore() { setlocale(LC_NUMERIC, saved.c_str()); }
    } restore;
    ASSERT_NE(setlocale(LC_NUMERIC, "it_IT.UTF-8"), nullptr)
        << "the locale it_IT.UTF-8 is missing: scripts/install-deps.sh generates it";
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    EXPECT_DOUBLE_EQ(val("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(val(" -1 234.75"), -1234.75);
    EXPECT_EQ(numberText(1.5), "1.5");
    EXPECT_EQ(numberText(-0.0625), "-.0625");
    EXPECT_EQ(numberText(1.25e20), "1.25E+20");
}

TEST(Val, OverflowAndUnderflow) {
    EXPECT_THROW(val("1e400"), RuntimeError);
    EXPECT_DOUBLE_EQ(val("1e-400"), 0.0);
}
