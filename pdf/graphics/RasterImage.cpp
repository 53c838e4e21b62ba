/*
 * Turns a "#r g b" colour text into a byte colour key, and writes the mask range texts that the
 * picture readers store in RasterImage::mask.
 */
#include "pdf/graphics/RasterImage.h"

#include "pdf/core/TextTools.h"
#include "platform/Numbers.h"

namespace foliomat {

ColorKey ColorKeyOf(const std::string& colorText) {
    ColorKey key;
    if (colorText.empty() || colorText[0] != '#') return key;
    const std::vector<std::string> parts = SplitText(colorText.substr(1), " ");
    auto component = [&](size_t i) -> uint8_t {
        if (i >= parts.size()) return 0;
        // Each component is scaled from 0..1 to a byte, rounded half to even and clamped. "#0.5 0
        // 1" gives 128 (127.5 goes to the even neighbour), 0 and 255. A missing component is 0.
        const double v = platform::roundHalfEven(platform::val(parts[i]) * 255.0);
        return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    key.red = component(0);
    key.green = component(1);
    key.blue = component(2);
    return key;
}

std::string PaletteMaskText(const std::string& palette, const ColorKey& key) {
    std::string mask;
    // The scan goes on after a match, so the later index wins. With entries 0 and 1 both matching,
    // the text is "1 1 ".
    for (size_t i = 0; i + 3 <= palette.size(); i += 3) {
        if (static_cast<uint8_t>(palette[i]) == key.red && static_cast<uint8_t>(palette[i + 1]) == key.green &&
            static_cast<uint8_t>(palette[i + 2]) == key.blue) {
            mask = MaskRangeText(i / 3);
        }
    }
    return mask;
}

std::string DirectMaskText(const ColorKey& key) {
    return MaskRangeText(key.red) + MaskRangeText(key.green) + MaskRangeText(key.blue);
}

}  // namespace foliomat
