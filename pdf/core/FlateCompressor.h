#pragma once
// The Flate filter of the stream writer: a zlib stream holding one deflate block (or, for
// large incompressible data, a series of stored blocks).
#include <cstdint>
#include <string>
#include <string_view>

namespace foliomat {

/// Compresses `data` into a complete zlib stream at `level` 0..5; other levels are clamped into that range.
std::string CompressFlate(std::string_view data, int level);

namespace detail {

/// CompressFlate with the dictionary aged every `ageingInterval` input bytes instead of every 2^30
/// bytes, so that tests can show the ageing leaves the output unchanged. `ageingInterval` must be
/// between 1 and 2^30.
std::string compressFlateAgeingEvery(std::string_view data, int level, uint32_t ageingInterval);

}  // namespace detail
}  // namespace foliomat
