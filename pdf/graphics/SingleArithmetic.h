#pragma once
// 32-bit float arithmetic with the run-time's overflow rules: a result beyond the float
// range raises error 6 (overflow), a division by zero error 11, instead of going on with
// an infinity that would be written as a wrong number.
#include <cmath>
#include <limits>

#include "platform/RuntimeError.h"

namespace foliomat {

/// A 64-bit value stored as a 32-bit float; error 6 when it does not fit.
inline float toSingle(double value) {
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw platform::RuntimeError(platform::kOverflow);
    return static_cast<float>(value);
}

/// a x b in 32-bit floats; error 6 when the product leaves the float range.
inline float multiplySingle(float a, float b) {
    const float product = a * b;
    if (!std::isfinite(product) && std::isfinite(a) && std::isfinite(b))
        throw platform::RuntimeError(platform::kOverflow);
    return product;
}

/// a + b in 32-bit floats; error 6 when the sum leaves the float range.
inline float addSingle(float a, float b) {
    const float sum = a + b;
    if (!std::isfinite(sum) && std::isfinite(a) && std::isfinite(b)) throw platform::RuntimeError(platform::kOverflow);
    return sum;
}

/// a - b in 32-bit floats; error 6 when the difference leaves the float range.
inline float subtractSingle(float a, float b) {
    const float difference = a - b;
    if (!std::isfinite(difference) && std::isfinite(a) && std::isfinite(b))
        throw platform::RuntimeError(platform::kOverflow);
    return difference;
}

/// a / b in 32-bit floats; error 11 for a non-zero a over zero, error 6 for 0 / 0 or a
/// quotient beyond the float range.
inline float divideSingle(float a, float b) {
    if (b == 0.0f) throw platform::RuntimeError(a == 0.0f ? platform::kOverflow : platform::kDivisionByZero);
    const float quotient = a / b;
    if (!std::isfinite(quotient) && std::isfinite(a)) throw platform::RuntimeError(platform::kOverflow);
    return quotient;
}

}  // namespace foliomat
