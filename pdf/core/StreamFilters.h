#pragma once
// The filters of the three stream classes and the encoding of one stream's data with them.
#include <cstdint>
#include <string>
#include <string_view>

namespace foliomat {

/// Filter bits and levels of the three stream classes; all 0 (no filter) after Abort.
struct CompressionSettings {
    int32_t contentFilters = 0;  ///< class 0: page contents and every other stream
    uint8_t contentLevel = 0;
    int32_t imageFilters = 0;    ///< class 1: images
    uint8_t imageLevel = 0;
    int32_t fileFilters = 0;     ///< class 2: font files and embedded files
    uint8_t fileLevel = 0;
};

/// Filter bits.
enum FilterBits : int32_t { kRunLength = 1, kFlate = 2, kLzw = 4, kAscii85 = 8, kAsciiHex = 16 };

/// One stream's data after encoding, and its /Filter list in decoding order.
struct EncodedStream {
    std::string data;
    std::string filters;
};

/// Encodes `data` with the filters of `streamClass` (1 images, 2 files, else content).
/// `filterText` is the caller's own filter list for data it encoded itself, empty to choose
/// the class filters, or "none" for a stream that must not be filtered. LZW is skipped in
/// PDF/A mode.
EncodedStream EncodeStreamData(std::string data, std::string_view filterText, int streamClass,
                               const CompressionSettings& settings, bool archivalMode);

}  // namespace foliomat
