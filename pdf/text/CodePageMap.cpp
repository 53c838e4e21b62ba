#include "pdf/text/CodePageMap.h"

#include "pdf/text/CodePageGlyphTables.h"
#include "platform/CodePage.h"

namespace foliomat {

std::array<int32_t, 256> GetCodePageMap(int32_t charset) {
    std::array<int32_t, 256> map{};
    for (int code = 0; code < 128; ++code) map[code] = code;
    const detail::CodePageEntry* upper = detail::codePageUpperHalf(platform::codePageOfCharset(charset));
    for (int i = 0; i < 128; ++i) map[128 + i] = upper[i].codePoint;
    return map;
}

}  // namespace foliomat
