#pragma once
// The fonts a document uses and the current selection.
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/text/FontRecord.h"
#include "pdf/text/LineMeasure.h"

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

/// Font records indexed from 1. Records are never changed or removed once made. Abort sets
/// the count to 0 and keeps the records, so that a measurement with the font still selected
/// reads the kept record; the first record added afterwards drops them.
class FontTable {
public:
    /// The index of the first record in use with this key and encoding, 0 when there is none.
    int32_t find(const std::string& key, int32_t encoding) const;
    /// Adds a record whose font object is registered under `name`; returns its index (the
    /// new count).
    int32_t add(FontRecord record, std::string name);
    /// A record in use or kept from before Abort. Raises error 9 for any other index.
    const FontRecord& record(int32_t index) const;
    /// The widths of that record packed for measuring lines.
    const LineMeasure& measure(int32_t index) const;
    /// The number of records in use.
    int32_t count() const { return m_count; }
    /// Whether `index` is a record in use: not 0 (no font) and not one kept from before Abort.
    bool inUse(int32_t index) const { return index >= 1 && index <= m_count; }
    /// Sets the count to 0 (Abort).
    void reset() { m_count = 0; }

    /// The resource name under which a record's font object was registered.
    const std::string& registeredName(int32_t index) const;
    /// Whether a record in use has its font object registered under this resource name.
    bool isRegistered(const std::string& name) const;

private:
    struct Entry {
        FontRecord record;
        std::string name;
        LineMeasure measure{record.widths};
    };
    const Entry& entry(int32_t index) const;

    std::vector<Entry> m_entries{Entry{}};  // index 0 unused
    int32_t m_count = 0;
};

}  // namespace foliomat
