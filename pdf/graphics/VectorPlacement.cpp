/*
 * Builds the "cm" line for a vector picture from its placement box and the drawing's own size,
 * first filling in any box side that is 0.
 */
#include "pdf/graphics/VectorPlacement.h"

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"

namespace foliomat {

std::string PlacingMatrix(const VectorPlacement& place, float width, float height) {
    float w = place.width, h = place.height;
    if (w == 0.0f && h == 0.0f) {
        // With no box size and scale 1, a drawing 720 units wide gets w = 720 × 20 / 72 = 200 user
        // units, so its x factor is 200 / 720 ≈ 0.278.
        w = width * 20.0f / (72.0f * place.scale);
        h = height * 20.0f / (72.0f * place.scale);
    } else if (w == 0.0f) {
        w = width * h / height;
    } else if (h == 0.0f) {
        h = height * w / width;
    }
    auto number = [&](float v) { return FormatNumber(writable(v), place.precision); };
    return number(w * place.scale / width) + " 0 0 " + number(h * place.scale / height) + " " +
           number(place.x * place.scale) + " " + number(place.y * place.scale) + " cm";
}

}  // namespace foliomat
