#pragma once
// The decoders of the formats that StreamEncoders.h and EncodeAsciiHex write: RunLength, LZW,
// ASCII85 and ASCIIHex. Each takes the encoded bytes and returns the decoded bytes. Data
// that end without their end-of-data mark decode as far as they go; a byte or code that the
// format does not allow raises run-time error 9, and output beyond `outputLimit` bytes
// raises error 7.
#include <cstddef>
#include <string>
#include <string_view>

namespace foliomat {

/// The largest output a decoder gives unless told otherwise.
constexpr size_t kDefaultDecodeLimit = size_t{256} << 20;

/// RunLengthDecode: a length byte 0..127 copies that many bytes plus one, 129..255 repeats
/// the next byte 257 minus that many times, 128 ends the data.
std::string DecodeRunLength(std::string_view data, size_t outputLimit = kDefaultDecodeLimit);

/// LZWDecode: codes of 9 to 12 bits, most significant bit first, 256 clears the table, 257
/// ends the data. With `earlyChange` 1 (the default of the format) the codes widen one entry
/// early, as EncodeLzw writes them.
std::string DecodeLzw(std::string_view data, int earlyChange = 1, size_t outputLimit = kDefaultDecodeLimit);

/// ASCII85Decode: an optional "<~", groups of five characters "!".."u" (or "z" for four zero
/// bytes), white space anywhere, "~>" at the end.
std::string DecodeAscii85(std::string_view data, size_t outputLimit = kDefaultDecodeLimit);

/// ASCIIHexDecode: pairs of hexadecimal digits, white space anywhere, ">" at the end; an odd
/// last digit counts as followed by 0.
std::string DecodeAsciiHex(std::string_view data, size_t outputLimit = kDefaultDecodeLimit);

}  // namespace foliomat
