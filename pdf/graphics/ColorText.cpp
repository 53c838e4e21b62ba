#include "pdf/graphics/ColorText.h"

#include <vector>

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/ColorNames.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// A component as number text; one that no reader accepts is an overflow.
std::string component(double value, int precision) {
    return FormatNumber(writable(toSingle(value)), precision);
}

bool isNotation(char c) {
    return c == '#' || c == '@' || c == '%';
}

// "#RRGGBB": only "#" and six digits count. A text that is not hexadecimal fails here,
// before the caller's text changes.
std::string parseHex(std::string_view color, int precision) {
    std::string rgb = "#";
    rgb += ConvertHexColor(color.substr(0, 7), precision);
    return rgb;
}

// "%p": p is the percentage of black.
std::string parseGray(std::string_view color, int precision) {
    const double p = platform::val(color.substr(1));
    std::string gray = "%";
    gray += component((100.0 - p) / 100.0, precision);
    return gray;
}

// "@c;m;y;k" in percentages, or "@r;g;b" in bytes; anything else is no colour.
std::string parseNumbers(std::string_view color, int precision) {
    const std::string text = ReplaceText(color, ",", ".");
    const std::vector<std::string> parts = SplitText(std::string_view(text).substr(1), ";");
    double divisor;
    std::string result;
    if (parts.size() == 4) {
        divisor = 100.0;
        result = "@";
    } else if (parts.size() == 3) {
        divisor = 255.0;
        result = "#";
    } else {
        return "";
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += ' ';
        result += component(platform::val(parts[i]) / divisor, precision);
    }
    return result;
}

}  // namespace

bool IsPatternColor(std::string_view colorText) {
    return !colorText.empty() && !isNotation(colorText[0]);
}

std::string ParseColorText(std::string& color, int precision) {
    if (color.empty()) return "";
    switch (color[0]) {
        case '#':
            color = parseHex(color, precision);
            return "";
        case '%':
            color = parseGray(color, precision);
            return "";
        case '@':
            color = parseNumbers(color, precision);
            return "";
        default:
            break;
    }
    const std::vector<std::string> parts = SplitText(color, "|");
    const std::string name = platform::upperCase(platform::trim(parts[0]));
    if (std::optional<std::string_view> known = LookUpColorName(name)) {
        color = std::string(*known);
        return "";
    }
    if (!name.empty() && isNotation(name[0])) {
        // Blanks in front of a notation: the notation is meant. As a pattern name it would
        // become an operator line that no viewer can read ("FF0000 rg").
        color = name;
        return ParseColorText(color, precision);
    }
    color = name;
    if (parts.size() < 2) return "";
    std::string patternColor = platform::upperCase(platform::trim(parts[1]));
    if (patternColor.empty()) return "";
    ParseColorText(patternColor, precision);  // a pattern colour of its own is dropped
    // Only a colour can paint a pattern: the writers copy its components into the content.
    if (IsPatternColor(patternColor)) return "";
    return patternColor;
}

std::string ColorOperatorLine(std::string_view colorText, std::string_view patternColor,
                              std::string_view resourcePrefix, ColorRole role) {
    const bool fill = role == ColorRole::Fill;
    if (colorText.empty()) return "";
    const std::string_view device = DeviceColorOperator(colorText, role);
    if (!device.empty()) return std::string(colorText.substr(1)) + std::string(device);
    // The pattern's name comes from the caller's text: written as a PDF name.
    std::string pattern = "/";
    pattern += resourcePrefix;
    pattern += EncodeName(colorText);
    if (patternColor.empty()) return (fill ? "/Pattern cs " : "/Pattern CS ") + pattern + (fill ? " scn" : " SCN");
    const char* space = patternColor[0] == '@' ? "/CS-CMYK" : patternColor[0] == '%' ? "/CS-GRAY" : "/CS-RGB";
    return std::string(space) + (fill ? " cs " : " CS ") + std::string(patternColor.substr(1)) + " " + pattern +
           (fill ? " scn" : " SCN");
}

}  // namespace foliomat
