/*
 * Maps the colour names that callers may give to fixed RGB ColorText strings, held in a constant
 * table of name and text pairs. LookUpColorName compares names exactly, so callers must upper-case
 * and trim a name first. Some names share one colour, for example FUCHSIA and MAGENTA, or AQUA and
 * CYAN.
 */
#include "pdf/graphics/ColorNames.h"

namespace foliomat {

namespace {
struct ColorName {
    std::string_view name;
    std::string_view colorText;
};

// Fixed texts: they do not follow the document's precision.
constexpr ColorName kColorNames[] = {
    {"BLACK", "#0 0 0"},
    {"GRAY", "#0.502 0.502 0.502"},
    {"SILVER", "#0.753 0.753 0.753"},
    {"WHITE", "#1 1 1"},
    {"MAROON", "#0.502 0 0"},
    {"RED", "#1 0 0"},
    {"PURPLE", "#0.502 0 0.502"},
    {"FUCHSIA", "#1 0 1"},
    {"MAGENTA", "#1 0 1"},
    {"GREEN", "#0 0.502 0"},
    {"LIME", "#0 1 0"},
    {"OLIVE", "#0.502 0.502 0"},
    {"YELLOW", "#1 1 0"},
    {"NAVY", "#0 0 0.502"},
    {"BLUE", "#0 0 1"},
    {"TEAL", "#0 0.502 0.502"},
    {"AQUA", "#0 1 1"},
    {"CYAN", "#0 1 1"},
    {"ORANGE", "#1 0.498 0"},
    {"AZURE", "#0.941 1 1"},
    {"GOLD", "#1 0.843 0"},
    {"LIGHTBLUE", "#0.678 0.847 0.902"},
    {"LIGHTCYAN", "#0.878 1 1"},
    {"LIGHTGREEN", "#0.565 0.933 0.565"},
    {"LIGHTPINK", "#1 0.714 0.757"},
    {"LIGHTYELLOW", "#1 1 0.878"},
    {"TOMATO", "#1 0.388 0.278"},
    {"VIOLET", "#0.933 0.51 0.933"},
    {"PINK", "#1 0.753 0.796"},
    {"IVORY", "#1 1 0.941"},
    {"DARKGRAY", "#0.663 0.663 0.663"},
    {"DARKCYAN", "#0 0.545 0.545"},
    {"DARKBLUE", "#0 0 0.545"},
    {"BROWN", "#0.647 0.165 0.165"},
    {"BEIGE", "#0.961 0.961 0.863"},
};
}  // namespace

std::optional<std::string_view> LookUpColorName(std::string_view upperName) {
    // A linear scan in table order. The comparison is case-sensitive, so "red" finds nothing.
    for (const ColorName& c : kColorNames)
        if (c.name == upperName) return c.colorText;
    return std::nullopt;
}

}  // namespace foliomat
