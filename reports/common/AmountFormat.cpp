/*
 * Splits an amount, given as a double or as a sum in cents, into sign, whole part and hundredths,
 * and builds both printed formats from that one split, so every text rounds the same way. toCents
 * and addCents keep totals as integer cents and raise the overflow error instead of wrapping. The
 * formatters take either a double, split here, or a ready SplitAmount.
 */
#include "reports/common/AmountFormat.h"

#include <cmath>
#include <cstdlib>

#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace reports {

namespace {
constexpr double kLimit = 1e16;  // whole parts from here on have no exact cents in a double

// n is always 0..99 here, so the two characters are its tens and units digits.
std::string twoDigits(int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string padFront(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}
}  // namespace

SplitAmount splitAmount(double value) {
    SplitAmount a;
    // Only an exact 0 sets zero, so -0.001 is negative but not zero and prints as "-0.00".
    a.zero = value == 0.0;
    a.negative = value < 0.0;
    const double x = std::fabs(value);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(x < kLimit)) throw platform::RuntimeError(platform::kOverflow);
    const double w = std::floor(x);
    // For 7.996: w is 7, 0.996 x 100 + 0.499 is about 100.099, so k is 100 and the carry below
    // makes it 8.00.
    const double k = std::floor((x - w) * 100.0 + 0.499);
    a.whole = static_cast<int64_t>(w);
    a.hundredths = static_cast<int>(k);
    if (a.hundredths >= 100) {  // the fraction rounds up to a whole unit: carry it
        a.hundredths -= 100;
        a.whole += 1;
    }
    return a;
}

SplitAmount splitCents(int64_t cents) {
    SplitAmount a;
    a.zero = cents == 0;
    a.negative = cents < 0;
    // The magnitude is taken in unsigned arithmetic so that the most negative int64_t does not
    // overflow when negated.
    const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    a.whole = static_cast<int64_t>(magnitude / 100);
    a.hundredths = static_cast<int>(magnitude % 100);
    return a;
}

int64_t toCents(double value) {
    const SplitAmount a = splitAmount(value);
    // whole is below 10^16, so whole x 100 stays below 10^18 and fits in int64_t.
    const int64_t magnitude = a.whole * 100 + a.hundredths;
    return a.negative ? -magnitude : magnitude;
}

int64_t addCents(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) throw platform::RuntimeError(platform::kOverflow);
    return sum;
}

std::string formattaimporto(double value) {
    return formattaimporto(splitAmount(value));
}

std::string formattaimporto(const SplitAmount& a) {
    std::string text = a.zero ? "0.00" : std::to_string(a.whole) + "." + twoDigits(a.hundredths);
    if (a.negative) text.insert(0, "-");
    return padFront(std::move(text), 12);
}

std::string formattaimportomigliaia(double value) {
    return formattaimportomigliaia(splitAmount(value));
}

std::string formattaimportomigliaia(const SplitAmount& a) {
    if (a.zero) return std::string(15, ' ');
    const std::string digits = std::to_string(a.whole);
    std::string whole;
    // Ten or more digits would overflow the 11 grouped characters.
    if (digits.size() >= 10) {
        whole = std::string(10, ' ') + digits;
    } else {
        for (size_t i = 0; i < digits.size(); ++i) {
            // For "1234567" (7 digits), dots go before i = 1 and i = 4, giving "1.234.567".
            if (i > 0 && (digits.size() - i) % 3 == 0) whole += '.';
            whole += digits[i];
        }
        whole = padFront(std::move(whole), 11);
    }
    return whole + "," + twoDigits(a.hundredths) + (a.negative ? "-" : " ");
}

std::string allineadestra(std::string_view text, int width) {
    std::string trimmed = platform::trim(text);
    // A width of 0 or less gives the trimmed text with no padding.
    return width > 0 ? padFront(std::move(trimmed), static_cast<size_t>(width)) : trimmed;
}

}  // namespace reports
