// Foliomat: the font table and the standard fonts.
#include "pdf/core/Foliomat.h"

#include "pdf/core/TextTools.h"
#include "pdf/metrics/ArialMetrics.h"
#include "pdf/metrics/TimesMetrics.h"
#include "pdf/text/EncodingDifferences.h"
#include "pdf/text/FontFace.h"
#include "pdf/text/StandardFontMetrics.h"
#include "platform/Text.h"

namespace foliomat {

namespace {
// The built-in family a name stands for, or the name itself without its blanks.
std::string normalisedFamily(const std::string& family) {
    std::string name = ReplaceText(family, " ", "");
    std::string upper = platform::upperCase(name);
    if (upper == "TIMES" || upper == "TIMESNEWROMAN") return "TimesNewRoman";
    if (upper == "COURIER" || upper == "COURIERNEW") return "CourierNew";
    if (upper == "HELVETICA" || upper == "ARIAL") return "Arial";
    if (upper == "SYMBOL") return "Symbol";
    if (upper == "ZAPFDINGBATS") return "ZapfDingbats";
    return name;
}
}  // namespace

void Foliomat::SetFont(const std::string& FontFamily, float Size, int32_t Style, int32_t Encoding) {
    const std::string family = normalisedFamily(FontFamily);
    std::string resource = family;
    const bool symbolic = family == "Symbol" || family == "ZapfDingbats";
    if (family == "CourierNew" || family == "TimesNewRoman" || family == "Arial") {
        std::string face = std::string(Style & 1 ? "Bold" : "") + (Style & 2 ? "Italic" : "");
        if (!face.empty()) resource += "," + face;
        if (Encoding != 0) resource += "-" + std::to_string(Encoding);
    }
    // The resource name stands in names of the file: delimiters and blanks are escaped, and
    // a name that readers do not accept (too long, or holding a NUL, which no name can
    // hold) selects nothing.
    const bool hasNul = resource.find('\0') != std::string::npos;
    resource = EncodeName(resource);
    const auto fits = [this](const std::string& name) {
        return m_settings.resourcePrefix.size() + name.size() <= kMaxNameLength;
    };
    if (hasNul || !fits(resource)) throw platform::RuntimeError(platform::kInvalidCall);
    const std::string key = platform::upperCase(resource);

    // A selection that fails leaves the table and the current font as they were: the record
    // joins the table only once its font object is written.
    int32_t index = m_fonts.find(key, Encoding);
    if (index == 0) {
        // Another family already registered for another character set gets the set's number,
        // as AddFont's aliases do: under one name the second set's text would be shown in the
        // first set's encoding. The symbol fonts have no encoding and share their name.
        std::string registered = resource;
        if (!symbolic && m_fonts.isRegistered(resource)) {
            registered += "-" + std::to_string(Encoding);
            if (!fits(registered)) throw platform::RuntimeError(platform::kInvalidCall);
        }
        FontRecord record;
        record.encoding = Encoding;
        if (!symbolic && Encoding != 0) record.differences = GetEncodingDifferences(Encoding);
        if (family == "TimesNewRoman") LoadTimesMetrics(record, Style);
        else if (family == "CourierNew") LoadCourierMetrics(record, Style);
        else if (family == "Symbol") LoadSymbolMetrics(record);
        else if (family == "ZapfDingbats") LoadZapfDingbatsMetrics(record);
        else LoadArialMetrics(record, Style);
        record.key = key;
        WriteFontObject(record, registered, "", 0, "");
        index = m_fonts.add(std::move(record), registered);
    }
    m_font.fontFamily = FontFamily;
    m_font.fontStyle = Style;
    m_font.fontEncoding = Encoding;
    if (Size != 0.0f) m_font.fontSize = Size;
    if (m_font.fontSize == 0.0f) m_font.fontSize = 10.0f;
    // A record found again under another spelling keeps the name its object was registered under.
    m_font.fontResource = m_fonts.registeredName(index);
    m_font.fontIndex = index;
}

void Foliomat::SetFontSize(float Points) { m_font.fontSize = Points; }

int32_t Foliomat::WriteFontObject(const FontRecord& record, const std::string& name, const std::string& fontFile,
                                  int32_t length, const std::string& descriptor) {
    const int32_t n = WriteObjStart(0);
    m_writer.markPlain();  // a font dictionary holds no string
    WriteLine(std::string("<< /Type /Font /Subtype /") + (record.isTrueType ? "TrueType" : "Type1") + " /Name /" +
              m_settings.resourcePrefix + name + " /BaseFont /" + record.baseFont + " /FirstChar 32 /LastChar 255");
    const std::string base = platform::upperCase(record.baseFont);
    if (base != "SYMBOL" && base != "ZAPFDINGBATS") {
        WriteLine("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding " +
                  (record.differences.empty() ? std::string() : "/Differences " + record.differences) + " >>");
    }
    if (!record.isTrueType) {
        WriteLine(" >>");
        WriteObjEnd();
    } else {
        // The descriptor follows as the next object, the font file (when embedded) after it.
        std::string widths = "/FontDescriptor " + std::to_string(n + 1) + " 0 R\r/Widths [";
        for (int code = 32; code <= 255; ++code) {
            widths += std::to_string(record.widths[static_cast<size_t>(code)]) + " ";
            if (code % 16 == 15) widths += '\r';
        }
        WriteLine(widths + "]\r>>");
        WriteObjEnd();
        const int32_t d = WriteObjStart(0);
        m_writer.markPlain();  // nor does its descriptor
        WriteLine("<< /Type /FontDescriptor /FontName /" + record.baseFont + " " + descriptor + " ");
        if (length <= 0) {
            WriteLine(" >>");
            WriteObjEnd();
        } else {
            WriteLine("/FontFile2 " + std::to_string(d + 1) + " 0 R >>");
            WriteObjEnd();
            WriteObjStart(0);
            WriteLine("<<");
            WriteStream(fontFile.substr(0, static_cast<size_t>(length)), 0, "", length, 2);
            WriteObjEnd();
        }
    }
    // One dictionary entry per resource name: a second object under a name already
    // registered (the symbol fonts take no encoding suffix, an alias may be added twice)
    // would duplicate the key.
    if (!m_fonts.isRegistered(name))
        m_resources.fontResources += "/" + m_settings.resourcePrefix + name + " " + std::to_string(n) + " 0 R ";
    return n;
}

}  // namespace foliomat
