#pragma once
// zlib as the tests' independent deflate: input for our inflater and PNG files.
#include <zlib.h>

#include <string>

namespace testsupport {

/// zlib's compressed form of `data` (with its two header bytes and Adler-32 trailer).
inline std::string zlibCompress(const std::string& data, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

}  // namespace testsupport
