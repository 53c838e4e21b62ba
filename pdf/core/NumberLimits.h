#pragma once
// The numbers the writer puts into a file: readers take them as 32-bit integers or reals, so
// a magnitude from 2^31 up (or no number at all) is an overflow rather than a run of digits
// that no reader accepts.
#include <cmath>

#include "platform/RuntimeError.h"

namespace foliomat {

/// The value, when a reader accepts it as a number; error 6 (overflow) otherwise.
inline float writable(float value) {
    if (!(std::fabs(value) < 2147483648.0f)) throw platform::RuntimeError(platform::kOverflow);
    return value;
}

}  // namespace foliomat
