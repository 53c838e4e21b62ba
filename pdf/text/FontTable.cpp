#include "pdf/text/FontTable.h"

#include <algorithm>

namespace foliomat {

int32_t FontTable::find(const std::string& key, int32_t encoding) const {
    for (size_t i = 1; i < m_records.size(); ++i)
        if (m_records[i].key == key && m_records[i].encoding == encoding) return static_cast<int32_t>(i);
    return 0;
}

int32_t FontTable::add() {
    m_records.emplace_back();
    m_names.emplace_back();
    return count();
}

void FontTable::reset() {
    m_records.assign(1, FontRecord{});
    m_names.assign(1, std::string());
}

bool FontTable::isRegistered(const std::string& name) const {
    return std::find(m_names.begin() + 1, m_names.end(), name) != m_names.end();
}

}  // namespace foliomat
