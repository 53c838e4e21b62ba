#pragma once
// The open tables, innermost last. A table is a grid of column and row boundaries laid over
// the page; rows are added on demand with the row height in force, columns are fixed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace foliomat {

/// One open table; positions in user units.
struct TableRecord {
    float originX = 0.0f;
    float originY = 0.0f;
    int32_t columnCount = 0;
    int32_t rowCount = 0;
    float rowHeight = 0.0f;          ///< height of each row added from now on
    std::vector<float> columnEdges;  ///< indices 0 .. columnCount
    std::vector<float> rowEdges;     ///< indices 0 .. rowCount
    int32_t cellRow = 0;             ///< the last cell drawn, after clamping
    int32_t cellColumn = 0;
    int32_t cellRowSpan = 0;
    int32_t cellColumnSpan = 0;
};

/// The most rows a table grows to, and the most columns it opens with: far more than any
/// page shows, far less than would exhaust the memory.
constexpr int32_t kMaxTableRows = 100000;
constexpr int32_t kMaxTableColumns = 100000;

/// x, y, width and height of a cell.
using CellRect = std::array<float, 4>;

class TableStack {
public:
    /// Opens a table with one row of `rowsHeight` and one column per width; error 7 for more
    /// than kMaxTableColumns columns.
    void begin(float x, float y, float rowsHeight, const std::vector<float>& colsWidth);
    /// Places a cell of the innermost table, adding the rows it reaches and clamping its
    /// column and span to the table. Error 7, with nothing changed, for a cell reaching beyond
    /// row kMaxTableRows. Error 9 when an edge it needs lies outside the table (a row below 1,
    /// a negative span reaching out); the rows added and the cell fields stay.
    CellRect cell(int32_t row, int32_t col, int32_t rowSpan, int32_t colSpan);
    /// Height of the rows added to the innermost table from now on.
    void setRowHeight(float value);
    /// Closes the innermost table; false when none is open.
    bool end();
    /// Number of open tables.
    int32_t depth() const { return m_depth; }
    const TableRecord& innermost() const { return m_records.at(static_cast<size_t>(m_depth)); }

private:
    std::vector<TableRecord> m_records{TableRecord{}};  // index 0 holds no table
    int32_t m_depth = 0;
};

}  // namespace foliomat
