// Conversions into page space and the views of destinations.
#include "pdf/graphics/PageSpace.h"

#include <cmath>

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
float finite(float value) {
    if (!std::isfinite(value)) throw platform::RuntimeError(platform::kOverflow);
    return value;
}
}  // namespace

float PageSpaceX(float x, const PageGeometry& geometry) {
    return finite(x * geometry.scale);
}

float PageSpaceY(float y, const PageGeometry& geometry) {
    return finite(geometry.pageHeight - finite(y * geometry.scale));
}

float PageSpaceLength(float length, const PageGeometry& geometry) {
    return finite(length * geometry.scale);
}

std::string DestinationView(int32_t kind, float x, float y, float width, float height, float zoomPercent,
                            int precision) {
    // A number of 2^31 points or more is no number that readers accept: error 6.
    auto n = [precision](float v) { return FormatNumber(writable(v), precision); };
    switch (kind) {
        case 0:
            return "/FitB";
        case 1:
            return "/FitV " + n(x);
        case 2:
            return "/FitH " + n(y);
        // A rectangle is given by its left, bottom, right and top edges.
        case 3:
            return "/FitR " + n(x) + " " + n(y - height) + " " + n(width + x) + " " + n(y);
        case 4:
            return "/XYZ " + n(x) + " " + n(y) + " " + n(zoomPercent / 100.0f);
        default:
            return "";
    }
}

}  // namespace foliomat
