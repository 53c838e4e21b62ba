#include "pdf/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pdf/core/TextTools.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
constexpr float kPowersOfTen[7] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f};

int clampPrecision(int precision) {
    return precision < 0 ? 0 : (precision > 6 ? 6 : precision);
}
}  // namespace

float RoundToPrecision(float value, int precision) {
    const float f = kPowersOfTen[clampPrecision(precision)];
    // The intermediate is 64-bit, taken from the exact 32-bit inputs.
    if (value >= 0.0f) {
        double t = static_cast<double>(value) * static_cast<double>(f) + 0.5;
        return static_cast<float>(std::floor(t) / static_cast<double>(f));
    }
    double t = -static_cast<double>(value) * static_cast<double>(f) + 0.5;
    return static_cast<float>(-(std::floor(t) / static_cast<double>(f)));
}

namespace {

constexpr double kDoublePowers[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324"
    "25262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374"
    "75767778798081828384858687888990919293949596979899";

// The text of `n` (10^6 up to 10^7) / 10^`decimals` with the trailing zeros of its fraction
// dropped. Its eight digits are made two at a time and moved in fixed blocks of eight bytes:
// `out` has room for more than the text, and what lies beyond its length does not count.
size_t writeScaledInteger(uint32_t n, int decimals, char* out) {
    char digits[16] = {};
    for (int k = 6; k >= 0; k -= 2) {
        std::memcpy(digits + k, kDigitPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    const int first = digits[0] == '0' ? 1 : 0;  // where the significant digits start
    const int count = 8 - first;
    int zeros = 0;  // trailing zeros of the fraction
    while (zeros < decimals && zeros < 8 && digits[7 - zeros] == '0') ++zeros;
    if (count > decimals) {
        const int whole = count - decimals;
        std::memcpy(out, digits + first, 8);
        if (zeros == decimals) return static_cast<size_t>(whole);
        out[whole] = '.';
        std::memcpy(out + whole + 1, digits + 8 - decimals, 8);
        return static_cast<size_t>(whole + 1 + decimals - zeros);
    }
    // Below 1: "0.", the zeros after the point (at most five), then the digits.
    const int leading = decimals - count;
    std::memcpy(out, "0.000000", 8);
    std::memcpy(out + 2 + leading, digits + first, 8);
    return static_cast<size_t>(2 + leading + count - zeros);
}

// The common case, magnitudes from 1e-6 up to 1e7: with d decimals (0..12) chosen so that
// the value times 10^d has seven digits before the point, that product is exact in a double
// (a float's 24-bit significand times 5^12 stays below 2^53), so the cut and the rounding of
// the half are exact too. Returns 0 outside that range.
size_t writeShort(double magnitude, char* out) {
    if (!(magnitude >= 1e-6 && magnitude < 1e7)) return 0;
    int decimals = 6;
    if (magnitude >= 1.0) {
        while (decimals > 0 && magnitude >= kDoublePowers[7 - decimals]) --decimals;
    } else {
        while (decimals < 12 && magnitude * kDoublePowers[decimals] < 1e6) ++decimals;
        if (magnitude * kDoublePowers[decimals] < 1e6) return 0;
    }
    const double scaled = magnitude * kDoublePowers[decimals];
    auto n = static_cast<uint32_t>(scaled);  // seven digits: 10^6 up to 10^7 after the rounding
    if (scaled - static_cast<double>(n) >= 0.5) ++n;
    return writeScaledInteger(n, decimals, out);
}

// Any other magnitude: the exact decimal expansion, cut to seven significant digits with
// halves rounded away from zero (as the precision rounding does).
size_t writeLong(double magnitude, char* out) {
    char buf[96];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 60);
    *result.ptr = '\0';
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    char digits[8] = {buf[0], buf[2], buf[3], buf[4], buf[5], buf[6], buf[7], 0};
    if (buf[8] >= '5') {
        int k = 6;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits[0] = '1';
            ++exponent;
        } else {
            ++digits[k];
        }
    }
    size_t length = 0;
    if (exponent < 0) {
        out[length++] = '0';
        out[length++] = '.';
        for (int k = -1; k > exponent; --k) out[length++] = '0';
        std::memcpy(out + length, digits, 7);
        length += 7;
    } else if (exponent >= 6) {
        std::memcpy(out, digits, 7);
        length = 7;
        for (int k = 6; k < exponent; ++k) out[length++] = '0';
        return length;
    } else {
        const auto whole = static_cast<size_t>(exponent) + 1;
        std::memcpy(out, digits, whole);
        out[whole] = '.';
        std::memcpy(out + whole + 1, digits + whole, 7 - whole);
        length = 8;
    }
    while (out[length - 1] == '0') --length;
    if (out[length - 1] == '.') --length;
    return length;
}

// The text of a value already rounded to the precision.
size_t writeRounded(float r, char* out) {
    if (r == 0.0f || !std::isfinite(r)) {
        out[0] = '0';
        return 1;
    }
    size_t sign = 0;
    if (r < 0.0f) out[sign++] = '-';
    const double magnitude = std::fabs(static_cast<double>(r));
    size_t length = writeShort(magnitude, out + sign);
    if (length == 0) length = writeLong(magnitude, out + sign);
    return sign + length;
}

}  // namespace

size_t WriteNumber(float value, int precision, char* out) {
    return writeRounded(RoundToPrecision(value, precision), out);
}

std::string FormatNumber(float value, int precision) {
    char text[kNumberTextRoom];
    return std::string(text, WriteNumber(value, precision, text));
}

std::string FormatSevenDigits(float value) {
    char text[kNumberTextRoom];
    return std::string(text, writeRounded(value, text));
}

std::string FormatColorByte(int byte, int precision) {
    return FormatNumber(static_cast<float>(static_cast<double>(byte) / 255.0), precision);
}

std::string ConvertHexColor(std::string_view text, int precision) {
    std::string_view digits = text.substr(text.empty() ? 0 : 1, 6);
    if (digits.empty()) throw platform::RuntimeError(platform::kTypeMismatch);
    long v = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) throw platform::RuntimeError(platform::kTypeMismatch);
        v = v * 16 + d;
    }
    return FormatColorByte(static_cast<int>((v >> 16) & 255), precision) + " " +
           FormatColorByte(static_cast<int>((v >> 8) & 255), precision) + " " +
           FormatColorByte(static_cast<int>(v & 255), precision);
}

}  // namespace foliomat
