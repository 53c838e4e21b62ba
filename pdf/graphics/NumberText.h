#pragma once
// Texts that callers pass where a whole number is meant.
#include <cstdint>
#include <string_view>

namespace foliomat {

/// The whole number a text spells, as the run-time converts it: blanks around it are
/// allowed, then an optional sign, digits with at most one "." and an optional exponent;
/// rounded to the nearest whole number, halves to even. A text that is not such a number
/// raises run-time error 13 (type mismatch), a value outside 32 bits error 6.
int32_t ConvertToWholeNumber(std::string_view text);

}  // namespace foliomat
