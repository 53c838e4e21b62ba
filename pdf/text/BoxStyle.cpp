/*
 * Computes the rectangle left inside a box's paddings in user units; the paddings are kept in
 * points, so each is divided by the scale first.
 */
#include "pdf/text/BoxStyle.h"

#include "pdf/graphics/SingleArithmetic.h"

namespace foliomat {

InnerBox innerBoxOf(const BoxStyle& style, float scale, float x, float y, float width, float height) {
    InnerBox box;
    box.left = addSingle(x, divideSingle(style.paddingLeft, scale));
    box.top = addSingle(y, divideSingle(style.paddingTop, scale));
    // Both side paddings shrink the width: at scale 2, paddings of 4 and 6 points take 5 units off
    // it.
    box.width = subtractSingle(width, divideSingle(addSingle(style.paddingRight, style.paddingLeft), scale));
    box.height = subtractSingle(height, divideSingle(addSingle(style.paddingBottom, style.paddingTop), scale));
    return box;
}

}  // namespace foliomat
