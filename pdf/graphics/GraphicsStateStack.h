#pragma once
// The stack of saved drawing states shared by drawing spaces, tables and barcodes. Each
// closing member takes the top record, whoever pushed it.
#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/graphics/GraphicsStateRecord.h"

namespace foliomat {

class GraphicsStateStack {
public:
    void push(GraphicsStateRecord record) { m_records.push_back(std::move(record)); }
    /// Takes the top record off the stack; nothing when the stack is empty.
    std::optional<GraphicsStateRecord> pop();
    /// The top record, or none when the stack is empty.
    const GraphicsStateRecord* top() const { return m_records.empty() ? nullptr : &m_records.back(); }
    /// Number of records in use.
    int32_t depth() const { return static_cast<int32_t>(m_records.size()); }
    /// Empties the stack (Abort).
    void clear() { m_records.clear(); }

private:
    std::vector<GraphicsStateRecord> m_records;
};

}  // namespace foliomat
