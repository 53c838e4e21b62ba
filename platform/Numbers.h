#pragma once
// Number conversions with the run-time semantics the programs rely on.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Leading-number value of a text: blanks, tabs and line feeds are skipped wherever they
/// stand; then an optional sign, digits with "." as separator and an optional exponent
/// (E or D) are read up to the first character that cannot continue the number.
/// A text that does not begin with a number gives 0.
double val(std::string_view text);

/// Whether the text, blanks, tabs and line feeds aside, is one number as val reads it and
/// nothing more ("12", " -1.5E3"; not "AB12", "12AB", "12E" or a text of blanks).
bool isNumber(std::string_view text);

/// Rounds to the nearest whole number, halves to even (the run-time's integer conversion).
double roundHalfEven(double value);

/// Integer conversions that round halves to even and raise run-time error 6 on overflow.
int16_t toInt16(double value);
int32_t toInt32(double value);

/// Number to text as the run-time writes it: up to 15 significant digits, no zero before
/// the point of a value between -1 and 1, exponent form below 0.0001 and from 1E+15 on.
std::string numberText(double value);

/// Number to text with one leading blank for a number that is not negative (" 62", "-3").
std::string str(double value);
std::string str(int64_t value);
inline std::string str(int value) { return str(static_cast<int64_t>(value)); }

/// Upper-case hexadecimal digits of a whole number, no leading zeros.
std::string hex(uint64_t value);

}  // namespace platform
