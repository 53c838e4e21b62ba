#pragma once
// Which graphics-state parameter dictionaries (opacity, blend mode) the current document
// already holds: each distinct value is written once and then only selected with "gs".
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace foliomat {

enum class ExtGStateKind { Alpha, FillAlpha, LineAlpha, Blend };

class ExtGStateCache {
public:
    /// Whether the object for `value` (0..100 for the opacities, 0..15 for the blend mode)
    /// has been written into the current document.
    bool isWritten(ExtGStateKind kind, int32_t value) const;
    void markWritten(ExtGStateKind kind, int32_t value);
    /// Forgets every object (a new document writes its own).
    void clear();

    /// The resource-name part of a kind: "GS_", "GSF_", "GSL_" or "GSB_".
    static std::string_view namePrefix(ExtGStateKind kind);

private:
    std::span<const bool> table(ExtGStateKind kind) const;
    std::span<bool> table(ExtGStateKind kind);

    std::array<bool, 101> m_alphaWritten{};
    std::array<bool, 101> m_fillAlphaWritten{};
    std::array<bool, 101> m_lineAlphaWritten{};
    std::array<bool, 16> m_blendWritten{};
};

}  // namespace foliomat
