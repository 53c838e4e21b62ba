#pragma once
// The fonts a document uses and the current selection.
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/text/FontRecord.h"

namespace foliomat {

/// The last font selection.
struct CurrentFont {
    std::string fontFamily;    ///< the family name exactly as passed to SetFont
    int32_t fontStyle = 0;     ///< 1 bold, 2 italic, 4 underline, 8 overline, 16 strike-through
    int32_t fontEncoding = 0;  ///< the character-set number as passed
    float fontSize = 0.0f;     ///< points; 0 = no size yet
    std::string fontResource;  ///< resource name without the prefix
    int32_t fontIndex = 0;     ///< index in the font table; 0 = none
};

/// Font records indexed from 1. Records are never changed or removed once made.
class FontTable {
public:
    /// The index of the first record with this key and encoding, 0 when there is none.
    int32_t find(const std::string& key, int32_t encoding) const;
    /// Adds an empty record and returns its index (the new count).
    int32_t add();
    FontRecord& record(int32_t index) { return m_records.at(static_cast<size_t>(index)); }
    const FontRecord& record(int32_t index) const { return m_records.at(static_cast<size_t>(index)); }
    int32_t count() const { return static_cast<int32_t>(m_records.size()) - 1; }
    /// Forgets every record (Abort).
    void reset();

    /// The resource name under which a record's font object was registered (empty until then).
    const std::string& registeredName(int32_t index) const { return m_names.at(static_cast<size_t>(index)); }
    void setRegisteredName(int32_t index, std::string name) { m_names.at(static_cast<size_t>(index)) = std::move(name); }
    /// Whether a font object is already registered under this resource name.
    bool isRegistered(const std::string& name) const;

private:
    std::vector<FontRecord> m_records{FontRecord{}};
    std::vector<std::string> m_names{std::string()};
};

}  // namespace foliomat
