#pragma once
// Decodes the stream data of input files through their /Filter chain: every filter that
// the writer itself produces (Flate, LZW, RunLength, ASCII85, ASCIIHex), in any order.
#include <optional>
#include <string>
#include <vector>

#include "pdf/reader/Inflate.h"

namespace foliomat {

class StreamDecoder {
public:
    explicit StreamDecoder(Inflate& inflate) : m_inflate(inflate) {}

    /// The filter names of a /Filter value (a name such as "/FlateDecode" or an array text),
    /// in decoding order, each with its "/"; empty for an empty value or an empty array.
    static std::vector<std::string> filterNames(const std::string& filter);

    /// `data` decoded through `filter` with the parameters `decodeParms` (the /DecodeParms
    /// value, empty for none). Empty when a filter or a parameter is one the reader does not
    /// decode (another filter, a predictor); damaged data raise the decoder's error, and
    /// output beyond the inflater's limit raises error 7. Flate data begin with the two
    /// bytes of the zlib header.
    std::optional<std::string> tryDecode(std::string data, const std::string& filter,
                                         const std::string& decodeParms = {});
    /// tryDecode, with error 321 (invalid file format) for data the reader cannot decode.
    std::string mustDecode(std::string data, const std::string& filter, const std::string& decodeParms = {});

private:
    Inflate& m_inflate;
};

}  // namespace foliomat
