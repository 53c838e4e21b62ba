// The symbol characters, elements and modules of each symbology, before anything is drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/graphics/BarcodeEncoding.h"
#include "pdf/graphics/BarcodeTables.h"

using namespace foliomat;

namespace {

using Values = std::vector<int>;

TEST(Code128, StartsSwitchesAndCheckValues) {
    struct Case {
        const char* text;
        Values values;
    };
    const Case cases[] = {
        // Start C, 12, 34; check (105 + 12 x 1 + 34 x 2) mod 103.
        {"1234", {105, 12, 34, 82, 106}},
        // The fifth digit goes back to set B.
        {"12345", {105, 12, 34, 100, 21, 54, 106}},
        // Four digits at the end switch; the weights count the switch: 1 A, 2 Code C, 3, 4.
        {"A1234", {104, 33, 99, 12, 34, 95, 106}},
        // Five digits in the middle do not; four at the end do.
        {"A12345", {104, 33, 17, 99, 23, 45, 64, 106}},
        {"12", {104, 17, 18, 54, 106}},
        {"1234567", {105, 12, 34, 56, 100, 23, 44, 106}},
        // Six digits in the middle switch, and a letter after them goes back.
        {"AB123456C", {104, 33, 34, 99, 12, 34, 56, 100, 35, 79, 106}},
        {" ~", {104, 0, 94, 86, 106}},
    };
    for (const Case& c : cases) {
        const auto values = Code128Values(c.text);
        ASSERT_TRUE(values) << c.text;
        EXPECT_EQ(*values, c.values) << c.text;
    }
}

// The check value of texts whose weighted sum far exceeds 32 bits, against closed forms:
// start B (104) + 94 x (1 + 2 + ... + n) for n tildes, start C (105) + 99 x (1 + ... + n)
// for n pairs "99", modulo 103.
TEST(Code128, CheckValuesOfVeryLongTexts) {
    struct Case {
        const char* name;
        std::string text;
        int check;
    };
    std::string pairs;
    for (int i = 0; i < 15000; ++i) pairs += "99";
    const Case cases[] = {
        {"Tildes11408", std::string(11408, '~'), 82},
        {"Tildes30000", std::string(30000, '~'), 101},
        {"DigitPairs15000", pairs, 74},
    };
    for (const Case& c : cases) {
        const auto values = Code128Values(c.text);
        ASSERT_TRUE(values) << c.name;
        ASSERT_GE(values->size(), 3u) << c.name;
        EXPECT_EQ((*values)[values->size() - 2], c.check) << c.name;
        EXPECT_EQ(Code128Modules(*values).size(), 11 * (values->size() - 1) + 13) << c.name;
    }
}

TEST(Code128, RefusesWhatSetBCannotCarry) {
    for (const char* text : {"", "a\tb", "\xC6", "caff\xE8", "\x7F"}) EXPECT_FALSE(Code128Values(text)) << text;
}

TEST(Code128, ModulesOfStartAndStop) {
    EXPECT_EQ(Code128Modules({104}), "11010010000");
    EXPECT_EQ(Code128Modules({105, 106}),
              "11010011100"
              "1100011101011");
    for (size_t v = 0; v < 106; ++v) EXPECT_EQ(kCode128Patterns[v].size(), 11u) << v;
}

TEST(Code39, FullAsciiEscapes) {
    struct Case {
        unsigned char c;
        const char* symbols;
    };
    const Case cases[] = {
        {'A', "A"},  {'Z', "Z"},  {'0', "0"},  {' ', " "},  {'-', "-"},  {'.', "."},  {'$', "$"},  {'/', "/"},
        {'+', "+"},  {'%', "%"},  {'a', "+A"}, {'z', "+Z"}, {'@', "%V"}, {'[', "%K"}, {'_', "%O"}, {'`', "%W"},
        {0, "%U"},   {1, "$A"},   {26, "$Z"},  {27, "%A"},  {31, "%E"},  {'!', "/A"}, {',', "/L"}, {':', "/Z"},
        {';', "%F"}, {'?', "%J"}, {'{', "%P"}, {127, "%T"}, {'*', "/J"}, {128, ""},   {255, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Code39SymbolText(c.c), c.symbols) << int(c.c);
}

std::string pattern39(char c) {
    return std::string(kCode39Patterns[kCode39Characters.find(c)]);
}

TEST(Code39, StartStopGapsAndCheck) {
    const std::string stop = pattern39('*');
    EXPECT_EQ(Code39Symbols("a", false),
              (std::vector<std::string>{stop, pattern39('+'), pattern39('A') + "ww" + stop}));
    // The check of "A" is A (10 mod 43); the start does not count.
    EXPECT_EQ(Code39Symbols("A", true),
              (std::vector<std::string>{stop, pattern39('A') + "ww" + pattern39('A') + "ww" + stop}));
    // "/" (40) + "J" (19) = 59, mod 43 = 16: G.
    EXPECT_EQ(Code39Symbols("*", true)->back(), pattern39('J') + "ww" + pattern39('G') + "ww" + stop);
    EXPECT_EQ(Code39Symbols("", true), std::vector<std::string>{});
    EXPECT_FALSE(Code39Symbols("ab\xE8", false));
    for (std::string_view p : kCode39Patterns) {
        EXPECT_EQ(p.size(), 9u);
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [](char e) { return e == 'B' || e == 'W'; }), 3) << p;
    }
}

TEST(Interleaved2of5, PairsCheckDigitAndLeadingZero) {
    EXPECT_EQ(Interleaved2of5Elements("12", false),
              "nnnn"
              "wnnwnnnnww"
              "wnnn");
    EXPECT_EQ(Interleaved2of5Elements("123", false), Interleaved2of5Elements("0123", false));
    // 3 x 3 + 2 + 3 x 1 = 14: check 6, and no zero in front.
    EXPECT_EQ(Interleaved2of5Elements("123", true), Interleaved2of5Elements("1236", false));
    EXPECT_EQ(Interleaved2of5Elements("1x", false), Interleaved2of5Elements("10", false));
    EXPECT_EQ(Interleaved2of5Elements("", false), "nnnnwnnn");
}

TEST(Postnet, DigitsCheckAndFrameBars) {
    auto bars = [](std::initializer_list<int> digits) {
        std::string b = "1";
        for (int d : digits) b += kPostnetPatterns[static_cast<size_t>(d)];
        return b + "1";
    };
    // Ten characters: the sixth separates, nine digits and the check (45: 5).
    EXPECT_EQ(PostnetBars("12345-6789"), bars({1, 2, 3, 4, 5, 6, 7, 8, 9, 5}));
    EXPECT_EQ(PostnetBars("12345 6789"), bars({1, 2, 3, 4, 5, 6, 7, 8, 9, 5}));
    // Nine characters: only the first five (15: 5).
    EXPECT_EQ(PostnetBars("123456789"), bars({1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(PostnetBars("12x"), bars({1, 2, 0, 0, 0, 7}));
    EXPECT_EQ(kPostnetPatterns[0], "11000");
}

TEST(Ean, CheckDigitsAndModules) {
    std::string digits;
    const std::string modules = Ean13Modules("123456789012", digits);
    EXPECT_EQ(digits, "1234567890128");  // 3 x 22 + 26 = 92
    ASSERT_EQ(modules.size(), 95u);
    EXPECT_EQ(modules.substr(0, 3), "g0g");
    EXPECT_EQ(modules.substr(45, 5), "0g0g0");
    EXPECT_EQ(modules.substr(92, 3), "g0g");
    // First digit 1: sets AABABB. Digit 2 from set A, digit 4 from set B.
    EXPECT_EQ(modules.substr(3, 7), "0010011");
    EXPECT_EQ(modules.substr(17, 7), "0011101");
    // The right half is set C: the check digit 8 is "1001000".
    EXPECT_EQ(modules.substr(85, 7), "1001000");
    std::string again;
    EXPECT_EQ(Ean13Modules("1234567890125", again), modules);  // a thirteenth character is ignored
    EXPECT_EQ(again, digits);
    Ean13Modules("12a", digits);
    EXPECT_EQ(digits, "1200000000003");

    const std::string eight = Ean8Modules("1234567", digits);
    EXPECT_EQ(digits, "12345670");
    ASSERT_EQ(eight.size(), 67u);
    EXPECT_EQ(eight.substr(31, 5), "0g0g0");
    EXPECT_EQ(eight.substr(3, 7), "0011001");   // 1 from set A
    EXPECT_EQ(eight.substr(57, 7), "1110010");  // check 0 from set C
    EXPECT_EQ(eight.substr(64, 3), "g0g");
}

}  // namespace
