/*
 * Converts between text and numbers the way the run-time does. scanNumber gathers the characters
 * of a text's leading number, with blanks dropped and a D exponent written as e. val parses only
 * those characters, and isNumber also asks that nothing stood after them. The integer conversions
 * round halves to even before they check their range, and str puts a blank before the text that
 * numberText builds.
 */
#include "platform/Numbers.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/RuntimeError.h"

namespace platform {

namespace {

// The characters of the leading number of a text, blanks, tabs and line feeds left out.
struct NumberScan {
    std::string digits;
    bool anyDigit = false;
    bool wholeText = true;  // nothing but the number stands in the text
};

// A sign counts only as the first non-blank character, and an exponent letter counts only after a
// digit. Tracing " 12.5D+3x": digits becomes "12.5e+3", and the x ends the scan with wholeText
// false.
NumberScan scanNumber(std::string_view text) {
    NumberScan scan;
    std::string& digits = scan.digits;
    digits.reserve(text.size());
    enum class Stage { Sign, Whole, Fraction, ExpSign, ExpDigits } stage = Stage::Sign;
    size_t mantissaEnd = 0;  // length of `digits` holding a complete mantissa
    for (char c : text) {
        // Blanks are dropped wherever they stand, so "1 000" reads as 1000.
        if (c == ' ' || c == '\t' || c == '\n') continue;
        bool isDigit = c >= '0' && c <= '9';
        if (stage == Stage::Sign) {
            stage = Stage::Whole;
            if (c == '+' || c == '-') {
                digits += c;
                continue;
            }
        }
        if (stage == Stage::Whole) {
            if (isDigit) { digits += c; scan.anyDigit = true; continue; }
            if (c == '.') { digits += c; stage = Stage::Fraction; continue; }
        } else if (stage == Stage::Fraction) {
            if (isDigit) { digits += c; scan.anyDigit = true; continue; }
        } else if (stage == Stage::ExpSign) {
            if (c == '+' || c == '-') { digits += c; stage = Stage::ExpDigits; continue; }
            if (isDigit) { digits += c; stage = Stage::ExpDigits; mantissaEnd = digits.size(); continue; }
            scan.wholeText = false;
            break;
        } else if (stage == Stage::ExpDigits) {
            if (isDigit) { digits += c; mantissaEnd = digits.size(); continue; }
            scan.wholeText = false;
            break;
        }
        if ((stage == Stage::Whole || stage == Stage::Fraction) && scan.anyDigit &&
            (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
            mantissaEnd = digits.size();
            digits += 'e';
            stage = Stage::ExpSign;
            continue;
        }
        scan.wholeText = false;
        break;
    }
    // An exponent without digits is no part of the number.
    if ((stage == Stage::ExpSign || stage == Stage::ExpDigits) && mantissaEnd != digits.size()) {
        scan.wholeText = false;
        digits.resize(mantissaEnd);
    }
    return scan;
}

}  // namespace

double val(std::string_view text) {
    const NumberScan scan = scanNumber(text);
    if (!scan.anyDigit) return 0.0;
    const std::string& digits = scan.digits;
    // from_chars reads "." whatever the process locale says.
    const char* first = digits.c_str();
    // from_chars takes no leading plus sign, so it is stepped over; a minus stays.
    if (*first == '+') ++first;
    double v = 0.0;
    auto [end, ec] = std::from_chars(first, digits.c_str() + digits.size(), v);
    (void)end;
    // When the value is out of range, an exponent with a minus (1E-400) gives 0 and any other
    // (1E400) raises the overflow.
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is the run-time's overflow.
        bool tiny = digits.find("e-") != std::string::npos;
        if (!tiny) throw RuntimeError(kOverflow);
        return 0.0;
    }
    return v;
}

bool isNumber(std::string_view text) {
    const NumberScan scan = scanNumber(text);
    return scan.anyDigit && scan.wholeText;
}

double roundHalfEven(double value) {
    int saved = std::fegetround();
    // nearbyint rounds in the current mode, so ties-to-even is set for the call and the caller's
    // mode is restored: 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(value);
    std::fesetround(saved);
    return r;
}

int16_t toInt16(double value) {
    double r = roundHalfEven(value);
    // The range is tested after rounding, so 32767.4 fits but 32767.5 rounds to 32768 and
    // overflows. A NaN fails every comparison and overflows too.
    if (!(r >= -32768.0 && r <= 32767.0)) throw RuntimeError(kOverflow);
    return static_cast<int16_t>(r);
}

int32_t toInt32(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuntimeError(kOverflow);
    return static_cast<int32_t>(r);
}

std::string numberText(double value) {
    if (value == 0.0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits
    // buf: [-]d.dddddddddddddde[+-]xx
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    // With the sign gone, the point is at index 1 and is skipped. For 1234.5 the mantissa
    // "123450000000000" trims to "12345" with exponent 3, and four whole digits give "1234.5".
    std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string out;
    if (exponent >= 15 || exponent < -4) {
        out = mantissa.substr(0, 1);
        if (mantissa.size() > 1) out += "." + mantissa.substr(1);
        char eb[16];
        // The exponent keeps its sign and at least two digits: 1e15 gives "1E+15" and 0.00001
        // gives "1E-05".
        std::snprintf(eb, sizeof eb, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += eb;
    } else if (exponent < 0) {
        // 0.05 has exponent -2, so one zero goes after the point: ".05".
        out = "." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    } else {
        size_t whole = static_cast<size_t>(exponent) + 1;
        if (mantissa.size() <= whole) {
            out = mantissa + std::string(whole - mantissa.size(), '0');
        } else {
            out = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
        }
    }
    return negative ? "-" + out : out;
}

std::string str(double value) {
    std::string t = numberText(value);
    return t[0] == '-' ? t : " " + t;
}

std::string str(int64_t value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string hex(uint64_t value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
    return buf;
}

}  // namespace platform
