#pragma once
// The /Differences arrays that give a standard font the glyphs of a Windows code page.
#include <cstdint>
#include <string>

namespace foliomat {

/// The /Differences array text of a character set: 161, 162, 186, 204 and 238 give their own
/// list, every other number the Western (1252) list. The list names the glyph of every
/// defined code from 128 to 255, each run of codes starting with its code number.
std::string GetEncodingDifferences(int32_t charset);

}  // namespace foliomat
