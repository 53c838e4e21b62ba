#pragma once
// Glyph names of the upper halves (codes 128..255) of the six Windows code pages of the font
// writer, from the Adobe Glyph List (one chosen name where the list has several). The code
// points themselves are the platform's code-page tables.

namespace foliomat::detail {

/// nullptr where the code page leaves the code undefined.
extern const char* const kGlyphNames1250[128];
extern const char* const kGlyphNames1251[128];
extern const char* const kGlyphNames1252[128];
extern const char* const kGlyphNames1253[128];
extern const char* const kGlyphNames1254[128];
extern const char* const kGlyphNames1257[128];

/// The 128 names of codes 128..255 of a code page; any number but the six gives 1252.
const char* const* glyphNamesUpperHalf(int codePage);

}  // namespace foliomat::detail
