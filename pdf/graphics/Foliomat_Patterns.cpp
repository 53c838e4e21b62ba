// Foliomat: gradients and tiling patterns. Each is written once as an object of the output
// file and listed in the shared pattern resources; a colour text that names it paints with it.
#include "pdf/core/Foliomat.h"
#include "pdf/core/NumberFormat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/ResourceEntry.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// The colour space shared by two colours of one kind; none for a mixed pair or a pattern.
std::string gradientSpace(const std::string& start, const std::string& end) {
    if (start.empty() || end.empty() || start[0] != end[0]) return "";
    switch (start[0]) {
        case '#':
            return "/DeviceRGB";
        case '@':
            return "/DeviceCMYK";
        case '%':
            return "/DeviceGray";
        default:
            return "";
    }
}

}  // namespace

std::string Foliomat::resourceName(std::string_view name) const {
    std::string resource = m_settings.resourcePrefix + EncodeName(name);
    // Readers need not accept longer names.
    if (resource.size() > kMaxNameLength) throw platform::RuntimeError(platform::kInvalidCall);
    return resource;
}

void Foliomat::AddGradient(const std::string& Alias, int32_t Style, const std::string& StartColor,
                           const std::string& EndColor, float XStart, float YStart, float XEnd, float YEnd,
                           float RStart, float REnd, bool ExtendBefore, bool ExtendAfter) {
    const std::string alias = platform::upperCase(platform::trim(Alias));
    const std::string resource = resourceName(alias);
    std::string start = StartColor;
    std::string end = EndColor;
    ParseColor(start);
    ParseColor(end);
    // Without one colour space for both ends the shading cannot be written.
    const std::string space = gradientSpace(start, end);
    if (space.empty()) throw platform::RuntimeError(platform::kInvalidCall);
    if (m_target.objectOpen) {
        const float height = GetPageHeight(true);
        YStart = subtractSingle(height, YStart);
        YEnd = subtractSingle(height, YEnd);
    }
    // The matrix maps the pattern onto the page with y down from its top edge.
    std::string text = "<</Type /Pattern /PatternType 2 /Matrix [ 1 0 0 -1 0 " + FormatNumber(m_geometry.pageHeight) +
                       "] /Shading <<\r\n";
    text += "/ColorSpace " + space + "\r";
    if (Style == 1)
        text += "/ShadingType 3 /Coords [" + FormatScaled(XStart) + " " + FormatScaled(YStart) + " " +
                FormatScaled(RStart) + " " + FormatScaled(XEnd) + " " + FormatScaled(YEnd) + " " + FormatScaled(REnd) +
                "]\r";
    else
        text += "/ShadingType 2 /Coords [" + FormatScaled(XStart) + " " + FormatScaled(YStart) + " " +
                FormatScaled(XEnd) + " " + FormatScaled(YEnd) + "]\r";
    text += "/Extend [" + FormatBoolean(ExtendBefore) + " " + FormatBoolean(ExtendAfter) + "] \r";
    text += "/Function \r";
    text += "<< /FunctionType 3 /Domain [0.000 1.000] /Bounds [] /Encode [0 1 ] \r";
    text += "/Functions [\r";
    text +=
        "<< /FunctionType 2 /Domain [0.000 1.000] /C0 [" + start.substr(1) + "] /C1 [" + end.substr(1) + "] /N 1 >>]\r";
    text += ">>\r>>\r>>";

    const int32_t number = WriteObjStart();
    WriteLine(text);
    WriteObjEnd();
    PutResourceEntry(m_resources.patternResources, resource, number);
    m_patterns.registerName(alias);
}

void Foliomat::BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax, float XStep,
                           float YStep, int32_t Style) {
    if (!m_target.tilingOpen) {
        const std::string alias = platform::upperCase(platform::trim(Alias));
        resourceName(alias);  // a name too long fails before anything changes
        std::string dictionary = "<< /Type /Pattern /PatternType 1 /PaintType " + std::string(Style == 0 ? "1" : "2") +
                                 "\r/TilingType 1\r/BBox [" + FormatScaled(XMin) + " " + FormatScaled(YMin) + " " +
                                 FormatScaled(XMax) + " " + FormatScaled(YMax) + "]\r/Resources 3 0 R\r/XStep " +
                                 FormatScaled(XStep) + " /YStep " + FormatScaled(YStep) + "\r/Matrix [1 0 0 1 0 0]";
        // The cell is drawn with y pointing down from its top edge.
        const std::string flip = "1 0 0 -1 0 " + FormatScaled(subtractSingle(YMax, YMin)) + " cm";
        m_target.tilingOpen = true;
        m_patterns.tilingAlias = alias;
        m_patterns.tilingDictionary = std::move(dictionary);
        m_tilingContent.reset();
        ++m_contentSerials[kTilingContent];  // a space's Q stays in the content that got its q
        m_tilingContent.append(flip);
    }
    // An uncoloured cell carries no colour of its own: the colour setters are locked meanwhile.
    m_target.uncoloredPattern = Style == 1;
}

void Foliomat::EndTiling() {
    if (!m_target.tilingOpen) return;  // no pattern being defined: nothing to write
    std::string content(m_tilingContent.text());
    m_tilingContent.reset();
    m_target.tilingOpen = false;
    m_target.uncoloredPattern = false;
    const int32_t number = WriteObjStart();
    WriteLine(m_patterns.tilingDictionary);
    WriteStream(std::move(content), 0, "", 0, 0);
    WriteObjEnd();
    PutResourceEntry(m_resources.patternResources, resourceName(m_patterns.tilingAlias), number);
    m_patterns.registerName(m_patterns.tilingAlias);
}

}  // namespace foliomat
