#pragma once
// Text strings of a PDF file (titles, notes, field values, document information): what a
// viewer shows of them is read as PDFDocEncoding or, after a byte-order mark, as UTF-16BE,
// never as a Windows code page.
#include <string>
#include <string_view>

namespace foliomat {

/// The bytes of a text string that a viewer reads as the characters of `text`, a text in
/// code page `codePage`: the PDFDocEncoding bytes when that encoding has every character and
/// they do not begin with what a reader takes for a byte-order mark (FE FF, or EF BB BF for
/// UTF-8), else FE FF followed by the characters in UTF-16BE. Bytes the code page leaves
/// undefined stand for the C1 control of the same value, as the platform reads them.
std::string EncodeTextString(std::string_view text, int codePage = 1252);

}  // namespace foliomat
