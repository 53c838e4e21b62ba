// Foliomat: tables. A table is a grid over the page; each cell is one rectangle drawn by
// DrawRect with the cell's options, borders and radius, and its rectangle is handed back so
// that the caller can place text or images in it. Opening a table saves the drawing state and
// closing it restores that state.
#include "pdf/core/Foliomat.h"

namespace foliomat {

void Foliomat::BeginTable(float X, float Y, float RowsHeight, const std::vector<float>& ColsWidth) {
    m_tables.begin(X, Y, RowsHeight, ColsWidth);
    PushGraphicsState();
}

std::array<float, 4> Foliomat::TableCell(int32_t Row, int32_t Col, int32_t RowSpan, int32_t ColSpan, int32_t Options,
                                         int32_t BoxBorder, float Ray) {
    if (m_tables.depth() <= 0) return {0.0f, 0.0f, 0.0f, 0.0f};
    const CellRect cell = m_tables.cell(Row, Col, RowSpan, ColSpan);
    // The current point becomes the cell's top-left corner.
    DrawRect(cell[0], cell[1], cell[2], cell[3], Options, BoxBorder, Ray);
    return cell;
}

void Foliomat::TableRowHeight(float Value) {
    m_tables.setRowHeight(Value);
}

void Foliomat::EndTable() {
    if (m_tables.end()) PopGraphicsState();
}

}  // namespace foliomat
