#include "pdf/reader/InputDocTable.h"

#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
const InputXrefEntry kEmptyEntry{};
// The vector of entries grows to an index at most twice the number of entries set so far,
// plus this many: entries set in order, or a little out of order, stay in the vector.
constexpr int64_t kDenseSlack = 1024;
}  // namespace

void InputXrefTable::reset() {
    m_dense.clear();
    m_dense.shrink_to_fit();
    m_sparse.clear();
    m_extensions = 0;
    m_size = 1;
}

void InputXrefTable::grow(int64_t k) {
    if (k < m_size) return;
    if (k > kMaxIndex) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    m_size = static_cast<int32_t>(k + 1);
}

const InputXrefEntry& InputXrefTable::at(int64_t k) const {
    if (k < 0 || k >= m_size) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    if (!m_sparse.empty()) {
        if (auto it = m_sparse.find(static_cast<int32_t>(k)); it != m_sparse.end()) return it->second;
    }
    if (k < static_cast<int64_t>(m_dense.size())) return m_dense[static_cast<size_t>(k)];
    return kEmptyEntry;
}

InputXrefEntry& InputXrefTable::mutableAt(int64_t k) {
    if (k < 0 || k >= m_size) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    if (!m_sparse.empty()) {
        if (auto it = m_sparse.find(static_cast<int32_t>(k)); it != m_sparse.end()) return it->second;
    }
    if (k < static_cast<int64_t>(m_dense.size())) return m_dense[static_cast<size_t>(k)];
    ++m_extensions;
    if (k <= 2 * int64_t{m_extensions} + kDenseSlack) {
        m_dense.resize(static_cast<size_t>(k) + 1);
        return m_dense[static_cast<size_t>(k)];
    }
    return m_sparse[static_cast<int32_t>(k)];
}

}  // namespace foliomat
