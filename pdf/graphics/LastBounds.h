#pragma once
// The rectangle of the last drawn element, which LinkTo lays its link over.
namespace foliomat {

/// Two opposite corners in PDF page space (points, origin at the bottom-left corner of the
/// page, y up, margins and drawing spaces not counted). Which corner comes first depends on
/// the member that drew: readers must not assume x1 < x2 or y1 < y2.
struct LastBounds {
    float boundsX1 = 0.0f;
    float boundsY1 = 0.0f;
    float boundsX2 = 0.0f;
    float boundsY2 = 0.0f;
};

}  // namespace foliomat
