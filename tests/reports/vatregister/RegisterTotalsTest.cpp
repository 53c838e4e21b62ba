// The lines of the register totals, from header fields set by the tests.
#include <gtest/gtest.h>

#include "tests/reports/vatregister/RegisterFixture.h"

using vatregister::RegisterForm;
using vatregister::RegisterVariant;

namespace {

// Builds a RegisterForm for the given variant, sreg by default, with a header that has a title in
// field 12, a year in 13, a month in 17, a 153-dash separator and the rate "22.00 " for each of
// the eight rate groups. Each group is four fields from 22 on: taxable, tax, total and rate.
struct TotalsFixture : registertest::RegisterFixture {
    RegisterForm form;
    explicit TotalsFixture(const RegisterVariant& variant = RegisterVariant::sreg()) : form(variant, environment()) {
        form.testata[12] = "REGISTRO IVA VENDITE            ";
        form.testata[13] = "2024";
        form.testata[17] = "GENNAIO           ";
        form.separatore = std::string(153, '-');
        // Group g's rate sits at 25 + 4g. For example, g = 5 gives field 45, which is group 6's
        // rate, the one a test below overrides.
        for (int g = 0; g < 8; ++g) form.testata[static_cast<size_t>(25 + 4 * g)] = "22.00 ";
    }
    // at() throws on a field beyond the header's size instead of writing past it.
    void set(int field, const std::string& text) { form.testata.at(static_cast<size_t>(field)) = text; }
    // Keeps only each line's text and drops its x position, so whole reports compare as vectors of
    // strings.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const RegisterForm::TotalsLine& line : form.rigatotali()) out.push_back(line.text);
        return out;
    }
};

// The short rule that brackets the "TOTALI" line, above it and again above the grand totals.
const std::string kRule = std::string(44, '-');
const std::string kGrandZero = "TOTALI COMPLESSIVI          0.00               0.00         0.00";
const std::string kTotalsZero = "------ TOTALI ------        0.00               0.00         0.00";

// With only the fixture's header set, the totals are six fixed lines: title, 125-dash underline,
// rule, zero totals, rule and zero grand totals.
TEST(RegisterTotals, AnEmptyHeaderGivesTheFixedLinesOnly) {
    TotalsFixture f;
    const std::vector<RegisterForm::TotalsLine> lines = f.form.rigatotali();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text,
              "Totali Registro REGISTRO IVA VENDITE             Periodo GENNAIO 2024      IMPONIBILE   %      "
              "      IVA       TOTALE");
    EXPECT_EQ(lines[1].text, std::string(125, '-'));
    EXPECT_EQ(lines[2].text, kRule);
    EXPECT_EQ(lines[3].text, kTotalsZero);
    EXPECT_EQ(lines[4].text, kRule);
    EXPECT_EQ(lines[5].text, kGrandZero);
    // The title and underline start at 0.6; the rules and totals lines alternate between 16.1 and
    // 11.9.
    const float xs[] = {0.6f, 0.6f, 16.1f, 11.9f, 16.1f, 11.9f};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i].x, xs[i]) << i;
}

// In this test the first five groups appear only with a positive total, and the last three only
// with a nonzero tax.
TEST(RegisterTotals, RateGroupsShownByTheirTotalOrTheirTax) {
    TotalsFixture f;
    f.set(26, "  500");  // group 2: tax 0, total 500: shown (groups 1-5 test the total)
    f.set(28, "500");
    f.set(22, "100");  // group 1: total negative: not shown
    f.set(24, "-10");
    f.set(46, "500");  // group 7: tax 0, total 500: not shown (groups 6-8 test the tax)
    f.set(48, "500");
    f.set(42, "40");  // group 6: tax 5, total 0: shown
    f.set(43, "5");
    f.set(45, "5.00  ");
    const std::vector<RegisterForm::TotalsLine> lines = f.form.rigatotali();
    // Two shown groups plus the six fixed lines make eight. The group lines come right after the
    // underline, before the first rule.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].text, "      500.00  22.00        0.00       500.00");
    // Group lines start at 15.7, not at the rules' 16.1.
    EXPECT_EQ(lines[2].x, 15.7f);
    EXPECT_EQ(lines[3].text, "       40.00  5.00         5.00         0.00");
    EXPECT_EQ(lines[4].text, kRule);
    // Group 1's total is rewritten into its field as a 12-wide, two-decimal text even though the
    // group is not printed.
    EXPECT_EQ(f.form.testata[24], "      -10.00");  // formatted in place all the same
}

// Special lines print between the "TOTALI" line and the closing rule. A pair that sums to zero, or
// an amount that rounds to 0.00, is left out.
TEST(RegisterTotals, SpecialLinesAndTheirConditions) {
    TotalsFixture f;
    f.set(71, "100");  // IVA INDETRAIBILE: 100 + 22
    f.set(72, "22");
    f.set(73, "100");  // IVA INTRACOMUNITARIA: sums to 0, not shown
    f.set(74, "-100");
    f.set(57, "-50");  // a negative special amount is shown
    f.set(58, "0.00");
    f.set(67, "12.5");
    f.set(83, "0.004");  // rounds to 0.00: not shown
    const std::vector<std::string> texts = f.texts();
    // Guards the indexing below; the title and underline are copied from the output rather than
    // restated.
    ASSERT_GE(texts.size(), 2u);
    const std::vector<std::string> expected = {texts[0],
                                               texts[1],
                                               kRule,
                                               kTotalsZero,
                                               "IVA INDETRAIBILE          100.00              22.00       122.00",
                                               "IMPORTI ESENTI            -50.00                          -50.00",
                                               "IVA SOSPESA X CASSA        12.50",
                                               kRule,
                                               kGrandZero};
    EXPECT_EQ(texts, expected);
}

TEST(RegisterTotals, GrandTotalCellsAreExactSums) {
    struct Case {
        std::string f54, f84, f55, f85;
        double ultimototale;
        std::string grand;
    };
    const Case cases[] = {
        {"100", "50.5", "", "", 0, "TOTALI COMPLESSIVI        150.50               0.00       150.50"},
        {"1000.00", "200.00", "220.00", "44.00", 0, "TOTALI COMPLESSIVI       1200.00             264.00      1464.00"},
        {"", "", "", "", 1234.5, "TOTALI COMPLESSIVI          0.00               0.00      1234.50"},
        {"10", "", "-10", "", 350, "TOTALI COMPLESSIVI         10.00             -10.00       350.00"},
        {"0.1", "0.2", "", "", 0, "TOTALI COMPLESSIVI          0.30               0.00         0.30"},
    };
    for (const Case& c : cases) {
        TotalsFixture f;
        f.set(54, c.f54);
        f.set(84, c.f84);
        f.set(55, c.f55);
        f.set(85, c.f85);
        f.form.ultimototale = c.ultimototale;
        const std::vector<std::string> texts = f.texts();
        // Streaming f54 names the failing case.
        ASSERT_FALSE(texts.empty()) << c.f54;
        EXPECT_EQ(texts.back(), c.grand) << c.f54;
    }
}

// A nonzero field 86 adds a line after the grand totals, with its blanks dropped and two decimals
// ("-3.5" becomes "-3.50"), then a rule. A zero amount leaves the grand totals as the last line.
TEST(RegisterTotals, DeferredVatIsAlwaysFormattedAndClosedByARule) {
    struct Case {
        std::string field86;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"    145.20", {kGrandZero, "IVA DIFFERITA X CASSA                        145.20", kRule}},
        {"  12.75   ", {kGrandZero, "IVA DIFFERITA X CASSA                         12.75", kRule}},
        {"     -3.5 ", {kGrandZero, "IVA DIFFERITA X CASSA                         -3.50", kRule}},
        {"      0.00", {kRule, kGrandZero}},
    };
    for (const Case& c : cases) {
        TotalsFixture f;
        f.set(86, c.field86);
        const std::vector<std::string> texts = f.texts();
        // Only the last lines are compared, so the lines above them don't matter here.
        const std::vector<std::string> tail(texts.end() - static_cast<long>(c.tail.size()), texts.end());
        EXPECT_EQ(tail, c.tail) << c.field86;
    }
}

// sreg1 has a narrower title gap before IMPONIBILE and, although field 86 is set, ends at the
// grand totals.
TEST(RegisterTotals, TheSubAccountRegisterHasItsOwnTitleAndNoDeferredVat) {
    TotalsFixture f(RegisterVariant::sreg1());
    f.set(86, "    145.20");
    const std::vector<std::string> texts = f.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(),
              "Totali Registro REGISTRO IVA VENDITE             Periodo GENNAIO 2024  IMPONIBILE   %            IVA"
              "       TOTALE");
    EXPECT_EQ(texts.back(), kGrandZero);
}

}  // namespace
