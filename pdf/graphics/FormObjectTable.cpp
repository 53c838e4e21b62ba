/*
 * Looks up form objects by exact name and tests their placement bits against a page and a layer.
 */
#include "pdf/graphics/FormObjectTable.h"

namespace foliomat {

bool PlacedOnPage(int32_t options, int32_t page, bool foreground) {
    if (options == 0 || ((options & 16) != 0) != foreground) return false;
    bool placed = (options & 7) == 7 || ((options & 2) && page % 2 == 0) || ((options & 4) && page % 2 != 0);
    // Example: options 12 on page 3 behind the content gives true, as 3 is odd; on page 1 the 8
    // bit makes it false.
    if (page == 1) placed = ((options & 1) || placed) && !(options & 8);
    return placed;
}

const FormObjectRecord* FormObjectTable::find(std::string_view name) const {
    for (const FormObjectRecord& r : m_records)
        if (r.name == name) return &r;
    return nullptr;
}

const FormObjectRecord* FormObjectTable::findWritten(std::string_view name) const {
    for (const FormObjectRecord& r : m_records)
        if (r.name == name && r.objectNumber != 0) return &r;
    return nullptr;
}

}  // namespace foliomat
