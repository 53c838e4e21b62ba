#include "pdf/text/EncodingDifferences.h"

#include "pdf/text/CodePageGlyphTables.h"
#include "platform/CodePage.h"

namespace foliomat {

std::string GetEncodingDifferences(int32_t charset) {
    const int codePage = platform::codePageOfCharset(charset);
    const char* const* names = detail::glyphNamesUpperHalf(codePage);
    std::string list = "[";
    bool first = true;
    bool needCode = true;  // a run of names starts with its code: at 128 and after undefined codes
    for (int i = 0; i < 128; ++i) {
        if (names[i] == nullptr) {
            needCode = true;
            continue;
        }
        if (needCode) {
            if (!first) list += ' ';
            list += std::to_string(128 + i);
            first = false;
            needCode = false;
        }
        list += " /";
        list += names[i];
    }
    // The Western list closes with " ]", as the font objects written so far have it; the
    // other lists close right after their last name.
    if (codePage == 1252) list += ' ';
    list += ']';
    return list;
}

}  // namespace foliomat
