#include "pdf/text/TableStack.h"

#include <climits>

#include "pdf/graphics/SingleArithmetic.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

// Whole-number sums are 32-bit: beyond that range they overflow.
int32_t checkedSum(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) throw platform::RuntimeError(platform::kOverflow);
    return static_cast<int32_t>(value);
}

float edgeAt(const std::vector<float>& edges, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= edges.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    return edges[static_cast<size_t>(index)];
}

}  // namespace

void TableStack::begin(float x, float y, float rowsHeight, const std::vector<float>& colsWidth) {
    if (colsWidth.size() > static_cast<size_t>(kMaxTableColumns)) throw platform::RuntimeError(platform::kOutOfMemory);
    // The edges first: a sum that overflows opens no table.
    std::vector<float> columnEdges{x};
    columnEdges.reserve(colsWidth.size() + 1);
    for (float width : colsWidth) columnEdges.push_back(addSingle(columnEdges.back(), width));
    std::vector<float> rowEdges{y, addSingle(y, rowsHeight)};

    // The first table of a nest starts a fresh stack.
    if (m_depth == 0) m_records.assign(1, TableRecord{});
    ++m_depth;
    if (m_records.size() <= static_cast<size_t>(m_depth)) m_records.resize(static_cast<size_t>(m_depth) + 1);
    TableRecord& t = m_records[static_cast<size_t>(m_depth)];
    // The cell fields keep their old values until the next cell.
    t.originX = x;
    t.originY = y;
    t.columnCount = static_cast<int32_t>(colsWidth.size());
    t.columnEdges = std::move(columnEdges);
    t.rowCount = 1;
    t.rowHeight = rowsHeight;
    t.rowEdges = std::move(rowEdges);
}

CellRect TableStack::cell(int32_t row, int32_t col, int32_t rowSpan, int32_t colSpan) {
    TableRecord& t = m_records.at(static_cast<size_t>(m_depth));
    const int32_t last = checkedSum(static_cast<int64_t>(checkedSum(static_cast<int64_t>(row) + rowSpan)) - 1);
    // Rows beyond the limit are refused before any is added: the table would grow to
    // gigabytes of edges.
    if (last > kMaxTableRows) throw platform::RuntimeError(platform::kOutOfMemory);
    if (last > t.rowCount) {
        t.rowEdges.reserve(static_cast<size_t>(last) + 1);
        for (int32_t k = t.rowCount + 1; k <= last; ++k)
            t.rowEdges.push_back(addSingle(t.rowEdges.back(), t.rowHeight));
        t.rowCount = last;
    }
    // Rows are never clamped; the column and its span are kept inside the table.
    t.cellRow = row;
    t.cellRowSpan = rowSpan;
    int32_t column = col;
    if (column > t.columnCount) column = t.columnCount;
    if (column < 1) column = 1;
    t.cellColumn = column;
    const int32_t end = checkedSum(static_cast<int64_t>(checkedSum(static_cast<int64_t>(column) + colSpan)) - 1);
    t.cellColumnSpan = end > t.columnCount ? t.columnCount - column + 1 : colSpan;

    const float x = edgeAt(t.columnEdges, static_cast<int64_t>(column) - 1);
    const float y = edgeAt(t.rowEdges, static_cast<int64_t>(row) - 1);
    const float width = subtractSingle(edgeAt(t.columnEdges, static_cast<int64_t>(column) + t.cellColumnSpan - 1), x);
    const float height = subtractSingle(edgeAt(t.rowEdges, static_cast<int64_t>(row) + rowSpan - 1), y);
    return {x, y, width, height};
}

void TableStack::setRowHeight(float value) {
    if (value > 0.0f && m_depth > 0) m_records[static_cast<size_t>(m_depth)].rowHeight = value;
}

bool TableStack::end() {
    if (m_depth <= 0) return false;
    --m_depth;
    return true;
}

}  // namespace foliomat
