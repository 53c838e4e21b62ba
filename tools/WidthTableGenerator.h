#pragma once
// Produces the width-table sources of pdf/metrics/ from the Liberation fonts, version 1.07.4.
// Rule: codes 0..31 hold the family's control value of the face; code 127 and the codes the
// code page leaves undefined hold the notdef value; every other code holds the advance of the
// glyph that the font's Unicode map gives the code's character, times 1000 / unitsPerEm,
// to the nearest whole number in code page 1252 and cut to the whole part elsewhere.
// A short list of single values departs from the rule.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace widthtablegen {

enum class Family { Sans, Serif };

/// The code pages of the tables, in the order the sources list them.
inline constexpr std::array<int, 6> kCodePages = {1250, 1251, 1252, 1253, 1254, 1257};

/// Raised when a font is missing, of another version, or lacks a character the rule needs.
class GeneratorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value that departs from the rule.
struct Departure {
    Family family;
    int codePage;
    int face;  ///< 0 regular, 1 bold, 2 italic, 3 bold italic
    int code;
    int16_t value;
};

/// The departures the tables carry.
const std::vector<Departure>& departures();

/// The default folder of the fonts (Debian's fonts-liberation).
std::filesystem::path defaultFontDir();

/// Advance widths of one font file, read through FreeType.
class FontAdvances {
public:
    /// Opens the font; raises GeneratorError when it cannot be read or is not version 1.07.4.
    explicit FontAdvances(const std::filesystem::path& file);
    ~FontAdvances();
    FontAdvances(const FontAdvances&) = delete;
    FontAdvances& operator=(const FontAdvances&) = delete;

    int unitsPerEm() const { return m_unitsPerEm; }
    /// Advance in font units of the glyph mapped to `codePoint`; raises GeneratorError when unmapped.
    int advanceOf(int32_t codePoint) const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_unitsPerEm = 0;
    std::string m_name;
};

/// The four tables (faces 0..3) of a family in a code page, read from the fonts in `fontDir`.
std::array<std::array<int16_t, 256>, 4> computeTables(Family family, int codePage,
                                                       const std::filesystem::path& fontDir);

/// File name of a family's generated source ("ArialWidthTables.cpp", "TimesWidthTables.cpp").
std::string sourceFileName(Family family);

/// The complete text of a family's generated source.
std::string renderSource(Family family, const std::filesystem::path& fontDir);

}  // namespace widthtablegen
