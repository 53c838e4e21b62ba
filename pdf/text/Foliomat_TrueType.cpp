// Foliomat: TrueType fonts read from files and embedded.
#include <system_error>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/AttachedFile.h"
#include "pdf/text/EncodingDifferences.h"
#include "pdf/text/TrueTypeFont.h"
#include "platform/Text.h"

namespace foliomat {

namespace {
bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
}  // namespace

std::string Foliomat::AddFont(const std::string& TTFFile, const std::string& FontAlias, bool Embedded,
                              int32_t Encoding) {
    auto record = [&](const platform::RuntimeError& e) { RecordError(e, "AddFont", TTFFile); };
    // A folder is no font file: it is not found, as a missing file is not.
    if (!fileExists(TTFFile) || isFolder(m_services.drives->resolve(TTFFile))) {
        record(platform::RuntimeError(platform::kFileNotFound));
        return "";
    }
    // Every step that fails is recorded and the next one is tried: a file that cannot be read
    // gives a font of zero metrics with nothing to embed.
    std::string bytes;
    try {
        bytes = ReadAttachedFile(m_services.drives->resolve(TTFFile));
    } catch (const platform::RuntimeError& e) {
        record(e);
    }
    const TrueTypeMetrics metrics = ReadTrueTypeMetrics(bytes, Encoding, record);
    const std::string alias = FontAlias.empty() ? metrics.fontName : FontAlias;

    // The names come from the caller or the file: they are written as PDF names, and a name
    // that is none adds no font (as SetFont selects none by it).
    const std::string resource = EncodeName(alias);
    const std::string style = TrueTypeStyle(metrics);
    const std::string baseFont = EncodeName(metrics.fontName) + (style.empty() ? "" : "," + style);

    FontRecord font;
    font.key = platform::upperCase(resource);
    font.isTrueType = -1;
    if (Encoding != 0) font.differences = GetEncodingDifferences(Encoding);
    font.baseFont = baseFont;
    try {
        font.lineHeight = TrueTypeLineHeight(metrics);
    } catch (const platform::RuntimeError& e) {
        record(e);
    }
    font.descent = metrics.descent;
    font.widths = metrics.widths;
    font.encoding = Encoding;
    const std::string descriptor = TrueTypeDescriptor(metrics, FormatNumber(metrics.italicAngle));

    // An alias already registered for another character set gets the set's number, as the
    // text families do: one resource name for two font objects would show the text of one set
    // in the encoding of the other.
    std::string registered = resource;
    if (m_fonts.isRegistered(resource) && m_fonts.find(font.key, Encoding) == 0)
        registered += "-" + std::to_string(Encoding);

    try {
        if (!IsWritableName(alias, registered, m_settings.resourcePrefix.size()) ||
            !IsWritableName(metrics.fontName, baseFont, 0))
            throw platform::RuntimeError(platform::kInvalidCall);
        // The record joins the table once its objects are written (a document is open).
        const auto length = Embedded ? static_cast<int32_t>(bytes.size()) : 0;
        WriteFontObject(font, registered, bytes, length, descriptor);
        m_fonts.add(std::move(font), registered);
    } catch (const platform::RuntimeError& e) {
        record(e);
    }
    return alias;
}

}  // namespace foliomat
