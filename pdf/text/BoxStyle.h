#pragma once
// The style shared by text boxes and rich text: first-line indentation and paddings, kept in
// points so that a later change of unit keeps their size on the page, and the frame's border
// bits and corner radius.
#include <cstdint>

namespace foliomat {

struct BoxStyle {
    float indentation = 0.0f;    ///< points: first line of each paragraph
    float paddingLeft = 0.0f;    ///< points between the box's left edge and the text
    float paddingTop = 0.0f;     ///< points between the box's top edge and the first line
    float paddingRight = 0.0f;   ///< points between the text and the box's right edge
    float paddingBottom = 0.0f;  ///< points between the last line and the box's bottom edge
    int32_t boxBorder = 15;      ///< Border bits of the frame: sides 1, 2, 4, 8; rounded corners 16 .. 128
    float boxRay = 0.0f;         ///< corner radius in the user unit in force when the box is drawn
};

/// The Options of a box drawn without any frame: exactly 1 (no stroke, nothing else).
inline constexpr int32_t kNoFrame = 1;

/// The rectangle inside the paddings, user units.
struct InnerBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// The inner box of a box at (x, y) of the given size (user units) at `scale` points per unit.
InnerBox innerBoxOf(const BoxStyle& style, float scale, float x, float y, float width, float height);

}  // namespace foliomat
