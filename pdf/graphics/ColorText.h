#pragma once
// ColorText: the one normalised form of a colour inside the writer.
//   ""                 no colour
//   "#r g b"           DeviceRGB, components 0..1
//   "@c m y k"         DeviceCMYK, components 0..1
//   "%g"               DeviceGray, 1 = white
//   any other text     the upper-case name of a gradient or tiling pattern
// A pattern may carry a pattern colour (itself a "#", "@" or "%" ColorText): the colour in
// which an uncoloured tiling pattern is painted.
#include <string>
#include <string_view>

namespace foliomat {

/// Turns a caller's colour text into a ColorText in place and returns its pattern colour
/// (empty unless the text was "pattern|colour"). Accepts the colour names, "#" and six
/// hexadecimal digits, "%" and a percentage of black, "@" and four CMYK percentages or three
/// RGB bytes separated by ";" (decimal commas allowed). Computed components are rounded to
/// `precision` decimals. A "#" text that is not hexadecimal raises error 13, and a component
/// whose magnitude reaches 2^31 error 6; both leave `color` unchanged.
std::string ParseColorText(std::string& color, int precision);

/// True for a ColorText that names a pattern (not empty and not "#", "@" or "%").
bool IsPatternColor(std::string_view colorText);

enum class ColorRole { Fill, Stroke };

/// The operator that ends the line of a device colour ("#", "@" or "%" ColorText) in a role,
/// with its blank: " rg", " RG", " k", " K", " g" or " G"; empty for any other ColorText. The
/// line is the ColorText without its first character, then this operator.
inline std::string_view DeviceColorOperator(std::string_view colorText, ColorRole role) {
    const bool fill = role == ColorRole::Fill;
    switch (colorText.empty() ? '\0' : colorText[0]) {
        case '#':
            return fill ? " rg" : " RG";
        case '@':
            return fill ? " k" : " K";
        case '%':
            return fill ? " g" : " G";
        default:
            return {};
    }
}

/// The operator line that selects a non-empty ColorText as fill or stroke colour, for
/// example "1 0 0 rg", "0 0 0 1 K", "0.75 g", "/Pattern cs /A1F+SKY scn" or
/// "/CS-RGB CS 0 0 1 /A1F+SKY SCN". Pattern resources carry `resourcePrefix`; the name is
/// written as a PDF name ("LIGHT BLUE" becomes "LIGHT#20BLUE").
std::string ColorOperatorLine(std::string_view colorText, std::string_view patternColor,
                              std::string_view resourcePrefix, ColorRole role);

}  // namespace foliomat
