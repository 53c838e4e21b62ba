/*
 * Builds the code-to-Unicode table of the code page that a Windows character set selects, asking
 * the platform's code-page helpers about codes 128 to 255 only.
 */
#include "pdf/text/CodePageMap.h"

#include "platform/CodePage.h"

namespace foliomat {

std::array<int32_t, 256> GetCodePageMap(int32_t charset) {
    std::array<int32_t, 256> map{};
    for (int code = 0; code < 128; ++code) map[code] = code;
    const int codePage = platform::codePageOfCharset(charset);
    for (int code = 128; code < 256; ++code) {
        auto byte = static_cast<unsigned char>(code);
        map[code] = platform::isDefined(byte, codePage) ? static_cast<int32_t>(platform::toUnicode(byte, codePage)) : -1;
    }
    return map;
}

}  // namespace foliomat
