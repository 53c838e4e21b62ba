#pragma once
// Conversion between single-byte Windows code-page text and UTF-8. Text inside the system
// stays in code-page bytes; these conversions are for the edges (terminal, GUI, file names, XML).
#include <string>
#include <string_view>

namespace platform {

/// The code pages the system handles: 1250, 1251, 1252, 1253, 1254 and 1257.
bool isSupportedCodePage(int codePage);

/// Windows character-set number to code page: 161 1253, 162 1254, 186 1257, 204 1251,
/// 238 1250, anything else 1252.
int codePageOfCharset(int charset);

/// Unicode code point of one byte in a code page (an unsupported code page counts as 1252).
char32_t toUnicode(unsigned char byte, int codePage = 1252);

/// Whether a code page defines a byte (bytes below 128 always are).
bool isDefined(unsigned char byte, int codePage = 1252);

/// Byte for a code point in a code page, or `substitute` when the code page lacks it.
char fromUnicode(char32_t codePoint, int codePage = 1252, char substitute = '?');

/// Code-page text to UTF-8.
std::string toUtf8(std::string_view text, int codePage = 1252);

/// UTF-8 to code-page text; characters the code page lacks, and malformed sequences,
/// become `substitute`.
std::string fromUtf8(std::string_view utf8, int codePage = 1252, char substitute = '?');

}  // namespace platform
