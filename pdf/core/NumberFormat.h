#pragma once
// How numbers become PDF text: rounded to the document's precision from the exact value
// of a 32-bit float, then written with at most seven significant digits, "." as the
// separator, never an exponent and never "-0".
#include <cstdint>
#include <string>
#include <string_view>

namespace foliomat {

/// The value rounded to `precision` decimals (0..6), halves away from zero.
float RoundToPrecision(float value, int precision);

/// Room that WriteNumber needs: a sign, "0.", 44 zeros and seven digits, with some to spare.
inline constexpr size_t kNumberTextRoom = 64;

/// Writes FormatNumber(value, precision) at `out`, which has room for kNumberTextRoom bytes;
/// returns its length. The bytes of the room after the text may be overwritten too.
size_t WriteNumber(float value, int precision, char* out);

/// The rounded value as PDF number text.
std::string FormatNumber(float value, int precision);

/// FormatNumber(value, precision) held in place, for text that is put together without
/// allocating.
class FormattedNumber {
public:
    /// No number: an empty text.
    FormattedNumber() : m_length(0) {}
    FormattedNumber(float value, int precision) : m_length(WriteNumber(value, precision, m_text)) {}
    std::string_view view() const { return {m_text, m_length}; }
    operator std::string_view() const { return view(); }

private:
    char m_text[kNumberTextRoom];
    size_t m_length;
};

/// The exact value of a float cut to seven significant digits, halves away from zero, as
/// FormatNumber writes it after the rounding: "0" for zero and for values that are not finite.
std::string FormatSevenDigits(float value);

/// FormatNumber of byte / 255.
std::string FormatColorByte(int byte, int precision);

/// "#" and up to six hexadecimal digits as three components red, green, blue, each / 255,
/// separated by blanks. Characters that are not hexadecimal digits raise error 13.
std::string ConvertHexColor(std::string_view text, int precision);

/// "true" for a non-zero flag, else "false".
inline std::string FormatBoolean(bool flag) {
    return flag ? "true" : "false";
}

}  // namespace foliomat
