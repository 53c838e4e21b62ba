// Foliomat: one-dimensional barcodes drawn as vector graphics, with their text underneath.
// Every length is in user units; each symbol is computed whole before its first line is
// written, and its width, quiet zones included, is returned.
#include <vector>

#include "pdf/core/Foliomat.h"
#include "pdf/graphics/BarcodeEncoding.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// Height of the band kept for the human-readable text under the bars; it is scaled like every
// other length through userLength.
constexpr double kTextBand = 4.68;   // points at zoom 1
constexpr double kFontSize = 10.08;  // points at zoom 1

// A length given in points at zoom `zoom`, in user units.
float userLength(double points, float zoom, float scale) {
    // A zero scale is rejected before the division, so every symbol built on userLength fails
    // before any of its lines are appended.
    if (scale == 0.0f) throw platform::RuntimeError(platform::kDivisionByZero);
    // Example: 0.72 points at zoom 2 and scale 1 give 1.44 user units; at zoom 1 and scale 0.5
    // they also give 1.44.
    return toSingle(static_cast<double>(zoom) * points / static_cast<double>(scale));
}

// Module width, text band and bar height of a symbol.
struct BarMetrics {
    float module;
    float band;
    float height;
};

BarMetrics barMetrics(double modulePoints, double defaultHeightPoints, float zoom, float height, bool showCode,
                      float scale) {
    BarMetrics b;
    b.module = userLength(modulePoints, zoom, scale);
    b.band = showCode ? userLength(kTextBand, zoom, scale) : 0.0f;
    // A caller's height includes the text band, so the bars get what is left: at zoom 1 and scale
    // 1, height 20 with text gives 20 - 4.68 = 15.32. Height 0 takes the symbol's default height
    // instead.
    b.height = height == 0.0f ? userLength(defaultHeightPoints, zoom, scale) : subtractSingle(height, b.band);
    // A height that the band uses up entirely, such as 3 with text shown, falls back to bars one
    // module high rather than zero or negative ones.
    if (b.height <= 0.0f) b.height = b.module;
    return b;
}

// The baseline of the text: 1.6 text bands below the bars.
float textBaseline(float y, const BarMetrics& b) {
    // Example: y 100, bars 14.4 and band 4.68 put the baseline at 100 + 14.4 + 7.488 = 121.888.
    return toSingle(static_cast<double>(addSingle(y, b.height)) + 1.6 * static_cast<double>(b.band));
}

}  // namespace

float Foliomat::DrawBarCode(int32_t BarCodeType, const std::string& code, float X, float Y, bool ShowCode,
                            float ZoomFactor, float Height, bool AddCheck) {
    std::string text = code;
    // The zoom is held to 0.8..2, so 3 draws as 2 and 0.5 as 0.8.
    if (ZoomFactor < 0.8f) ZoomFactor = 0.8f;
    if (ZoomFactor > 2.0f) ZoomFactor = 2.0f;
    // The text selects its own font: the state saved here brings the caller's back.
    if (ShowCode) PushGraphicsState();
    float width = 0.0f;
    try {
        // A type outside 0..5 draws nothing and returns width 0; the state pushed for the text is
        // still popped.
        switch (BarCodeType) {
            case 0:
                width = PutBarCodeEan13(text, X, Y, ShowCode, ZoomFactor, Height);
                break;
            case 1:
                width = PutBarCode39(text, X, Y, ShowCode, ZoomFactor, Height, AddCheck);
                break;
            case 2:
                width = PutBarCodeI2of5(text, X, Y, ShowCode, ZoomFactor, Height, AddCheck);
                break;
            case 3:
                width = PutBarCodePostnet(text, X, Y, ShowCode, ZoomFactor);
                break;
            case 4:
                width = PutBarCode128(text, X, Y, ShowCode, ZoomFactor, Height);
                break;
            case 5:
                width = PutBarCodeEan8(text, X, Y, ShowCode, ZoomFactor, Height);
                break;
            default:
                break;
        }
    } catch (...) {
        if (ShowCode) PopGraphicsState();  // the stack stays balanced for spaces and tables
        throw;
    }
    if (ShowCode) PopGraphicsState();
    return width;
}

std::string Foliomat::barcodeRect(float x, float y, float width, float height) const {
    // Each bar is a filled rectangle, its corner at (x, y) and its size given by width and height.
    return FormatScaled(x) + " " + FormatScaled(y) + " " + FormatScaled(width) + " " + FormatScaled(height) + " re f*";
}

void Foliomat::barcodeText(float x, float y, const std::string& text, int32_t align, float zoom) {
    // The font is 10.08 points times the zoom, 20.16 at zoom 2; this font change is why
    // DrawBarCode saves the state first.
    SetFont("CourierNew", toSingle(kFontSize * static_cast<double>(zoom)), 0, 0);
    DrawText(x, y, text, align);
}

float Foliomat::PutBarCode128(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height) {
    const std::optional<std::vector<int>> values = Code128Values(text);
    // Nothing is appended and width 0 is returned, so the caller can tell that no symbol was
    // drawn.
    if (!values) return 0.0f;  // empty, or a character that set B cannot carry
    const BarMetrics b = barMetrics(0.72, 14.4, ZoomFactor, Height, ShowCode, m_geometry.scale);
    std::vector<std::string> lines;
    // Ten modules of quiet zone come before the first module and nine after the last, so the width
    // is 19 modules plus one per module of the symbol: 35 modules of 0.72 give 38.88.
    float x = addSingle(X, 10 * b.module);
    for (char module : Code128Modules(*values)) {
        if (module == '1') lines.push_back(barcodeRect(x, Y, b.module, b.height));  // one per dark module
        x = addSingle(x, b.module);
    }
    const float width = subtractSingle(addSingle(x, 9 * b.module), X);
    // The lines are appended only after all of them are built, so an exception while building them
    // leaves the content unchanged.
    for (const std::string& line : lines) AppendContent(line);
    if (ShowCode) barcodeText(addSingle(X, width / 2), textBaseline(Y, b), text, 4, ZoomFactor);
    return width;
}

float Foliomat::PutBarCode39(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height,
                             bool AddCheck) {
    const std::optional<std::vector<std::string>> symbols = Code39Symbols(text, AddCheck);
    if (!symbols) return 0.0f;  // a byte above 127
    const BarMetrics b = barMetrics(0.72, 14.4, ZoomFactor, Height, ShowCode, m_geometry.scale);
    // A wide element is three narrow modules; 'B' and 'W' are wide, 'b' and 'w' narrow, and only
    // the bars ('b', 'B') are drawn.
    const float wide = 3 * b.module;
    // Bars are stroked lines as wide as the bar; the caller's line width is written back.
    const float lineWidth = m_colorState.lineWidth;
    std::vector<std::string> lines;
    float x = addSingle(X, 10 * b.module);
    const std::string top = FormatScaled(Y);
    const std::string bottom = FormatScaled(addSingle(Y, b.height));
    for (const std::string& pattern : *symbols) {
        for (char element : pattern) {
            const float w = (element == 'B' || element == 'W') ? wide : b.module;
            if (element == 'b' || element == 'B') {
                // The bar is stroked along its centre line with a pen as wide as the bar, so it
                // covers x to x + w.
                const std::string xc = FormatScaled(addSingle(x, w / 2));
                lines.push_back(FormatScaled(w) + " w");
                lines.push_back(xc + " " + top + " m " + xc + " " + bottom + " l S");
            }
            x = addSingle(x, w);
        }
        // One narrow module separates each symbol character from the next; it is added after the
        // last one too, before the nine-module quiet zone.
        x = addSingle(x, b.module);  // the gap after each symbol character
    }
    const float width = subtractSingle(addSingle(x, 9 * b.module), X);
    for (const std::string& line : lines) AppendContent(line);
    AppendContent(FormatNumber(lineWidth) + " w");
    if (ShowCode) barcodeText(addSingle(X, width / 2), textBaseline(Y, b), text, 4, ZoomFactor);
    return width;
}

float Foliomat::PutBarCodeI2of5(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height,
                                bool AddCheck) {
    const BarMetrics b = barMetrics(0.72, 14.4, ZoomFactor, Height, ShowCode, m_geometry.scale);
    const float wide = 3 * b.module;
    std::vector<std::string> lines;
    // This symbol has quiet zones of five modules on each side.
    float x = addSingle(X, 5 * b.module);
    bool bar = true;  // bars and spaces in turn, from a bar
    // Elements alternate between bar and space, starting with a bar; 'w' elements are three
    // modules wide, all others one, and only the bars become rectangles.
    for (char element : Interleaved2of5Elements(text, AddCheck)) {
        const float w = element == 'w' ? wide : b.module;
        if (bar) lines.push_back(barcodeRect(x, Y, w, b.height));
        x = addSingle(x, w);
        bar = !bar;
    }
    const float width = subtractSingle(addSingle(x, 5 * b.module), X);
    for (const std::string& line : lines) AppendContent(line);
    if (ShowCode) barcodeText(addSingle(X, width / 2), textBaseline(Y, b), text, 4, ZoomFactor);
    return width;
}

float Foliomat::PutBarCodePostnet(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor) {
    const float scale = m_geometry.scale;
    // These lengths do not follow the caller's height: bar width 1.44, full bar 9, half bar 3.6
    // and pitch 3.6 points, all scaled by zoom.
    const float barWidth = userLength(1.44, ZoomFactor, scale);
    const float full = userLength(9, ZoomFactor, scale);
    const float half = userLength(3.6, ZoomFactor, scale);
    const float pitch = userLength(3.6, ZoomFactor, scale);
    // Half bars stand on the baseline of the full ones.
    const float halfTop = addSingle(Y, subtractSingle(full, half));
    std::vector<std::string> lines;
    // The quiet zone on each side is five bar widths, and each bar advances x by the pitch, not by
    // its own width.
    float x = addSingle(X, 5 * barWidth);
    for (char bar : PostnetBars(text)) {
        lines.push_back(bar == '1' ? barcodeRect(x, Y, barWidth, full) : barcodeRect(x, halfTop, barWidth, half));
        x = addSingle(x, pitch);
    }
    const float width = subtractSingle(addSingle(x, 5 * barWidth), X);
    for (const std::string& line : lines) AppendContent(line);
    if (ShowCode) {
        const float band = userLength(kTextBand, ZoomFactor, scale);
        // The text sits 14.4 points plus a text band below Y, whatever the bar height.
        const float y = addSingle(addSingle(Y, userLength(14.4, ZoomFactor, scale)), band);
        barcodeText(addSingle(X, width / 2), y, text, 4, ZoomFactor);
    }
    return width;
}

float Foliomat::PutBarCodeEan13(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height) {
    return drawEan(text, X, Y, ShowCode, ZoomFactor, Height, true);
}

float Foliomat::PutBarCodeEan8(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height) {
    return drawEan(text, X, Y, ShowCode, ZoomFactor, Height, false);
}

float Foliomat::drawEan(const std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height,
                        bool ean13) {
    // The module is 0.936 points; the default bar height is 64.8 points for EAN-13 and 48.96 for
    // EAN-8.
    const BarMetrics b = barMetrics(0.936, ean13 ? 64.8 : 48.96, ZoomFactor, Height, ShowCode, m_geometry.scale);
    std::string digits;
    const std::string modules = ean13 ? Ean13Modules(text, digits) : Ean8Modules(text, digits);
    // The symbol starts after 11 modules of quiet zone; with 7 more after it, the width is 18
    // modules plus one per entry in the module string.
    const float x0 = addSingle(X, 11 * b.module);
    // Guard bars reach into the text band; each dark module is a rectangle of its own.
    const float guardHeight = addSingle(b.height, b.band);
    std::vector<std::string> lines;
    for (size_t k = 0; k < modules.size(); ++k) {
        if (modules[k] == '0') continue;
        const float x = addSingle(x0, static_cast<float>(k) * b.module);
        lines.push_back(barcodeRect(x, Y, b.module, modules[k] == 'g' ? guardHeight : b.height));
    }
    const float width =
        addSingle(addSingle(11 * b.module, 7 * b.module), static_cast<float>(modules.size()) * b.module);

    // The digits under the symbol are the caller's characters, the check digit computed.
    if (ShowCode) {
        const float y = textBaseline(Y, b);
        // The check digit comes from the digits string filled in by the module encoder, not from
        // the caller's text.
        const char check = digits.back();
        if (ean13) {
            // The EAN-13 text is split into a leading digit left of the symbol and two groups
            // placed at fixed module offsets from x0, the second group ending with the check
            // digit.
            barcodeText(subtractSingle(x0, 8 * b.module), y, platform::mid(text, 1, 1), 1, ZoomFactor);
            barcodeText(addSingle(x0, 24 * b.module), y, platform::mid(text, 2, 6), 4, ZoomFactor);
            barcodeText(addSingle(x0, 71 * b.module), y, platform::mid(text, 8, 5) + check, 4, ZoomFactor);
        } else {
            barcodeText(addSingle(x0, 17 * b.module), y, platform::mid(text, 1, 4), 4, ZoomFactor);
            barcodeText(addSingle(x0, 50 * b.module), y, platform::mid(text, 5, 3) + check, 4, ZoomFactor);
        }
    }
    for (const std::string& line : lines) AppendContent(line);
    return width;
}

}  // namespace foliomat
