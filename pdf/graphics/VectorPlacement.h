#pragma once
// Where a vector picture (EPS, AI, WMF) is drawn and how its numbers are written.
#include <string>

namespace foliomat {

struct VectorPlacement {
    float x = 0.0f;  ///< top-left corner of the box, user units from the top-left, y down
    float y = 0.0f;
    float width = 0.0f;  ///< size of the box in user units; 0 lets the picture decide
    float height = 0.0f;
    float scale = 1.0f;  ///< points per user unit
    int precision = 3;   ///< decimals of the numbers written
};

/// The "cm" line that scales a drawing `width` x `height` units large (neither 0) into the
/// box at its corner. A box without a size takes the drawing's own, a unit 20/72 of a point;
/// a box with one side keeps the drawing's proportions. A number that readers would not
/// accept (a magnitude from 2^31 up, or none) raises error 6.
std::string PlacingMatrix(const VectorPlacement& place, float width, float height);

}  // namespace foliomat
