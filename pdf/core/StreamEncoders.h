#pragma once
// The RunLength, LZW and ASCII85 encoders of the stream writer (ASCIIHex is EncodeAsciiHex
// in TextTools.h). Each takes the bytes and returns the encoded bytes.
#include <string>
#include <string_view>

namespace foliomat {

/// RunLengthDecode format: repeat runs of 2..128 equal bytes, literal runs of up to 128
/// bytes, the end code 128.
std::string EncodeRunLength(std::string_view data);

/// LZWDecode format with early change, codes of at most 9 + `level` bits (level 0..3;
/// other values are clamped into that range).
std::string EncodeLzw(std::string_view data, int level);

/// ASCII85Decode format without "<~", with "z" for zero groups and "~>" at the end.
std::string EncodeAscii85(std::string_view data);

}  // namespace foliomat
