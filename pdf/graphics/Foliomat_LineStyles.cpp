// Foliomat: line width, dash pattern, caps, joins and the miter limit.
#include "pdf/core/Foliomat.h"

#include <vector>

#include "pdf/core/TextTools.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

void Foliomat::SetLineWidth(float Width) {
    if (!(Width >= 0.0f)) return;
    const float points = multiplySingle(Width, m_geometry.scale);
    const std::string line = FormatNumber(points) + " w";  // a width that cannot be written changes nothing
    m_colorState.lineWidth = points;
    AppendContent(line);
}

void Foliomat::SetDash(const std::string& Pattern, float Phase) {
    // Named patterns are user-unit lengths: 1/10 and 1/20 of a unit.
    const float dash = 1.0f / 10.0f;
    const float dot = 1.0f / 20.0f;
    auto length = [&](float units) { return FormatNumber(multiplySingle(units, m_geometry.scale)); };
    const std::string pattern = platform::upperCase(platform::trim(Pattern));
    std::string array;
    if (pattern.empty() || pattern == "SOLID") {
        Phase = 0;
    } else if (pattern == "DASH") {
        array = length(dash);
    } else if (pattern == "DOT") {
        array = length(dot);
    } else if (pattern == "DASHDOT") {
        array = length(dash) + " " + length(dot) + " " + length(dot) + " " + length(dot);
    } else if (pattern == "DASHDOTDOT") {
        array = length(dash) + " " + length(dot) + " " + length(dot) + " " + length(dot) + " " + length(dot) + " " +
                length(dot);
    } else {
        for (const std::string& part : SplitText(pattern, ";")) {
            array += ' ';
            array += length(toSingle(platform::val(part)));
        }
    }
    AppendContent("[" + array + " ] " + length(Phase) + " d");
}

void Foliomat::SetLineStyle(int32_t Style, float MiterLimit) {
    // Join in bits 0..2 (0 miter, 2 round, 4 bevel), cap in bits 4..6 (0 butt, 32 round,
    // 64 square); other bit values are halved and rounded like the defined ones.
    const auto cap = static_cast<int32_t>(platform::roundHalfEven((Style & 112) / 32.0));
    const auto join = static_cast<int32_t>(platform::roundHalfEven((Style & 7) / 2.0));
    const std::string miter = MiterLimit >= 1.0f ? FormatNumber(MiterLimit) + " M" : std::string();
    AppendContent(std::to_string(cap) + " J");
    AppendContent(std::to_string(join) + " j");
    if (!miter.empty()) AppendContent(miter);
}

}  // namespace foliomat
