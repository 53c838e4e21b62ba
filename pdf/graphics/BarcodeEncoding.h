#pragma once
// The symbol characters, bars and modules of each barcode symbology, apart from drawing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliomat {

/// Code 128 values of a text: the start (B, or C before four or six digits), the data (set B
/// characters, set C digit pairs, code switches), the check value and the stop. None for an
/// empty text or a byte outside 32..126.
std::optional<std::vector<int>> Code128Values(std::string_view text);
/// The modules of a sequence of Code 128 values.
std::string Code128Modules(const std::vector<int>& values);

/// The Code 39 symbol characters that carry one data byte: itself, or its full-ASCII escape
/// ("a" is "+A", "@" is "%V"). A "*" is escaped as "/J", so that it never reads as the stop.
/// Empty for a byte above 127, which Code 39 cannot carry.
std::string Code39SymbolText(unsigned char c);
/// The element texts of a Code 39 symbol, one per symbol character, the start in front of the
/// first; the last carries two narrow spaces, the check character and two more when asked,
/// and the stop. Empty for an empty text; none when a byte cannot be carried.
std::optional<std::vector<std::string>> Code39Symbols(std::string_view text, bool addCheck);

/// The Interleaved 2 of 5 elements of a text ("n" narrow, "w" wide, bars and spaces in turn):
/// start, digit pairs (a "0" in front of an odd count, after the check digit when asked),
/// stop. Other characters count as 0.
std::string Interleaved2of5Elements(std::string_view text, bool addCheck);

/// The POSTNET bars of a text ("1" full, "0" half): frame bar, the first five digits (and
/// characters 7 to 10 of a ten-character text), the check digit, frame bar.
std::string PostnetBars(std::string_view text);

/// The modules of an EAN-13 symbol (95) or EAN-8 symbol (67): "g" guard bars, "1" data bars,
/// "0" light. `digits` receives the digits encoded, the computed check digit last; other
/// characters and missing places count as 0, characters past the data are ignored.
std::string Ean13Modules(std::string_view text, std::string& digits);
std::string Ean8Modules(std::string_view text, std::string& digits);

}  // namespace foliomat
