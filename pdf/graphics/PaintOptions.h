#pragma once
// The `Options` bits of the drawing members and the path-painting line they choose.
#include <cstdint>
#include <string>

namespace foliomat {

/// Bits of a PaintOptions value; 0 strokes the open path. Other bits are ignored.
enum PaintOption : int32_t {
    kPaintNoStroke = 1,
    kPaintClosePath = 2,
    kPaintFill = 4,  ///< even-odd rule
    kPaintClip = 128,
};

/// The path-painting line for a PaintOptions value: "S", "h S", "h", "B*", "b*", "f*" or
/// empty, with "W " in front for a clipping path. Fills use the even-odd rule; "no stroke"
/// without fill paints nothing, so the next painting line paints this path too.
std::string PaintOperator(int32_t options);

/// Whether the painting line of `options` paints nothing ("no stroke" without fill), so that
/// the path stays open for the members that continue it.
inline bool LeavesPathOpen(int32_t options) {
    return (options & kPaintFill) == 0 && (options & kPaintNoStroke) != 0;
}

}  // namespace foliomat
