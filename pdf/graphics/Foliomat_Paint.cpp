// Foliomat: the path-painting line of the drawing members and the rectangle of the last
// drawn element.
#include "pdf/core/Foliomat.h"

#include "pdf/graphics/PaintOptions.h"

namespace foliomat {

void Foliomat::WritePaintOperator(int32_t options) {
    // Appended also when empty: the path then stays open for the next painting line.
    AppendContent(PaintOperator(options));
}

void Foliomat::SetLastBounds(float x1, float y1, float x2, float y2) {
    m_lastBounds = LastBounds{x1, y1, x2, y2};
}

}  // namespace foliomat
