#pragma once
// The writer's number formatting done the slow, obviously exact way: the float's decimal
// expansion from printf with 60 digits, cut to seven significant digits by hand. The fast
// formatter must give the same bytes for every float and precision; the tests and the
// release-build checker compare the two.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "pdf/core/NumberFormat.h"

namespace testsupport {

/// FormatSevenDigits through printf.
inline std::string sevenDigitsByPrintf(float r) {
    if (r == 0.0f || !std::isfinite(r)) return "0";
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

/// FormatNumber through printf.
inline std::string formatNumberByPrintf(float value, int precision) {
    return sevenDigitsByPrintf(foliomat::RoundToPrecision(value, precision));
}

/// Hands `check` the floats where a formatter is most likely to go wrong, each with both
/// signs: every power of ten a float can come near and `ulps` neighbours on either side; the
/// ties at the eighth significant digit of `ties` random seven-digit numbers in every decade
/// (and their two neighbours on either side); the halves n + 0.5 at every number of decimals;
/// subnormals; the integers around 2^24 and 10^7; the largest float and infinity.
template <class Check>
void forEachEdgeFloat(int ulps, int ties, uint64_t seed, Check&& check) {
    auto both = [&](float v) {
        check(v);
        check(-v);
    };
    auto around = [&](float v, int count) {
        float up = v, down = v;
        both(v);
        for (int k = 0; k < count; ++k) {
            up = std::nextafter(up, std::numeric_limits<float>::infinity());
            down = std::nextafter(down, 0.0f);
            both(up);
            both(down);
        }
    };
    for (int e = -46; e <= 38; ++e) around(static_cast<float>(std::pow(10.0L, e)), ulps);
    std::mt19937_64 random(seed);
    for (int e = -45; e <= 38; ++e) {
        for (int k = 0; k < ties; ++k) {
            const auto digits = 1000000 + random() % 9000000;  // d.dddddd5 x 10^e
            around(static_cast<float>(static_cast<long double>(digits * 10 + 5) * std::pow(10.0L, e - 7)), 2);
        }
    }
    for (int decimals = 0; decimals <= 7; ++decimals)
        for (int k = 0; k < ties; ++k)
            around(
                static_cast<float>((static_cast<long double>(random() % 100000000) + 0.5L) / std::pow(10.0L, decimals)),
                1);
    for (uint32_t bits = 1; bits < 0x00800000u; bits += 0x00800000u / static_cast<uint32_t>(ties + 1))
        both(std::bit_cast<float>(bits));
    both(std::numeric_limits<float>::denorm_min());
    both(std::numeric_limits<float>::min());
    around(16777216.0f, ulps);
    around(10000000.0f, ulps);
    around(9999999.5f, ulps);
    around(1000000.0f, ulps);
    around(std::numeric_limits<float>::max(), ulps);
    both(std::numeric_limits<float>::infinity());
}

/// A float from one of three mixes, by `kind` 0..2: any bit pattern (NaNs included); a
/// decimal of up to nine digits with 0..6 decimals, as drawing positions and sizes are; a
/// value spread evenly over the powers of ten from 1e-8 to 1e9.
inline float randomFloat(std::mt19937_64& random, int kind) {
    switch (kind % 3) {
        case 0:
            return std::bit_cast<float>(static_cast<uint32_t>(random()));
        case 1: {
            static const double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
            const double v = static_cast<double>(random() % 1000000000) / kScale[random() % 7];
            return static_cast<float>(random() & 1 ? -v : v);
        }
        default: {
            const double exponent = static_cast<double>(random() % 17000001) / 1000000.0 - 8.0;
            return static_cast<float>(std::pow(10.0, exponent)) * (random() & 1 ? -1.0f : 1.0f);
        }
    }
}

}  // namespace testsupport
