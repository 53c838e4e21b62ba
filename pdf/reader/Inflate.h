#pragma once
// The reader's decoder of deflate data (RFC 1951) for the streams of input PDF files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace foliomat {

/// Decodes raw deflate data in memory. One instance keeps the static tables and the decode
/// tables of the last block between calls, as the reader's inflate state.
class Inflate {
public:
    /// Output beyond this many bytes ends a call with run-time error 7 (a decompression bomb).
    static constexpr size_t kDefaultOutputLimit = size_t{256} << 20;

    Inflate();

    /// Replaces `data` (raw deflate data, no zlib header) with the decoded bytes. Returns 0,
    /// -1 when a block of the reserved type 3 was met, -2 when a stored block's length and its
    /// complement disagree (a later finding overwrites an earlier one). Input that ends early,
    /// a code that matches nothing or a distance reaching before the first byte raise error 9;
    /// `data` is then left unchanged. `initialSize` only sizes the first output buffer.
    int32_t inflateBytes(std::string& data, int32_t initialSize = 1000, bool deflate64 = false);

    /// Sets the largest output a call may produce.
    void setOutputLimit(size_t limit) { m_outputLimit = limit; }
    size_t outputLimit() const { return m_outputLimit; }

    struct CodeBase {
        int16_t extraBits = 0;
        int32_t base = 0;
    };

    /// A canonical Huffman code ready for decoding: a direct table for codes of up to
    /// kFastBits bits (indexed by the next input bits, first bit lowest) and the canonical
    /// counts and symbol order for longer codes.
    struct DecodeTable {
        static constexpr int kFastBits = 10;
        bool built = false;
        int maxLength = 0;
        int minLength = 16;
        std::array<uint16_t, 1u << kFastBits> fast{};  // (symbol << 4) | length; 0 = longer code
        std::array<uint16_t, 16> count{};              // codes of each length
        std::vector<uint16_t> symbols;                 // symbols in canonical order
    };

    /// Builds `table` from the code lengths of symbols 0 to lengths.size() - 1. Returns the
    /// Kraft leftover: 0 for a complete code, above 0 for an incomplete one (the table is
    /// built), below 0 for an over-subscribed one (the table is left as it was).
    static int buildDecodeTable(DecodeTable& table, const uint8_t* lengths, int symbolCount);

private:
    void buildStaticTables();

    bool m_tablesReady = false;
    std::array<CodeBase, 32> m_lengthCodes{};
    std::array<CodeBase, 32> m_distanceCodes{};
    std::array<int16_t, 19> m_codeLengthOrder{};
    DecodeTable m_literalTable;
    DecodeTable m_distanceTable;
    DecodeTable m_codeLengthTable;
    size_t m_outputLimit = kDefaultOutputLimit;
};

}  // namespace foliomat
