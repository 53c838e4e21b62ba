#include "tools/WidthTableGenerator.h"

#include <cstdio>
#include <sstream>

#include FT_ADVANCES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "pdf/text/CodePageMap.h"

namespace widthtablegen {

namespace {

constexpr const char* kFaceNames[4] = {"regular", "bold", "italic", "bold italic"};

struct FamilyRule {
    const char* fontStem;        // file name stem of the Liberation family
    const char* fontFamily;      // for the generated comment
    const char* tablePrefix;     // name of the constants
    const char* standardName;    // base font name of the family
    int16_t control[4];          // codes 0..31, by face
    int16_t notdef1252;          // code 127 and undefined codes, code page 1252
    int16_t notdefOther;         // the same, the other code pages
};

const FamilyRule& ruleOf(Family family) {
    static const FamilyRule sans{"LiberationSans", "Liberation Sans", "kArialWidths", "Arial",
                                 {272, 311, 259, 311}, 750, 750};
    static const FamilyRule serif{"LiberationSerif", "Liberation Serif", "kTimesWidths", "TimesNewRoman",
                                  {333, 333, 333, 333}, 778, 777};
    return family == Family::Sans ? sans : serif;
}

std::filesystem::path fontFile(Family family, int face, const std::filesystem::path& fontDir) {
    static const char* const suffix[4] = {"-Regular.ttf", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"};
    return fontDir / (std::string(ruleOf(family).fontStem) + suffix[face]);
}

// The version string (name 5) of the font, from its first Windows Unicode or Macintosh record.
std::string versionString(FT_Face face) {
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_VERSION_STRING) continue;
        std::string text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT) {
            for (FT_UInt j = 1; j < name.string_len; j += 2) text += static_cast<char>(name.string[j]);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH) {
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        } else {
            continue;
        }
        return text;
    }
    return {};
}

}  // namespace

const std::vector<Departure>& departures() {
    // The sans-serif italic Cyrillic small pe measures 550 where the font gives 556.
    static const std::vector<Departure> list = {{Family::Sans, 1251, 2, 0xEF, 550}};
    return list;
}

std::filesystem::path defaultFontDir() { return "/usr/share/fonts/truetype/liberation"; }

FontAdvances::FontAdvances(const std::filesystem::path& file) : m_name(file.string()) {
    if (FT_Init_FreeType(&m_library) != 0) throw GeneratorError("FreeType cannot start");
    if (FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0) {
        FT_Done_FreeType(m_library);
        throw GeneratorError("cannot read font " + m_name);
    }
    try {
        const std::string version = versionString(m_face);
        if (version.rfind("Version 1.07.4", 0) != 0)
            throw GeneratorError(m_name + " is not version 1.07.4 (it reads \"" + version + "\")");
        if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0)
            throw GeneratorError(m_name + " has no Unicode character map");
        m_unitsPerEm = m_face->units_per_EM;
        if (m_unitsPerEm <= 0) throw GeneratorError(m_name + " has no units per em");
    } catch (...) {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
        throw;
    }
}

FontAdvances::~FontAdvances() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

int FontAdvances::advanceOf(int32_t codePoint) const {
    const FT_UInt glyph = FT_Get_Char_Index(m_face, static_cast<FT_ULong>(codePoint));
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    if (glyph == 0) throw GeneratorError(m_name + " has no glyph for " + hex);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        throw GeneratorError(m_name + ": no advance for " + hex);
    return static_cast<int>(advance);
}

std::array<std::array<int16_t, 256>, 4> computeTables(Family family, int codePage,
                                                       const std::filesystem::path& fontDir) {
    const FamilyRule& rule = ruleOf(family);
    // The code-page map is keyed by character set; 0 stands for 1252.
    const int charset = codePage == 1250 ? 238 : codePage == 1251 ? 204 : codePage == 1253 ? 161
                        : codePage == 1254 ? 162 : codePage == 1257 ? 186 : 0;
    const std::array<int32_t, 256> map = foliomat::GetCodePageMap(charset);
    const bool nearest = codePage == 1252;
    const int16_t notdef = nearest ? rule.notdef1252 : rule.notdefOther;

    std::array<std::array<int16_t, 256>, 4> tables{};
    for (int face = 0; face < 4; ++face) {
        const FontAdvances font(fontFile(family, face, fontDir));
        const long em = font.unitsPerEm();
        for (int code = 0; code < 256; ++code) {
            int16_t value;
            if (code < 32) {
                value = rule.control[face];
            } else if (code == 127 || map[code] < 0) {
                value = notdef;
            } else {
                const long scaled = static_cast<long>(font.advanceOf(map[code])) * 1000;
                if (nearest) {
                    // The tables rely on never meeting an exact half; stop if a font has one.
                    if (2 * (scaled % em) == em)
                        throw GeneratorError("exact half at code " + std::to_string(code) + " of " +
                                             std::to_string(codePage));
                    value = static_cast<int16_t>((scaled + em / 2) / em);
                } else {
                    value = static_cast<int16_t>(scaled / em);
                }
            }
            tables[face][code] = value;
        }
    }
    for (const Departure& d : departures())
        if (d.family == family && d.codePage == codePage) tables[d.face][d.code] = d.value;
    return tables;
}

std::string sourceFileName(Family family) {
    return family == Family::Sans ? "ArialWidthTables.cpp" : "TimesWidthTables.cpp";
}

std::string renderSource(Family family, const std::filesystem::path& fontDir) {
    const FamilyRule& rule = ruleOf(family);
    std::ostringstream out;
    out << "// Width tables of the standard family \"" << rule.standardName
        << "\" in thousandths of an em, by face and code.\n"
        << "// Generated by tools/widthtablegen from " << rule.fontFamily << " 1.07.4; do not edit.\n"
        << "#include \"pdf/metrics/WidthTables.h\"\n\n"
        << "namespace foliomat::detail {\n";
    for (int codePage : kCodePages) {
        const auto tables = computeTables(family, codePage, fontDir);
        out << "\n// Windows code page " << codePage << ".\n"
            << "const StyleWidthTables " << rule.tablePrefix << codePage << " = {{\n";
        for (int face = 0; face < 4; ++face) {
            out << "    {{  // " << kFaceNames[face] << "\n";
            for (int row = 0; row < 16; ++row) {
                out << "       ";
                for (int col = 0; col < 16; ++col) {
                    char cell[16];
                    std::snprintf(cell, sizeof cell, " %4d,", tables[face][row * 16 + col]);
                    out << cell;
                }
                char comment[32];
                std::snprintf(comment, sizeof comment, "  // 0x%02X\n", row * 16);
                out << comment;
            }
            out << "    }},\n";
        }
        out << "}};\n";
    }
    out << "\n}  // namespace foliomat::detail\n";
    return out.str();
}

}  // namespace widthtablegen
