#include "pdf/graphics/PaintOptions.h"

namespace foliomat {

std::string PaintOperator(int32_t options) {
    const bool noStroke = (options & kPaintNoStroke) != 0;
    const bool close = (options & kPaintClosePath) != 0;
    const char* op;
    if (options & kPaintFill) {
        // A fill closes the path anyway, so "f*" serves with and without the close bit.
        op = noStroke ? "f*" : close ? "b*" : "B*";
    } else {
        // Closing before the stroke is "h S", never "s"; "no stroke" alone paints nothing.
        op = close ? (noStroke ? "h" : "h S") : (noStroke ? "" : "S");
    }
    std::string line((options & kPaintClip) ? "W " : "");
    line.append(op);
    return line;
}

}  // namespace foliomat
