#pragma once
// Small procedures on texts and byte arrays shared by every part of the writer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliomat {

/// The character that follows the backslash when a literal string escapes `byte`
/// (\ ( ) CR LF), 0 for a byte written as it is.
char LiteralEscape(unsigned char byte);
/// How many bytes of the text a literal string escapes.
size_t CountLiteralEscapes(std::string_view text);

/// The text with the five escapes of a PDF literal string: \ ( ) CR LF.
std::string EscapeString(std::string_view text);
/// Appends EscapeString(text) to `out`.
void AppendEscaped(std::string& out, std::string_view text);
/// Writes EscapeString(text) at `out`, which has room for it (the text's length and one byte
/// per escape), given `escapes` = CountLiteralEscapes(text); returns the end of what it wrote.
char* WriteEscaped(char* out, std::string_view text, size_t escapes);

/// The text with the occurrences of `find` replaced, searching from 1-based `start` (below
/// 2 means the whole text), at most `maxCount` of them, left to right.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        int32_t start = 1, int32_t maxCount = 2147483647);

/// The pieces between separators (one piece, the text, when either is empty).
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

/// A big-endian whole number of 2 or 4 bytes at `index` (0 for another size). Raises error 9
/// for bytes outside the array and error 6 for an unsigned 4-byte value above 2147483647.
int32_t ReadIntBE(std::string_view bytes, int64_t index, int size, bool isUnsigned);
/// A little-endian unsigned whole number of 2 or 4 bytes at `index`.
int32_t ReadIntLE(std::string_view bytes, int64_t index, int size);

/// The value of a hexadecimal digit (either case), -1 for any other byte.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The white-space characters of PDF: NUL, tab, line feed, form feed, carriage return, blank.
inline constexpr std::string_view kPdfWhiteSpace("\0\t\n\f\r ", 6);
/// Whether the byte is PDF white space.
inline bool IsPdfWhiteSpace(char c) {
    return kPdfWhiteSpace.find(c) != std::string_view::npos;
}

/// The bytes that pairs of hexadecimal digits spell.
std::string DecodeHexText(std::string_view digits);

/// The bytes of a PDF name (without its leading "/"): every byte outside 33..126, the
/// delimiters ( ) < > [ ] { } / % and "#" itself become "#" and two hexadecimal digits.
std::string EncodeName(std::string_view name);
/// Longest name, after encoding, that PDF readers must accept.
inline constexpr size_t kMaxNameLength = 127;
/// Whether `raw`, encoded as `encoded`, makes a name that PDF readers accept with
/// `prefixLength` bytes in front of it: no NUL, which no name can hold, and at most
/// kMaxNameLength bytes in all.
inline bool IsWritableName(std::string_view raw, std::string_view encoded, size_t prefixLength) {
    return raw.find('\0') == std::string_view::npos && prefixLength + encoded.size() <= kMaxNameLength;
}

/// Each byte as two upper-case hexadecimal digits.
std::string EncodeAsciiHex(std::string_view bytes);

}  // namespace foliomat
