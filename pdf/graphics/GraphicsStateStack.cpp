/*
 * Pops the top saved state by moving it out, giving an empty optional instead of failing when the
 * stack is empty.
 */
#include "pdf/graphics/GraphicsStateStack.h"

namespace foliomat {

std::optional<GraphicsStateRecord> GraphicsStateStack::pop() {
    if (m_records.empty()) return std::nullopt;
    std::optional<GraphicsStateRecord> top(std::move(m_records.back()));
    m_records.pop_back();
    return top;
}

}  // namespace foliomat
