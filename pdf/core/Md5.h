#pragma once
// MD5 message digest (RFC 1321), used by the standard security handler for its keys.
#include <string>
#include <string_view>

namespace foliomat {

/// The 16-byte MD5 digest of the bytes of `text`, one byte per character, in RFC 1321 order.
std::string ComputeMd5(std::string_view text);

}  // namespace foliomat
