/*
 * Encodes one stream with the filters its class allows, in a fixed order. RunLength, Flate and LZW
 * apply only when the caller gave no filter list of its own; ASCII85 and ASCIIHex apply in either
 * case. Each encoding goes into whichever of the two kept buffers does not hold the current input,
 * so a filtered result is a view into the encoder.
 */
#include "pdf/core/StreamFilters.h"

#include "pdf/core/FlateCompressor.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/TextTools.h"

namespace foliomat {

std::string_view StreamEncoder::encode(std::string_view data, std::string_view filterText, int streamClass,
                                       const CompressionSettings& settings, bool archivalMode) {
    int32_t bits;
    int level;
    switch (streamClass) {
        case 1:
            bits = settings.imageFilters;
            level = settings.imageLevel;
            break;
        case 2:
            bits = settings.fileFilters;
            level = settings.fileLevel;
            break;
        default:
            bits = settings.contentFilters;
            level = settings.contentLevel;
            break;
    }
    // Only the low eight bits count as filter bits. The same level serves both Flate and LZW, and
    // EncodeLzw clamps it to 0..3.
    bits &= 255;
    m_filters.assign(filterText);
    // The encoders need at least one byte; an empty stream is written unfiltered.
    if (data.empty() || filterText == "none") {
        if (data.empty()) m_filters.clear();
        return data;
    }
    // Each applied filter's name goes in front, so the list ends in decoding order.
    std::string_view current = data;
    auto apply = [&](std::string encoded, const char* name) {
        std::string& target = spare(current);
        target = std::move(encoded);
        current = target;
        m_filters.insert(0, name);
    };
    if (filterText.empty()) {
        if (bits & kRunLength) apply(EncodeRunLength(current), "/RunLengthDecode ");
        if (bits & kFlate) {
            std::string& target = spare(current);
            m_flate.compress(current, level, target);
            current = target;
            m_filters.insert(0, "/FlateDecode ");
        }
        if ((bits & kLzw) && !archivalMode) apply(EncodeLzw(current, level), "/LZWDecode ");
    }
    // Example: with Flate and ASCII85 set and no caller list, the list becomes "/ASCII85Decode
    // /FlateDecode ".
    if (bits & kAscii85) apply(EncodeAscii85(current), "/ASCII85Decode ");
    if (bits & kAsciiHex) apply(EncodeAsciiHex(current), "/ASCIIHexDecode ");
    return current;
}

EncodedStream EncodeStreamData(std::string data, std::string_view filterText, int streamClass,
                               const CompressionSettings& settings, bool archivalMode) {
    StreamEncoder encoder;
    const std::string_view encoded = encoder.encode(data, filterText, streamClass, settings, archivalMode);
    // The view points either into this local encoder's buffers, which end with it, or into data,
    // so the bytes are copied out.
    return {std::string(encoded), encoder.filters()};
}

}  // namespace foliomat
