#pragma once
// Upper halves (codes 128..255) of the six Windows code pages of the font Parts: the Unicode
// code point of each code, as the Unicode Consortium's mapping files publish it, and its
// glyph name from the Adobe Glyph List (one chosen name where the list has several).
#include <cstdint>

namespace foliomat::detail {

struct CodePageEntry {
    int32_t codePoint;      ///< -1 where the code page leaves the code undefined
    const char* glyphName;  ///< nullptr where the code is undefined
};

extern const CodePageEntry kCodePage1250[128];
extern const CodePageEntry kCodePage1251[128];
extern const CodePageEntry kCodePage1252[128];
extern const CodePageEntry kCodePage1253[128];
extern const CodePageEntry kCodePage1254[128];
extern const CodePageEntry kCodePage1257[128];

/// The 128 entries of codes 128..255 of a code page; any number but the six gives 1252.
const CodePageEntry* codePageUpperHalf(int codePage);

}  // namespace foliomat::detail
