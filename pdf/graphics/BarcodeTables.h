#pragma once
// The symbol tables of the barcode symbologies, as the published standards give them.
#include <array>
#include <string_view>

namespace foliomat {

/// Code 128 symbol characters 0..106 as modules ("1" dark, "0" light); 103..105 are the start
/// characters A, B and C, 106 the stop with its final two-module bar.
extern const std::array<std::string_view, 107> kCode128Patterns;

/// Code 39 characters in the order of kCode39Characters, nine elements each: "b" narrow bar,
/// "B" wide bar, "w" narrow space, "W" wide space.
extern const std::array<std::string_view, 44> kCode39Patterns;
inline constexpr std::string_view kCode39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

/// EAN number sets A (odd parity) and B (even parity), seven modules per digit; set C is set
/// B read backwards.
extern const std::array<std::string_view, 10> kEanSetA;
extern const std::array<std::string_view, 10> kEanSetB;
/// EAN-13: the sets of the six left-hand digits, chosen by the first digit.
extern const std::array<std::string_view, 10> kEan13Parity;

/// Interleaved 2 of 5 digits: five elements "n" narrow, "w" wide.
extern const std::array<std::string_view, 10> kInterleaved2of5Patterns;

/// POSTNET digits: five bars, "1" full, "0" half.
extern const std::array<std::string_view, 10> kPostnetPatterns;

}  // namespace foliomat
