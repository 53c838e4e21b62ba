#include "pdf/reader/InputDocTable.h"

#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
const InputXrefEntry kEmptyEntry{};
}

void InputXrefTable::reset() {
    m_entries.clear();
    m_size = 1;
}

void InputXrefTable::grow(int64_t k) {
    if (k < m_size) return;
    if (k > kMaxIndex) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    m_size = static_cast<int32_t>(k + 1);
}

const InputXrefEntry& InputXrefTable::at(int64_t k) const {
    if (k < 0 || k >= m_size) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    if (k >= static_cast<int64_t>(m_entries.size())) return kEmptyEntry;
    return m_entries[static_cast<size_t>(k)];
}

InputXrefEntry& InputXrefTable::mutableAt(int64_t k) {
    if (k < 0 || k >= m_size) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    if (k >= static_cast<int64_t>(m_entries.size())) m_entries.resize(static_cast<size_t>(k) + 1);
    return m_entries[static_cast<size_t>(k)];
}

}  // namespace foliomat
