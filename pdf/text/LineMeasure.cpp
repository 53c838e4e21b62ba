#include "pdf/text/LineMeasure.h"

#include <cassert>

#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {
constexpr uint64_t kWidthBias = 32768;
constexpr uint64_t kBlank = uint64_t{1} << 32;
constexpr uint64_t kEscape = uint64_t{1} << 48;
}  // namespace

LineMeasure::LineMeasure(const std::array<int16_t, 256>& widths) {
    for (size_t code = 0; code < 256; ++code) {
        uint64_t entry = static_cast<uint64_t>(widths[code] + static_cast<int64_t>(kWidthBias));
        if (code == ' ') entry += kBlank;
        if (LiteralEscape(static_cast<unsigned char>(code)) != 0) entry += kEscape;
        m_packed[code] = entry;
    }
}

// GCC's vectoriser would turn the table look-ups into emulated gathers, which cost more than
// the plain loads.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
LineSums
LineMeasure::sum(std::string_view text) const {
    assert(text.size() <= kMaxLength);
    // Four bytes a step into two sums: the loads of the table entries do not wait on each other.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    uint64_t first = 0;
    uint64_t second = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        first += m_packed[bytes[i]] + m_packed[bytes[i + 1]];
        second += m_packed[bytes[i + 2]] + m_packed[bytes[i + 3]];
    }
    for (; i < n; ++i) first += m_packed[bytes[i]];
    const uint64_t total = first + second;
    LineSums sums;
    sums.widths = static_cast<int64_t>(total & 0xFFFFFFFFu) - static_cast<int64_t>(kWidthBias * text.size());
    sums.blanks = static_cast<int32_t>((total >> 32) & 0xFFFFu);
    sums.escapes = static_cast<int32_t>(total >> 48);
    return sums;
}

}  // namespace foliomat
