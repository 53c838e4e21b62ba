#include "pdf/graphics/PaintOptions.h"

namespace foliomat {

std::string PaintOperator(int32_t options) {
    const bool noStroke = (options & kPaintNoStroke) != 0;
    const bool close = (options & kPaintClosePath) != 0;
    std::string op;
    if (options & kPaintFill) {
        // A fill closes the path anyway, so "f*" serves with and without the close bit.
        op = noStroke ? "f*" : close ? "b*" : "B*";
    } else {
        // Closing before the stroke is "h S", never "s".
        if (close) op = "h";
        if (!noStroke) op = close ? "h S" : "S";
    }
    if (options & kPaintClip) op = "W " + op;
    return op;
}

}  // namespace foliomat
