#pragma once
// The sums that measuring and writing a line of text need, taken in one walk over its bytes.
#include <array>
#include <cstdint>
#include <string_view>

namespace foliomat {

/// What one walk over a line gives.
struct LineSums {
    int64_t widths = 0;   ///< sum of the glyph widths, thousandths of the font size
    int32_t blanks = 0;   ///< bytes 32
    int32_t escapes = 0;  ///< bytes that a literal string escapes
};

/// A font's widths packed with the blank and escape marks of each code, so that a line is
/// summed with one addition per byte.
class LineMeasure {
public:
    /// Longest line that `sum` takes: the three sums stay inside their fields up to it.
    static constexpr size_t kMaxLength = 32767;

    explicit LineMeasure(const std::array<int16_t, 256>& widths);
    /// The sums of a text of at most kMaxLength bytes.
    LineSums sum(std::string_view text) const;

private:
    // Per code: bits 0..31 the width plus 32768 (never negative), 32..47 one for a blank,
    // 48..63 one for a byte that is escaped. Over 32767 bytes no field reaches the next.
    std::array<uint64_t, 256> m_packed{};
};

}  // namespace foliomat
