/*
 * Records sit in a vector whose slot 0 holds none; find and isRegistered walk only slots 1 to the
 * count, while entry checks an index against the vector's size, so records kept after reset stay
 * readable by index but are never found by key or name.
 */
#include "pdf/text/FontTable.h"

#include "platform/RuntimeError.h"

namespace foliomat {

int32_t FontTable::find(const std::string& key, int32_t encoding) const {
    for (int32_t i = 1; i <= m_count; ++i) {
        const FontRecord& r = m_entries[static_cast<size_t>(i)].record;
        if (r.key == key && r.encoding == encoding) return i;
    }
    return 0;
}

int32_t FontTable::add(FontRecord record, std::string name) {
    // A count of 0 shrinks the vector back to its empty slot 0, so the record added next gets
    // index 1 and the kept records are gone.
    if (m_count == 0) m_entries.resize(1);  // the records of an earlier document go
    m_entries.push_back(Entry{std::move(record), std::move(name)});
    m_count = static_cast<int32_t>(m_entries.size()) - 1;
    return m_count;
}

const FontTable::Entry& FontTable::entry(int32_t index) const {
    if (index < 1 || static_cast<size_t>(index) >= m_entries.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    return m_entries[static_cast<size_t>(index)];
}

const FontRecord& FontTable::record(int32_t index) const {
    return entry(index).record;
}

const LineMeasure& FontTable::measure(int32_t index) const {
    return entry(index).measure;
}

const std::string& FontTable::registeredName(int32_t index) const {
    return entry(index).name;
}

bool FontTable::isRegistered(const std::string& name) const {
    for (int32_t i = 1; i <= m_count; ++i)
        if (m_entries[static_cast<size_t>(i)].name == name) return true;
    return false;
}

}  // namespace foliomat
