#pragma once
// Widths of the two symbol fonts, in thousandths of the font size, by code 0..255 (data).
#include <cstdint>

namespace foliomat::detail {

extern const int16_t kSymbolWidths[256];
extern const int16_t kZapfDingbatsWidths[256];

}  // namespace foliomat::detail
