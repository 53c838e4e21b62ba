/*
 * Tracks, per kind, which values already have a graphics-state dictionary in the current document:
 * three opacity tables of 101 flags and one blend table of 16. isWritten and markWritten both
 * reach the right array through table(). An index outside the table is ignored by markWritten and
 * reads as unwritten. clear resets all four tables.
 */
#include "pdf/graphics/ExtGStateCache.h"

#include <utility>

namespace foliomat {

std::span<const bool> ExtGStateCache::table(ExtGStateKind kind) const {
    switch (kind) {
        case ExtGStateKind::Alpha:
            return m_alphaWritten;
        case ExtGStateKind::FillAlpha:
            return m_fillAlphaWritten;
        case ExtGStateKind::LineAlpha:
            return m_lineAlphaWritten;
        case ExtGStateKind::Blend:
            // Blend leaves the switch so that the return after it covers it, and every path
            // returns a table.
            break;
    }
    return m_blendWritten;
}

std::span<bool> ExtGStateCache::table(ExtGStateKind kind) {
    // The non-const overload reuses the const mapping; casting away const is sound because the
    // arrays belong to this non-const object.
    std::span<const bool> flags = std::as_const(*this).table(kind);
    return {const_cast<bool*>(flags.data()), flags.size()};
}

// The callers clamp the value first; a value outside the table counts as never written.
bool ExtGStateCache::isWritten(ExtGStateKind kind, int32_t value) const {
    std::span<const bool> flags = table(kind);
    return value >= 0 && static_cast<size_t>(value) < flags.size() && flags[static_cast<size_t>(value)];
}

void ExtGStateCache::markWritten(ExtGStateKind kind, int32_t value) {
    std::span<bool> flags = table(kind);
    if (value >= 0 && static_cast<size_t>(value) < flags.size()) flags[static_cast<size_t>(value)] = true;
}

void ExtGStateCache::clear() {
    m_alphaWritten.fill(false);
    m_fillAlphaWritten.fill(false);
    m_lineAlphaWritten.fill(false);
    m_blendWritten.fill(false);
}

std::string_view ExtGStateCache::namePrefix(ExtGStateKind kind) {
    switch (kind) {
        case ExtGStateKind::Alpha:
            return "GS_";
        case ExtGStateKind::FillAlpha:
            return "GSF_";
        case ExtGStateKind::LineAlpha:
            return "GSL_";
        case ExtGStateKind::Blend:
            break;
    }
    return "GSB_";
}

}  // namespace foliomat
