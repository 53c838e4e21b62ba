// Foliomat: opacity and blend modes. Each distinct value is one graphics-state object of the
// document, listed in the shared resources and selected in the content with "gs".
#include "pdf/core/Foliomat.h"

#include <algorithm>

namespace foliomat {

namespace {
constexpr const char* kBlendModes[16] = {
    "Normal",    "Multiply",  "Screen",     "Overlay",   "Darken", "Lighten",    "ColorDodge", "ColorBurn",
    "HardLight", "SoftLight", "Difference", "Exclusion", "Hue",    "Saturation", "Color",      "Luminosity",
};
}  // namespace

void Foliomat::selectExtGState(ExtGStateKind kind, int32_t value, const std::string& dictionary) {
    const std::string name =
        "/" + m_settings.resourcePrefix + std::string(ExtGStateCache::namePrefix(kind)) + std::to_string(value);
    if (!m_extGStateCache.isWritten(kind, value)) {
        const int32_t number = WriteObjStart(0);
        m_writer.markPlain();  // a graphics state holds no string
        WriteLine(dictionary);
        WriteObjEnd();
        // Marked only once written: a failed write must not leave a name without its object.
        m_extGStateCache.markWritten(kind, value);
        m_resources.extGStateResources += name + " " + std::to_string(number) + " 0 R ";
    }
    AppendContent(name + " gs");
    RequireVersion(1);
}

void Foliomat::SetAlpha(int16_t Value) {
    if (m_settings.archivalMode) return;  // PDF/A-1 allows no transparency
    const int32_t value = std::clamp<int32_t>(Value, 0, 100);
    const std::string v = FormatNumber(static_cast<float>(value / 100.0));
    selectExtGState(ExtGStateKind::Alpha, value, "<</Type /ExtGState /ca " + v + " /CA " + v + " /BM /Normal >>");
}

void Foliomat::SetAlphaFill(int16_t Value) {
    if (m_settings.archivalMode) return;
    const int32_t value = std::clamp<int32_t>(Value, 0, 100);
    const std::string v = FormatNumber(static_cast<float>(value / 100.0));
    selectExtGState(ExtGStateKind::FillAlpha, value, "<</Type /ExtGState /ca " + v + " /BM /Normal >>");
}

void Foliomat::SetAlphaLine(int16_t Value) {
    if (m_settings.archivalMode) return;
    const int32_t value = std::clamp<int32_t>(Value, 0, 100);
    const std::string v = FormatNumber(static_cast<float>(value / 100.0));
    selectExtGState(ExtGStateKind::LineAlpha, value, "<</Type /ExtGState /CA " + v + " /BM /Normal >>");
}

void Foliomat::SetBlend(int32_t Mode) {
    if (m_settings.archivalMode) return;
    const int32_t mode = std::clamp<int32_t>(Mode, 0, 15);
    selectExtGState(ExtGStateKind::Blend, mode, std::string("<</Type /ExtGState /BM /") + kBlendModes[mode] + " >>");
}

}  // namespace foliomat
