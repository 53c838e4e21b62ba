#include "pdf/core/StreamFilters.h"

#include "pdf/core/FlateCompressor.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/TextTools.h"

namespace foliomat {

EncodedStream EncodeStreamData(std::string data, std::string_view filterText, int streamClass,
                               const CompressionSettings& settings, bool archivalMode) {
    int32_t bits;
    int level;
    switch (streamClass) {
        case 1: bits = settings.imageFilters; level = settings.imageLevel; break;
        case 2: bits = settings.fileFilters; level = settings.fileLevel; break;
        default: bits = settings.contentFilters; level = settings.contentLevel; break;
    }
    bits &= 255;
    EncodedStream out{std::move(data), std::string(filterText)};
    // The encoders need at least one byte; an empty stream is written unfiltered.
    if (out.data.empty() || filterText == "none") {
        if (out.data.empty()) out.filters.clear();
        return out;
    }
    // Each applied filter's name goes in front, so the list ends in decoding order.
    if (filterText.empty()) {
        if (bits & kRunLength) {
            out.data = EncodeRunLength(out.data);
            out.filters = "/RunLengthDecode " + out.filters;
        }
        if (bits & kFlate) {
            out.data = CompressFlate(out.data, level);
            out.filters = "/FlateDecode " + out.filters;
        }
        if ((bits & kLzw) && !archivalMode) {
            out.data = EncodeLzw(out.data, level);
            out.filters = "/LZWDecode " + out.filters;
        }
    }
    if (bits & kAscii85) {
        out.data = EncodeAscii85(out.data);
        out.filters = "/ASCII85Decode " + out.filters;
    }
    if (bits & kAsciiHex) {
        out.data = EncodeAsciiHex(out.data);
        out.filters = "/ASCIIHexDecode " + out.filters;
    }
    return out;
}

}  // namespace foliomat
