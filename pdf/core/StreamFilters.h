#pragma once
// The filters of the three stream classes and the encoding of one stream's data with them.
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/core/FlateCompressor.h"

namespace foliomat {

/// Filter bits and levels of the three stream classes; all 0 (no filter) after Abort.
struct CompressionSettings {
    int32_t contentFilters = 0;  ///< class 0: page contents and every other stream
    uint8_t contentLevel = 0;
    int32_t imageFilters = 0;  ///< class 1: images
    uint8_t imageLevel = 0;
    int32_t fileFilters = 0;  ///< class 2: font files and embedded files
    uint8_t fileLevel = 0;
};

/// Filter bits.
enum FilterBits : int32_t { kRunLength = 1, kFlate = 2, kLzw = 4, kAscii85 = 8, kAsciiHex = 16 };

/// One stream's data after encoding, and its /Filter list in decoding order.
struct EncodedStream {
    std::string data;
    std::string filters;
};

/// The encoder of the writer's streams. It keeps its buffers and the Flate compressor's
/// working memory from one stream to the next, so that a document of many pages does not
/// take and return heap memory for each of them.
class StreamEncoder {
public:
    /// Encodes `data` with the filters of `streamClass` (1 images, 2 files, else content).
    /// `filterText` is the caller's own filter list for data it encoded itself, empty to
    /// choose the class filters, or "none" for a stream that must not be filtered. LZW is
    /// skipped in PDF/A mode. The result is `data` itself when no filter applies, else a view
    /// of the encoder's buffer, valid until the next call.
    std::string_view encode(std::string_view data, std::string_view filterText, int streamClass,
                            const CompressionSettings& settings, bool archivalMode);
    /// The /Filter list of the last encode, in decoding order ("" for none).
    const std::string& filters() const { return m_filters; }

private:
    /// The buffer that does not hold `current`, to receive the next encoding.
    std::string& spare(std::string_view current) { return current.data() == m_first.data() ? m_second : m_first; }

    FlateCompressor m_flate;
    std::string m_first;
    std::string m_second;
    std::string m_filters;
};

/// Encodes `data` with the filters of `streamClass` (1 images, 2 files, else content).
/// `filterText` is the caller's own filter list for data it encoded itself, empty to choose
/// the class filters, or "none" for a stream that must not be filtered. LZW is skipped in
/// PDF/A mode.
EncodedStream EncodeStreamData(std::string data, std::string_view filterText, int streamClass,
                               const CompressionSettings& settings, bool archivalMode);

}  // namespace foliomat
