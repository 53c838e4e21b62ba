#pragma once
// The numbers behind the made-up samples: splitmix64, so that every platform and standard
// library writes the same bytes from the same seed.
#include <cstdint>

namespace samples {

/// The next number of the sequence whose state is `state` (advanced).
inline uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace samples
