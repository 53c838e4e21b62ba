#pragma once
// The current colours of the writer and its line width.
#include <string>

namespace foliomat {

/// Fill, stroke and text colours as ColorText, each with the colour that paints an uncoloured
/// pattern and a flag for "no colour set"; and the current line width.
struct ColorState {
    std::string fillColor = "#1 1 1";
    std::string fillPatternColor;
    bool fillNone = false;
    bool textNone = false;
    std::string textColor = "#0 0 0";
    std::string textPatternColor;
    std::string lineColor = "#0 0 0";
    std::string linePatternColor;
    bool lineNone = false;
    float lineWidth = 0.0f;  ///< points

    /// Abort's defaults: white fill, black stroke and text, every role coloured. The pattern
    /// colours and the line width keep their values.
    void restoreDefaults() {
        textColor = "#0 0 0";
        fillColor = "#1 1 1";
        lineColor = "#0 0 0";
        fillNone = textNone = lineNone = false;
    }
};

}  // namespace foliomat
