#pragma once
// Page space for annotations, links and destinations: points from the bottom-left corner of
// the page, y up. User units are measured from the top-left corner of the page; neither the
// margins nor an open drawing space move these positions.
#include <cstdint>
#include <string>

#include "pdf/core/PageTable.h"

namespace foliomat {

/// x in page space of a user-unit x; error 6 when it leaves the float range.
float PageSpaceX(float x, const PageGeometry& geometry);
/// y in page space of a user-unit y (measured downwards); error 6 outside the float range.
float PageSpaceY(float y, const PageGeometry& geometry);
/// A user-unit length in points; error 6 outside the float range.
float PageSpaceLength(float length, const PageGeometry& geometry);

/// The view of a destination from its top-left corner (x, y) in page space and, for a
/// rectangle, its size in points: 0 "/FitB", 1 "/FitV x", 2 "/FitH y", 3 "/FitR" with left,
/// bottom, right and top, 4 "/XYZ x y zoom" (the zoom given in percent); any other kind gives
/// the empty text. Error 6 for a number of 2^31 or more that the view would hold.
std::string DestinationView(int32_t kind, float x, float y, float width, float height, float zoomPercent,
                            int precision);

}  // namespace foliomat
