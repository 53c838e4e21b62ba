#pragma once
// The amount texts of the report programs. Every format rounds the same way: the fraction's
// hundredths are the whole part of fraction x 100 + 0.499 (so a third decimal of exactly 5
// rounds down), and hundredths that reach 100 carry into the whole part (7.996 is 8.00).
// Sums are kept in whole cents, rounded by the same rule, so they are exact.
#include <cstdint>
#include <string>
#include <string_view>

namespace reports {

/// An amount split for printing: sign, whole part and two decimals.
struct SplitAmount {
    bool negative = false;  ///< the amount is below 0 (also when it rounds to 0.00)
    bool zero = true;       ///< the amount is exactly 0
    int64_t whole = 0;      ///< whole part of the magnitude, after the carry
    int hundredths = 0;     ///< 0..99
};

/// Splits an amount by the rounding rule. Amounts of 10^16 or more (and non-finite ones)
/// lie outside every format: run-time error 6 (overflow).
SplitAmount splitAmount(double value);
/// The same for a sum kept in cents.
SplitAmount splitCents(int64_t cents);
/// An amount in whole cents, rounded by the rule (sign kept).
int64_t toCents(double value);
/// The sum of two amounts in cents; a sum beyond the range raises run-time error 6 (overflow).
int64_t addCents(int64_t a, int64_t b);

/// The register format: digits, ".", two decimals, "-" in front of a negative amount, an
/// exact 0 as "0.00", right-aligned in 12 characters (a longer text keeps no blanks).
std::string formattaimporto(double value);
std::string formattaimporto(const SplitAmount& amount);

/// The journal format: the whole part grouped by "." in 11 characters, "," and two
/// decimals, then "-" for a negative amount or a blank: 15 characters. An exact 0 is 15
/// blanks; a whole part of 10 or more digits follows 10 blanks ungrouped.
std::string formattaimportomigliaia(double value);
std::string formattaimportomigliaia(const SplitAmount& amount);

/// The text without leading and trailing blanks, right-aligned in `width` characters
/// (left without blanks when it is longer).
std::string allineadestra(std::string_view text, int width);

}  // namespace reports
