#pragma once
// One saved state of the writer's own drawing record.
#include <cstdint>
#include <string>

namespace foliomat {

/// What BeginSpace, BeginTable and barcodes save and their closing members restore: the
/// user unit, the current point, the three colours, the current font and the line width.
struct GraphicsStateRecord {
    float scale = 1.0f;     ///< points per user unit
    float currentX = 0.0f;  ///< points
    float currentY = 0.0f;
    std::string fillColor;
    std::string fillPatternColor;
    std::string lineColor;
    std::string linePatternColor;
    std::string textColor;
    std::string textPatternColor;
    bool fillNone = false;
    bool lineNone = false;
    bool textNone = false;
    std::string fontFamily;
    int32_t fontStyle = 0;
    float fontSize = 0.0f;  ///< points
    int32_t fontEncoding = 0;
    float lineWidth = 0.0f;  ///< points
    /// The content stream that received the "q" written with this record: 0 when none was
    /// written (a table's or a barcode's record, or a space opened with no content open).
    uint64_t contentId = 0;
};

}  // namespace foliomat
