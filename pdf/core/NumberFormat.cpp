#include "pdf/core/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
constexpr float kPowersOfTen[7] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f};

int clampPrecision(int precision) { return precision < 0 ? 0 : (precision > 6 ? 6 : precision); }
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

std::string FormatNumber(float value, int precision) {
    float r = RoundToPrecision(value, precision);
    if (r == 0.0f || !std::isfinite(r)) return "0";
    // The exact decimal expansion of the float, cut to seven significant digits with halves
    // rounded away from zero (as the precision rounding does).
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.60e", std::fabs(static_cast<double>(r)));
    const char* e = std::strchr(buf, 'e');
    int exponent = std::atoi(e + 1);
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 6);
    if (buf[8] >= '5') {
        int k = 6;
        while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<size_t>(k)];
        }
    }
    std::string out;
    if (exponent < 0) {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<size_t>(exponent) + 1);
    }
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    if (out == "0") return "0";
    return r < 0.0f ? "-" + out : out;
}

std::string FormatColorByte(int byte, int precision) {
    return FormatNumber(static_cast<float>(static_cast<double>(byte) / 255.0), precision);
}

std::string ConvertHexColor(std::string_view text, int precision) {
    std::string_view digits = text.substr(text.empty() ? 0 : 1, 6);
    if (digits.empty()) throw platform::RuntimeError(platform::kTypeMismatch);
    long v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else throw platform::RuntimeError(platform::kTypeMismatch);
        v = v * 16 + d;
    }
    return FormatColorByte(static_cast<int>((v >> 16) & 255), precision) + " " +
           FormatColorByte(static_cast<int>((v >> 8) & 255), precision) + " " +
           FormatColorByte(static_cast<int>(v & 255), precision);
}

}  // namespace foliomat
