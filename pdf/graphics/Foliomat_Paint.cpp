// Foliomat: the path-painting line of the drawing members and the rectangle of the last
// drawn element.
#include "pdf/core/Foliomat.h"

#include "pdf/graphics/PaintOptions.h"

namespace foliomat {

void Foliomat::WritePaintOperator(int32_t options) {
    // Appended also when empty: the path then stays open for the next painting line.
    AppendContent(PaintOperator(options));
    if (LeavesPathOpen(options))
        markPathOpen();
    else
        m_openPath = OpenPath{};
}

void Foliomat::markPathOpen() {
    m_openPath = OpenPath{activeContentId(), m_contentLines};
}

bool Foliomat::pathOpen() const {
    // Anything appended since (text, colours, a form object's content) counts as the end of
    // the path: a member that continues a path then starts it again at the current point.
    return m_openPath.contentId != 0 && m_openPath.contentId == activeContentId() && m_openPath.line == m_contentLines;
}

std::string Foliomat::currentPointMove() const {
    return FormatNumber(m_point.currentX) + " " + FormatNumber(m_point.currentY) + " m";
}

void Foliomat::SetLastBounds(float x1, float y1, float x2, float y2) {
    m_lastBounds = LastBounds{x1, y1, x2, y2};
}

}  // namespace foliomat
