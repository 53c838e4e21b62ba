#pragma once
// The Flate filter of the stream writer: a zlib stream holding one deflate block (or, for
// large incompressible data, a series of stored blocks).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foliomat {

class FlateCompressor;
namespace detail {
std::string compressFlateAgeingEvery(std::string_view data, int level, uint32_t ageingInterval);
void startNextStreamAt(FlateCompressor& compressor, uint64_t base);
}  // namespace detail

/// The Flate compressor with its working memory (match tables, token buffer), which it keeps
/// from one stream to the next instead of taking it from the heap for every stream.
class FlateCompressor {
public:
    /// Replaces `out` with `data` compressed into a complete zlib stream at `level` 0..5
    /// (other levels are clamped into that range).
    void compress(std::string_view data, int level, std::string& out);

private:
    friend std::string detail::compressFlateAgeingEvery(std::string_view, int, uint32_t);
    friend void detail::startNextStreamAt(FlateCompressor&, uint64_t);
    void compressWithAgeing(std::string_view data, int level, uint32_t ageingInterval, std::string& out);

    std::unique_ptr<uint8_t[]> m_tokenBuffer;  // left uninitialised: only the written part is read
    size_t m_tokenCapacity = 0;
    std::vector<uint32_t> m_heads;  // the match dictionary's bucket heads
    std::vector<uint32_t> m_older;  // and its ring of older positions
    uint64_t m_nextBase = 0;        // where the next stream's positions start in the tables
};

/// Compresses `data` into a complete zlib stream at `level` 0..5; other levels are clamped into that range.
std::string CompressFlate(std::string_view data, int level);

namespace detail {

/// Makes the compressor's next stream store its positions from `base` on, so that tests can
/// reach the point where the kept tables are cleared. `base` must not lie below where the next
/// stream would start anyway.
void startNextStreamAt(FlateCompressor& compressor, uint64_t base);

/// CompressFlate with the dictionary aged every `ageingInterval` input bytes instead of every 2^30
/// bytes, so that tests can show the ageing leaves the output unchanged. `ageingInterval` must be
/// between 1 and 2^30.
std::string compressFlateAgeingEvery(std::string_view data, int level, uint32_t ageingInterval);

}  // namespace detail
}  // namespace foliomat
