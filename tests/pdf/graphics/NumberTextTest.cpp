// Whole numbers from the texts that callers pass for them.
#include <gtest/gtest.h>

#include "pdf/graphics/NumberText.h"
#include "tests/support/TestSupport.h"

TEST(ConvertToWholeNumber, NumbersRoundHalvesToEven) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and .5 gives 0. Exponents are
    // read, so 1E-1 is 0.1 and rounds to 0. Spaces and a leading + are allowed.
    const Case cases[] = {{"3", 3},      {" 12 ", 12}, {"+7", 7},   {"-4", -4},
                          {"2.5", 2},    {"3.5", 4},   {"0.49", 0}, {".5", 0},
                          {"1e3", 1000}, {"1E-1", 0},  {"007", 7},  {"2147483647", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(foliomat::ConvertToWholeNumber(c.text), c.expected) << c.text;
}

TEST(ConvertToWholeNumber, OtherTextsAreErrors) {
    struct Case {
        const char* text;
        int error;
    };
    // Error 13 is for text that is not a number, including empty or blank text; error 6 is for
    // values past 2147483647, such as 2147483648 or 1e40.
    const Case cases[] = {{"", 13},  {"  ", 13}, {"abc", 13},   {"3a", 13},        {"1e", 13},
                          {"-", 13}, {".", 13},  {"1.2.3", 13}, {"2147483648", 6}, {"1e40", 6}};
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::errorOf([&] { foliomat::ConvertToWholeNumber(c.text); }), c.error) << c.text;
}
