#pragma once
// One font in use: a record of the document's font table.
#include <array>
#include <cstdint>
#include <string>

namespace foliomat {

struct FontRecord {
    std::string key;               ///< lookup name in upper case; with `encoding` it identifies the record
    int16_t isTrueType = 0;        ///< 0 false, -1 true: made by AddFont from a TrueType file
    std::string baseFont;          ///< the /BaseFont name written into the font object
    std::array<int16_t, 256> widths{};  ///< advance of each code 0..255 in thousandths of the font size
    int16_t lineHeight = 0;        ///< height of one text line in thousandths of the font size
    int32_t descent = 0;           ///< baseline to lowest glyph bottom in thousandths of the font size, negative
    int32_t encoding = 0;          ///< Windows character-set number the font was selected with
    std::string differences;       ///< the /Differences array text of that character set, empty when none
};

}  // namespace foliomat
