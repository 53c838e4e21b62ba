#pragma once
// Unicode meaning of the 256 codes of the Windows code page that a character set names.
#include <array>
#include <cstdint>

namespace foliomat {

/// Code point of each code 0..255 in the code page of a Windows character set (161 1253,
/// 162 1254, 186 1257, 204 1251, 238 1250, any other 1252); -1 where the code page leaves a
/// code undefined. Codes 0..127 are the code itself.
std::array<int32_t, 256> GetCodePageMap(int32_t charset);

}  // namespace foliomat
