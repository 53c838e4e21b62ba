// Foliomat: colours. Callers' colour texts become ColorText; the fill and stroke colours are
// written at once, the text colour when text is shown. A name that is neither a colour nor a
// gradient or tiling pattern already written is ignored: the content would refer to a
// pattern resource that does not exist.
#include "pdf/core/Foliomat.h"

#include "pdf/core/TextTools.h"
#include "pdf/graphics/ColorText.h"

namespace foliomat {

std::string Foliomat::ParseColor(std::string& color) const {
    std::string parsed = color;
    std::string patternColor = ParseColorText(parsed, m_settings.precision);
    // A pattern is named in the file by the caller's text: a name that readers do not accept
    // (too long, or holding a NUL, which no name can hold) is refused before anything changes.
    if (IsPatternColor(parsed) &&
        (parsed.find('\0') != std::string::npos ||
         m_settings.resourcePrefix.size() + EncodeName(parsed).size() > kMaxNameLength))
        throw platform::RuntimeError(platform::kInvalidCall);
    color = std::move(parsed);
    return patternColor;
}

bool Foliomat::isUnknownPattern(const std::string& colorText) const {
    return IsPatternColor(colorText) && !m_patterns.isRegistered(colorText);
}

void Foliomat::WriteFillColor(const std::string& colorText, const std::string& patternColor) {
    writeColor(ColorRole::Fill, colorText, patternColor);
}

void Foliomat::WriteStrokeColor(const std::string& colorText, const std::string& patternColor) {
    writeColor(ColorRole::Stroke, colorText, patternColor);
}

void Foliomat::writeColor(ColorRole role, const std::string& colorText, const std::string& patternColor) {
    if (m_target.uncoloredPattern) return;  // an uncoloured pattern takes its colour where it is used
    const bool fill = role == ColorRole::Fill;
    bool& none = fill ? m_colorState.fillNone : m_colorState.lineNone;
    // A device colour's components are kept formatted in its ColorText: its line is written
    // from them as they are, with nothing put together first.
    const std::string_view device = DeviceColorOperator(colorText, role);
    if (!device.empty()) {
        appendContentLine({std::string_view(colorText).substr(1), device});
    } else if (colorText.empty()) {
        none = true;
        return;
    } else {
        if (isUnknownPattern(colorText)) return;
        const std::string line = ColorOperatorLine(colorText, patternColor, m_settings.resourcePrefix, role);
        if (patternColor.empty()) (fill ? m_colorState.fillPatternColor : m_colorState.linePatternColor).clear();
        AppendContent(line);
    }
    none = false;
}

void Foliomat::SetColorFill(const std::string& Color) {
    if (m_target.uncoloredPattern) return;
    if (Color.empty()) {
        m_colorState.fillNone = true;  // the colour text stays for a later restore
        return;
    }
    std::string color = Color;
    std::string patternColor = ParseColor(color);
    if (isUnknownPattern(color)) return;
    WriteFillColor(color, patternColor);
    m_colorState.fillColor = std::move(color);
    m_colorState.fillPatternColor = std::move(patternColor);
}

void Foliomat::SetColorLine(const std::string& Color) {
    if (m_target.uncoloredPattern) return;
    if (Color.empty()) {
        m_colorState.lineNone = true;
        return;
    }
    std::string color = Color;
    std::string patternColor = ParseColor(color);
    if (isUnknownPattern(color)) return;
    WriteStrokeColor(color, patternColor);
    m_colorState.lineColor = std::move(color);
    m_colorState.linePatternColor = std::move(patternColor);
}

void Foliomat::SetColorText(const std::string& Color) {
    if (m_target.uncoloredPattern) return;
    if (Color.empty()) {
        m_colorState.textNone = true;
        return;
    }
    std::string color = Color;
    std::string patternColor = ParseColor(color);
    if (isUnknownPattern(color)) return;
    m_colorState.textPatternColor = std::move(patternColor);
    m_colorState.textColor = std::move(color);
    m_colorState.textNone = false;
}

}  // namespace foliomat
