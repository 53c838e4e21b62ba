#include "pdf/core/TextString.h"

#include <optional>

#include "platform/CodePage.h"

namespace foliomat {

namespace {

// PDFDocEncoding where it differs from Latin-1: the accents at 0x18..0x1F, the
// punctuation, ligatures and letters at 0x80..0x9E and the euro sign at 0xA0.
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kHigh[31] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
                                0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
                                0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};

// The PDFDocEncoding byte of a character, when the encoding has one.
std::optional<unsigned char> pdfDocByte(char32_t c) {
    if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD))
        return static_cast<unsigned char>(c);
    if (c == 0x20AC) return 0xA0;
    for (unsigned char i = 0; i < std::size(kLow); ++i)
        if (kLow[i] == c) return static_cast<unsigned char>(0x18 + i);
    for (unsigned char i = 0; i < std::size(kHigh); ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The characters of `text` in UTF-16BE after the byte-order mark. Every character of the
// six code pages lies in the basic plane: one unit each.
std::string utf16Text(std::string_view text, int codePage) {
    std::string out = "\xFE\xFF";
    out.reserve(2 + 2 * text.size());
    for (const char c : text) {
        const char32_t u = platform::toUnicode(static_cast<unsigned char>(c), codePage);
        out += static_cast<char>(u >> 8 & 0xFF);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

// Bytes a reader takes for a byte-order mark rather than PDFDocEncoding text: FE FF (UTF-16)
// and, in PDF 2.0, EF BB BF (UTF-8).
bool startsWithByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB\xBF");
}

}  // namespace

std::string EncodeTextString(std::string_view text, int codePage) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const std::optional<unsigned char> b =
            pdfDocByte(platform::toUnicode(static_cast<unsigned char>(byte), codePage));
        if (!b) return utf16Text(text, codePage);
        out += static_cast<char>(*b);
    }
    // "þÿ..." or "ï»¿..." in PDFDocEncoding would read as a byte-order mark.
    if (startsWithByteOrderMark(out)) return utf16Text(text, codePage);
    return out;
}

}  // namespace foliomat
