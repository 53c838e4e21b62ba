// TrueType fonts from the Debian font packages, read by AddFont and checked against FreeType
// (the font's tables, character map, advances and outlines) and iconv (the code pages), and
// the documents they make checked by qpdf, pdffonts, pdftotext and pdftoppm.
#include <ft2build.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/text/EncodingDifferences.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/support/FoliomatTestAccess.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PpmRaster.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrueTypeBuilder.h"

namespace fs = std::filesystem;
using Access = foliomat::FoliomatTestAccess;
using foliomat::Foliomat;
using testsupport::FakePlatform;

namespace {

using testsupport::countOf;

const fs::path kLiberation = "/usr/share/fonts/truetype/liberation";
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const std::string kPrefix = "A800000+";  // the resource prefix with the fixed random numbers

// Maps the charset numbers that the tests pass as encodings to the Windows code page iconv is
// asked for. For example, 204 gives 1251, and any value not listed, 0 among them, falls to 1252.
int codePageOf(int charset) {
    switch (charset) {
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 238:
            return 1250;
        default:
            return 1252;
    }
}

// The Unicode code point of each byte of a code page, as iconv reads it; -1 where iconv
// knows no character.
std::array<int32_t, 256> iconvCodePoints(int codePage) {
    // Starts all zero, so a failed iconv_open still leaves every entry a valid number rather than
    // garbage.
    std::array<int32_t, 256> map{};
    iconv_t cd = iconv_open("UTF-32BE", ("CP" + std::to_string(codePage)).c_str());
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 0; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[4] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = 4;
        // Resets the converter's state before each byte, so a byte that failed cannot affect the
        // next conversion.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv returns -1 for a byte the code page leaves undefined; such bytes become -1, which
        // expected() turns into the missing width.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1))
            map[code] = -1;
        else
            map[code] = out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3];
    }
    iconv_close(cd);
    return map;
}

// What AddFont should derive from a font file for one character set, worked out from
// FreeType's reading of the file.
struct Expected {
    // One advance per byte code 0 to 255, in thousandths of the em, as the record's widths and the
    // /Widths array hold them.
    std::array<int, 256> widths{};
    // The descent is negative because expected() negates usWinDescent, so the line height ascent -
    // descent is the sum of both extents.
    int ascent = 0, descent = 0, avgWidth = 0, maxWidth = 0, missingWidth = 0, weight = 0;
    // Order is xMin, yMin, xMax, yMax. Starting at zero means the box always contains the origin,
    // however small the glyphs are.
    std::array<int, 4> box{};
    double italicAngle = 0;
    bool fixedPitch = false;
    std::string fullName;  // blanks removed

    // Bold depends only on a weight above 500 and Italic only on a nonzero angle. For example,
    // weight 700 with angle -12 gives "BoldItalic", and weight 400 upright gives "".
    std::string style() const { return std::string(weight > 500 ? "Bold" : "") + (italicAngle != 0 ? "Italic" : ""); }
    // The style follows a comma, so a bold face named Name gives "Name,Bold". An empty style gives
    // the bare name.
    std::string baseFont() const { return style().empty() ? fullName : fullName + "," + style(); }
    std::string descriptor(const std::string& angle) const {
        // Sums the PDF descriptor flag bits: 32 always, 64 for italic and 1 for fixed pitch. An
        // italic monospaced face therefore gives 97.
        const int flags = (italicAngle != 0 ? 64 : 0) + (fixedPitch ? 1 : 0) + 32;
        std::ostringstream s;
        // The angle arrives preformatted, so each test controls its precision. CapHeight repeats
        // the ascent and StemV is 120 for bold, else 70. XHeight is half the ascent rounded to
        // even: an ascent of 905 gives 452.5, written as 452.
        s << "/Flags " << flags << " /FontBBox [" << box[0] << " " << box[1] << " " << box[2] << " " << box[3]
          << "] /MissingWidth " << missingWidth << " /StemV " << (weight > 500 ? 120 : 70) << " /ItalicAngle " << angle
          << " /CapHeight " << ascent << " /XHeight " << std::nearbyint(ascent / 2.0) << " /Ascent " << ascent
          << " /Descent " << descent << " /MaxWidth " << maxWidth << " /AvgWidth " << avgWidth;
        return s.str();
    }
};

// Owns one FreeType library and face for a font file. Failures are recorded with EXPECT and
// nothing is thrown. The Unicode charmap is selected so FT_Get_Char_Index takes code points. The
// destructor frees the face before the library that made it.
class FreeTypeFont {
public:
    explicit FreeTypeFont(const fs::path& file) {
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, file.c_str(), 0, &m_face), 0) << file;
        EXPECT_EQ(FT_Select_Charmap(m_face, FT_ENCODING_UNICODE), 0);
    }
    ~FreeTypeFont() {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FT_Face face() const { return m_face; }
    int unitsPerEm() const { return m_face->units_per_EM; }

    // Thousandths of the em, halves to even (the scales of these fonts are exact binary fractions).
    int thousandths(long fontUnits) const {
        // Rounds under the default to-nearest-even mode. At 2048 units per em, 1000 units give
        // 488.28, which becomes 488.
        return static_cast<int>(std::nearbyint(static_cast<double>(fontUnits) * 1000.0 / unitsPerEm()));
    }

    // Builds the values AddFont should derive, using the OS/2, hhea and post tables and one
    // advance and outline per byte of the charset's code page. Widths, box and metrics are all
    // converted to thousandths of the em.
    Expected expected(int charset) const {
        Expected e;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_HHEA));
        auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_POST));
        e.avgWidth = thousandths(os2->xAvgCharWidth);
        // Uses the Windows ascent and descent from OS/2, not hhea. The descent is negated so it
        // comes out below zero.
        e.ascent = thousandths(os2->usWinAscent);
        e.descent = thousandths(-static_cast<long>(os2->usWinDescent));
        e.weight = os2->usWeightClass;
        e.maxWidth = thousandths(hhea->advance_Width_Max);
        // Glyph 0, the missing glyph, supplies the width for bytes the code page does not define.
        e.missingWidth = thousandths(advance(0));
        // post stores the angle as 16.16 fixed point. Scaling by 100/65536, rounding and dividing
        // by 100 keeps two decimals: -15.5 degrees is -1015808, which gives -1550 and then -15.5.
        e.italicAngle = std::nearbyint(static_cast<double>(post->italicAngle) * 100.0 / 65536.0) / 100.0;
        e.fixedPitch = post->isFixedPitch != 0;
        const std::array<int32_t, 256> codePoints = iconvCodePoints(codePageOf(charset));
        for (int code = 0; code < 256; ++code) {
            if (codePoints[code] < 0) {
                e.widths[code] = e.missingWidth;
                continue;
            }
            // A code point the font lacks maps to glyph 0, so such bytes also get the missing
            // width.
            const FT_UInt glyph = FT_Get_Char_Index(m_face, static_cast<FT_ULong>(codePoints[code]));
            e.widths[code] = thousandths(advance(glyph));
            // Simple glyphs with an outline widen the box; composite glyphs do not.
            EXPECT_EQ(FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE | FT_LOAD_NO_HINTING), 0);
            // FT_LOAD_NO_RECURSE leaves composites unexpanded, so their format shows COMPOSITE and
            // they are skipped. Glyphs with no points, such as a blank, are skipped as well.
            if (m_face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE || m_face->glyph->outline.n_points == 0) continue;
            FT_BBox b;
            FT_Outline_Get_CBox(&m_face->glyph->outline, &b);
            e.box[0] = std::min<int>(e.box[0], static_cast<int>(b.xMin));
            e.box[1] = std::min<int>(e.box[1], static_cast<int>(b.yMin));
            e.box[2] = std::max<int>(e.box[2], static_cast<int>(b.xMax));
            e.box[3] = std::max<int>(e.box[3], static_cast<int>(b.yMax));
        }
        // The box stays in font units while it grows and is converted only once at the end, so
        // each edge is rounded a single time.
        for (int& v : e.box) v = thousandths(v);
        e.fullName = fullName();
        return e;
    }

    // The full name from the Windows Unicode records: the first one, or a later one in English.
    std::string fullName() const {
        // Scans name records with platform 3, encoding 1 and name id 4. The first such record sets
        // the name, and the next one in an English language replaces it and ends the scan. With
        // only one record, that record's name is returned, and with none the result is empty.
        std::string name;
        bool first = true;
        for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(m_face); ++i) {
            FT_SfntName n;
            if (FT_Get_Sfnt_Name(m_face, i, &n) != 0 || n.platform_id != 3 || n.encoding_id != 1 || n.name_id != 4)
                continue;
            const bool english = n.language_id == 1033 || n.language_id == 2057 || n.language_id == 3081 ||
                                 n.language_id == 4105 || n.language_id == 5129 || n.language_id == 6153;
            if (first || english) {
                name.clear();
                // The string is UTF-16BE. Starting at index 1 and stepping by two keeps the low
                // byte of each unit, and blanks are dropped.
                for (FT_UInt j = 1; j < n.string_len; j += 2)
                    if (n.string[j] != ' ') name += static_cast<char>(n.string[j]);
                if (!first) break;
            }
            first = false;
        }
        return name;
    }

    // The ink box of the glyph of a code point in font units, composites resolved.
    FT_BBox inkBox(char32_t codePoint) const {
        const FT_UInt glyph = FT_Get_Char_Index(m_face, codePoint);
        EXPECT_NE(glyph, 0u) << "U+" << std::hex << static_cast<uint32_t>(codePoint);
        EXPECT_EQ(FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        FT_BBox b;
        FT_Outline_Get_CBox(&m_face->glyph->outline, &b);
        return b;
    }

private:
    // FT_LOAD_NO_SCALE returns the advance in font units, which callers convert with
    // thousandths().
    long advance(FT_UInt glyph) const {
        FT_Fixed a = 0;
        EXPECT_EQ(FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &a), 0);
        return a;
    }
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// One document per test, written under the fake platform's root. begin() must come before any
// AddFont that is meant to write objects. finish() ends the document, has qpdf check it and
// returns its bytes.
struct Doc {
    FakePlatform fake;
    Foliomat pdf{fake.services()};
    fs::path path = fake.root / "fonts.pdf";
    void begin() { pdf.BeginDoc(path.string()); }
    std::string finish() {
        pdf.EndDoc();
        std::string report;
        EXPECT_EQ(testsupport::qpdfCheck(path, &report), 0) << report;
        return testsupport::readFile(path);
    }
    // Selects the alias at size 10 and returns the record SetFont chose. Unknown names come back
    // with isTrueType 0.
    const foliomat::FontRecord& select(const std::string& alias, int32_t encoding = 0) {
        pdf.SetFont(alias, 10, 0, encoding);
        return Access::currentFontRecord(pdf);
    }
};

// Renders widths for codes 32 through 255 exactly as the font dictionary's /Widths holds them.
// Each value is followed by a space, and a carriage return follows codes 47, 63 and so on to 255,
// giving 14 rows of 16.
std::string widthsText(const std::array<int, 256>& widths) {
    std::string text;
    for (int code = 32; code <= 255; ++code) {
        text += std::to_string(widths[static_cast<size_t>(code)]) + " ";
        if (code % 16 == 15) text += '\r';
    }
    return text;
}

// The objects that AddFont writes for one font, in the file's text.
struct FontObjects {
    int font = 0, descriptor = 0, file = 0;
};

// Locates the font dictionary by its prefixed /Name, with a trailing space so "Face" does not
// match "Face-204". Any number not found stays 0.
FontObjects findFontObjects(const std::string& pdf, const std::string& resourceName) {
    FontObjects o;
    const size_t at = pdf.find("<< /Type /Font /Subtype /TrueType /Name /" + kPrefix + resourceName + " ");
    if (at == std::string::npos) return o;
    // Position at-1 is the newline that ends the "N 0 obj" line, so searching back from at-2 finds
    // the line start where the object number begins.
    const size_t line = pdf.rfind('\n', at - 2);
    o.font = std::stoi(pdf.substr(line + 1, 12));
    const size_t descriptor = pdf.find("/FontDescriptor ", at);
    // Sixteen is the length of "/FontDescriptor ", so stoi reads the referenced object number.
    o.descriptor = std::stoi(pdf.substr(descriptor + 16, 12));
    const size_t start = pdf.find("\n" + std::to_string(o.descriptor) + " 0 obj\n");
    const size_t file = pdf.find("/FontFile2 ", start);
    // A /FontFile2 counts only if it comes before the descriptor's endobj. When none exists, npos
    // is never smaller, so file stays 0.
    if (file < pdf.find("endobj", start)) o.file = std::stoi(pdf.substr(file + 11, 12));
    return o;
}

struct RealFont {
    fs::path file;
    int32_t encoding;
};

// Each file is paired with the charset it is tested in. 0 leaves plain WinAnsi with no
// /Differences.
const RealFont kRealFonts[] = {
    {kLiberation / "LiberationSans-Regular.ttf", 0},
    {kLiberation / "LiberationSerif-BoldItalic.ttf", 238},
    {kDejaVu / "DejaVuSans.ttf", 204},
    {kDejaVu / "DejaVuSansMono-Bold.ttf", 161},
    {kLiberation / "LiberationSans-Italic.ttf", 162},
    {kDejaVu / "DejaVuSerif.ttf", 186},
};

}  // namespace

// Every value of the record and the font objects, for fonts of both packages and the six
// character sets, against FreeType and iconv.
TEST(AddFont, RealFontsMatchTheirTables) {
    for (const RealFont& real : kRealFonts) {
        SCOPED_TRACE(real.file.string() + " " + std::to_string(real.encoding));
        const Expected e = FreeTypeFont(real.file).expected(real.encoding);
        Doc d;
        d.begin();
        const std::string alias = d.pdf.AddFont(real.file.string(), "", true, real.encoding);
        EXPECT_EQ(d.pdf.ErrNumber(), 0) << d.pdf.ErrDescription();
        EXPECT_EQ(alias, e.fullName);
        const foliomat::FontRecord& r = d.select(alias, real.encoding);
        // -1 is the record's value for a TrueType font. Unknown names give 0 elsewhere in this
        // file.
        EXPECT_EQ(r.isTrueType, -1);
        EXPECT_EQ(r.key, platform::upperCase(alias));
        EXPECT_EQ(r.baseFont, e.baseFont());
        EXPECT_EQ(r.lineHeight, e.ascent - e.descent);
        EXPECT_EQ(r.descent, e.descent);
        EXPECT_EQ(r.encoding, real.encoding);
        EXPECT_EQ(r.differences, real.encoding == 0 ? "" : foliomat::GetEncodingDifferences(real.encoding));
        for (int code = 0; code < 256; ++code) EXPECT_EQ(r.widths[static_cast<size_t>(code)], e.widths[code]) << code;

        // Default stream formatting prints -15.5 as "-15.5" and zero as "0", matching how the
        // descriptor text is compared here.
        std::ostringstream angle;
        angle << e.italicAngle;
        const std::string pdf = d.finish();
        const FontObjects o = findFontObjects(pdf, alias);
        ASSERT_NE(o.font, 0);
        // The font, its descriptor and its font file are expected as three consecutive objects.
        EXPECT_EQ(o.descriptor, o.font + 1);
        EXPECT_EQ(o.file, o.font + 2);
        const std::string differences = real.encoding == 0 ? "" : "/Differences " + r.differences;
        // Compares the whole font and descriptor text byte for byte, including the carriage
        // returns, the blank before \n/FontFile2 and the /Differences, which is present only for a
        // nonzero charset.
        EXPECT_NE(pdf.find("\n" + std::to_string(o.font) + " 0 obj\n<< /Type /Font /Subtype /TrueType /Name /" +
                           kPrefix + alias + " /BaseFont /" + e.baseFont() +
                           " /FirstChar 32 /LastChar 255\n/Encoding << /Type /Encoding /BaseEncoding "
                           "/WinAnsiEncoding " +
                           differences + " >>\n/FontDescriptor " + std::to_string(o.descriptor) + " 0 R\r/Widths [" +
                           widthsText(e.widths) + "]\r>>\nendobj\n" + std::to_string(o.descriptor) +
                           " 0 obj\n<< /Type /FontDescriptor /FontName /" + e.baseFont() + " " +
                           e.descriptor(angle.str()) + " \n/FontFile2 " + std::to_string(o.file) + " 0 R >>\nendobj\n"),
                  std::string::npos);
        EXPECT_NE(pdf.find("\n" + std::to_string(o.file) + " 0 obj\n<<\n/Length1 " +
                           std::to_string(fs::file_size(real.file)) + "\n"),
                  std::string::npos);
        EXPECT_TRUE(testsupport::qpdfStreamData(d.path, o.file) == testsupport::readFile(real.file));
        // The prefixed resource name must point at the font object from a resource dictionary.
        EXPECT_NE(pdf.find("/" + kPrefix + alias + " " + std::to_string(o.font) + " 0 R "), std::string::npos);
    }
}

TEST(AddFont, ItalicAngleIsWrittenAtTheDocumentsPrecision) {
    // Liberation Serif Bold Italic leans by -15.5 degrees; DejaVu Sans Oblique's angle has more digits.
    const fs::path file = kLiberation / "LiberationSerif-BoldItalic.ttf";
    const Expected e = FreeTypeFont(file).expected(0);
    // With std::fixed, an angle of -15.5 prints "-16" at precision 0, "-15.5" at 1 and "-15.500"
    // at 3. Trailing zeros and a bare point are trimmed, so 3 also gives "-15.5".
    for (int precision : {0, 1, 3}) {
        Doc d;
        d.pdf.SetPrecision(precision);
        d.begin();
        d.pdf.AddFont(file.string(), "Slanted");
        std::ostringstream angle;
        angle << std::fixed;
        angle.precision(precision);
        angle << e.italicAngle;
        std::string expected = angle.str();
        if (expected.find('.') != std::string::npos) {
            expected.erase(expected.find_last_not_of('0') + 1);
            if (expected.back() == '.') expected.pop_back();
        }
        const std::string pdf = d.finish();
        EXPECT_NE(pdf.find(" /ItalicAngle " + expected + " /CapHeight "), std::string::npos) << precision;
    }
}

TEST(AddFont, MissingFileRecordsError53AndChangesNothing) {
    Doc d;
    d.begin();
    // The file size and last object number are taken before the call, to show that a failed
    // AddFont writes nothing.
    const int32_t size = d.pdf.FileSize();
    const int32_t objects = Access::lastObject(d.pdf);
    const std::string path = (d.fake.root / "nowhere.ttf").string();
    EXPECT_EQ(d.pdf.AddFont(path, "Gone"), "");
    EXPECT_EQ(d.pdf.ErrNumber(), 53);
    EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.AddFont");
    EXPECT_EQ(d.pdf.ErrDescription(), platform::errorDescription(53) + " - " + path);
    EXPECT_EQ(d.pdf.FileSize(), size);
    EXPECT_EQ(Access::lastObject(d.pdf), objects);
    // No record is made, so SetFont treats "Gone" as an unknown name.
    EXPECT_EQ(d.select("Gone").isTrueType, 0) << "no record: the name gets the sans-serif metrics";
    d.finish();
}

TEST(AddFont, AFolderIsNotFound) {
    Doc d;
    d.begin();
    const int32_t objects = Access::lastObject(d.pdf);
    // A directory path is reported with the same error 53 as a missing file, and no object is
    // written.
    EXPECT_EQ(d.pdf.AddFont(kDejaVu.string(), "Folder"), "");
    EXPECT_EQ(d.pdf.ErrNumber(), 53);
    EXPECT_EQ(Access::lastObject(d.pdf), objects);
    d.finish();
}

TEST(AddFont, WithoutAnOpenDocumentRecordsTheErrorAndAddsNoRecord) {
    Doc d;
    const fs::path file = kDejaVu / "DejaVuSans.ttf";
    EXPECT_EQ(d.pdf.AddFont(file.string(), "Early"), "Early");
    EXPECT_EQ(d.pdf.ErrNumber(), platform::kBadFileNameOrNumber);
    EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.AddFont");
    d.begin();
    EXPECT_EQ(d.select("Early").isTrueType, 0);
    d.finish();
}

TEST(AddFont, NotEmbeddedWritesNoFontFile) {
    Doc d;
    d.begin();
    const std::string alias = d.pdf.AddFont((kDejaVu / "DejaVuSans.ttf").string(), "", false);
    EXPECT_EQ(alias, "DejaVuSans");
    const std::string pdf = d.finish();
    // Without embedding, the descriptor closes right after /AvgWidth with no /FontFile2 key, and
    // pdffonts shows no font as embedded.
    EXPECT_EQ(pdf.find("/FontFile2"), std::string::npos);
    EXPECT_NE(pdf.find(" /AvgWidth " + std::to_string(FreeTypeFont(kDejaVu / "DejaVuSans.ttf").expected(0).avgWidth) +
                       " \n >>\nendobj\n"),
              std::string::npos);
    std::string fonts;
    testsupport::run({"pdffonts", d.path.string()}, &fonts);
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("TrueType"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" yes "), std::string::npos) << fonts;
}

TEST(AddFont, AliasesAndSelection) {
    Doc d;
    d.begin();
    const std::string sans = (kLiberation / "LiberationSans-Regular.ttf").string();
    const std::string serif = (kLiberation / "LiberationSerif-Regular.ttf").string();
    // The same alias twice: two records, SetFont finds the first, one resource entry.
    d.pdf.AddFont(sans, "Body");
    // A second record under an existing alias is added, but SetFont keeps finding the first, so
    // the base font stays LiberationSans.
    d.pdf.AddFont(serif, "Body");
    EXPECT_EQ(d.select("Body").baseFont, "LiberationSans");
    // An alias that SetFont rewrites to a built-in family, and one with blanks, are not found.
    d.pdf.AddFont(serif, "Times");
    EXPECT_EQ(d.select("Times").baseFont, "TimesNewRoman");
    d.pdf.AddFont(serif, "Book Face");
    EXPECT_EQ(d.select("Book Face").isTrueType, 0);
    // Letter case does not matter to the look-up; the resource keeps the first spelling.
    EXPECT_EQ(d.select("BODY").baseFont, "LiberationSans");
    EXPECT_EQ(Access::currentFont(d.pdf).fontResource, "Body");
    const std::string pdf = d.finish();
    // One entry in each of the two shared resource dictionaries.
    const FontObjects body = findFontObjects(pdf, "Body");
    // Each embedded font takes three objects, so the serif file's font object under "Body" would
    // sit three numbers on. It must never appear as a resource, while the first appears once in
    // each of the two dictionaries.
    EXPECT_EQ(countOf(pdf, "/" + kPrefix + "Body " + std::to_string(body.font) + " 0 R "), 2u);
    EXPECT_EQ(countOf(pdf, "/" + kPrefix + "Body " + std::to_string(body.font + 3) + " 0 R "), 0u);
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "Book#20Face "), std::string::npos);
}

// One alias in several character sets: each is its own font object under its own resource
// name, so that text in each set is shown with its own encoding.
TEST(AddFont, OneAliasInSeveralCharacterSets) {
    Doc d;
    d.begin();
    const std::string file = (kDejaVu / "DejaVuSans.ttf").string();
    d.pdf.AddFont(file, "Face");
    d.pdf.AddFont(file, "Face", true, 204);
    // A repeated alias and charset pair matches the existing record and adds no font.
    d.pdf.AddFont(file, "Face", true, 204);  // the same set again: found first, not registered
    d.select("Face", 204);
    // A charset other than 0 adds its number to the resource name, so one alias can carry several
    // encodings side by side.
    EXPECT_EQ(Access::currentFont(d.pdf).fontResource, "Face-204");
    d.select("Face", 0);
    EXPECT_EQ(Access::currentFont(d.pdf).fontResource, "Face");
    const std::string pdf = d.finish();
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "Face-204 /BaseFont /DejaVuSans "), std::string::npos);
    const FontObjects first = findFontObjects(pdf, "Face");
    const FontObjects second = findFontObjects(pdf, "Face-204");
    // Both entries appear together in one resource dictionary, the 0 set first, in the order they
    // were added.
    EXPECT_NE(pdf.find("/" + kPrefix + "Face " + std::to_string(first.font) + " 0 R /" + kPrefix + "Face-204 " +
                       std::to_string(second.font) + " 0 R >>"),
              std::string::npos);
}

// Western, Central European, Greek and Cyrillic text in three embedded fonts: pdffonts lists
// them, pdftotext gives the text back and pdftoppm draws each glyph where FreeType puts its ink.
TEST(AddFont, DocumentWithSamplesInFourCharacterSets) {
    struct Sample {
        int32_t charset;
        const char* utf8;
    } samples[] = {
        {0, "Déjà vu: façade, naïve œuvre €5"},
        {238, "Příliš žluťoučký kůň, Łódź"},
        {161, "Καλημέρα κόσμε, ψυχή ΔΩ"},
        {204, "Съешь же ещё этих булок"},
    };
    struct Face {
        fs::path file;
        const char* alias;
        const char* baseFont;
    } faces[] = {
        {kLiberation / "LiberationSans-Regular.ttf", "Sans", "LiberationSans"},
        {kLiberation / "LiberationSerif-Regular.ttf", "Serif", "LiberationSerif"},
        {kDejaVu / "DejaVuSans.ttf", "DejaVu", "DejaVuSans"},
    };
    // At 72 dpi one point is one pixel, so 40-point glyphs give boxes large enough to measure to
    // two pixels.
    constexpr float kGlyphSize = 40;
    struct Cell {
        size_t face;
        char32_t codePoint;
        float x, y;  // baseline start, points from the top-left corner
    };
    std::vector<Cell> cells;

    Doc d;
    d.begin();
    d.pdf.SetColorText("Black");
    for (size_t f = 0; f < std::size(faces); ++f) {
        // Four records per face, one per charset, each its own font object. This is why pdffonts
        // lists each base font four times.
        for (const Sample& s : samples) d.pdf.AddFont(faces[f].file.string(), faces[f].alias, true, s.charset);
        EXPECT_EQ(d.pdf.ErrNumber(), 0) << d.pdf.ErrDescription();
        // Page 1 of the face: the sample lines.
        d.pdf.BeginPage();
        d.pdf.SetColorText("Black");
        float y = 100;
        for (const Sample& s : samples) {
            d.pdf.SetFont(faces[f].alias, 16, 0, s.charset);
            // The UTF-8 sample is converted to the charset's code page, so each byte selects a
            // glyph through that font object's encoding.
            d.pdf.DrawText(60, y, platform::fromUtf8(s.utf8, codePageOf(s.charset)));
            y += 40;
        }
        d.pdf.EndPage();
        // Page 2: each character outside ASCII on its own.
        d.pdf.BeginPage();
        d.pdf.SetColorText("Black");
        // Cells advance 64 points: x runs 40, 104 and so on to 488, and the step to 552 passes
        // 520, so each row holds eight glyphs. Rows are 70 points apart.
        float x = 40;
        y = 80;
        for (const Sample& s : samples) {
            d.pdf.SetFont(faces[f].alias, kGlyphSize, 0, s.charset);
            const std::string bytes = platform::fromUtf8(s.utf8, codePageOf(s.charset));
            for (unsigned char byte : bytes) {
                if (byte < 128) continue;
                d.pdf.DrawText(x, y, std::string(1, static_cast<char>(byte)));
                const char32_t codePoint = platform::toUnicode(byte, codePageOf(s.charset));
                cells.push_back({f, codePoint, x, y});
                x += 64;
                if (x > 520) {
                    x = 40;
                    y += 70;
                }
            }
        }
        d.pdf.EndPage();
    }
    d.finish();

    std::string fonts;
    testsupport::run({"pdffonts", d.path.string()}, &fonts);
    for (const Face& face : faces) {
        std::istringstream lines(fonts);
        int rows = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string name, type, encoding, embedded;
            // The fourth word of a pdffonts row is its embedded column, since the type and
            // encoding columns are single words for these fonts.
            words >> name >> type >> encoding >> embedded;
            if (name != face.baseFont) continue;
            ++rows;
            EXPECT_EQ(type, "TrueType") << line;
            EXPECT_EQ(embedded, "yes") << line;
        }
        EXPECT_EQ(rows, 4) << fonts;
    }

    for (size_t f = 0; f < std::size(faces); ++f) {
        std::string text;
        const std::string page = std::to_string(2 * f + 1);
        // Only the face's sample page is extracted, so every sample must come back from that
        // face's four font objects.
        testsupport::run({"pdftotext", "-layout", "-f", page, "-l", page, d.path.string(), "-"}, &text);
        for (const Sample& s : samples)
            EXPECT_NE(text.find(s.utf8), std::string::npos) << faces[f].alias << ": " << text;
    }

    // Each glyph's ink where FreeType's outline says, to within two pixels at 72 dpi.
    for (size_t f = 0; f < std::size(faces); ++f) {
        const FreeTypeFont font(faces[f].file);
        const testsupport::Raster page(d.path, 72, static_cast<int>(2 * f + 2));
        for (const Cell& c : cells) {
            if (c.face != f) continue;
            const FT_BBox b = font.inkBox(c.codePoint);
            // Converts font units to points, and so to pixels: at 2048 units per em, k is 40/2048,
            // about 0.0195.
            const double k = kGlyphSize / font.unitsPerEm();
            int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
            // The search window reaches 55 pixels above the baseline and 15 below, and from 8 left
            // to 56 right, staying inside the cell's 64 by 70 spacing so neighbouring glyphs are
            // not measured.
            for (int py = static_cast<int>(c.y) - 55; py < static_cast<int>(c.y) + 15; ++py)
                for (int px = static_cast<int>(c.x) - 8; px < static_cast<int>(c.x) + 56; ++px) {
                    const testsupport::Rgb p = page.at(px, py);
                    // Pixels whose red value is negative or above 160 are skipped. The rest count
                    // as ink from the black text.
                    if (p.r < 0 || p.r > 160) continue;
                    left = std::min(left, px), right = std::max(right, px);
                    top = std::min(top, py), bottom = std::max(bottom, py);
                }
            const std::string what = std::string(faces[f].alias) + " U+" + std::to_string(c.codePoint);
            ASSERT_GE(right, 0) << what << ": no ink";
            EXPECT_NEAR(left, c.x + b.xMin * k, 2) << what;
            // right and bottom are the last inked pixels, so one is added to compare their far
            // edges. The y axis is flipped, so the top uses yMax.
            EXPECT_NEAR(right + 1, c.x + b.xMax * k, 2) << what;
            EXPECT_NEAR(top, c.y - b.yMax * k, 2) << what;
            EXPECT_NEAR(bottom + 1, c.y - b.yMin * k, 2) << what;
        }
    }
}

TEST(AddFont, CompressedAndProtectedFontFile) {
    Doc d;
    d.pdf.SetCompression(0, 0, 2);
    d.pdf.SetProtection(4, "owner", "");
    d.begin();
    const fs::path file = kDejaVu / "DejaVuSerif.ttf";
    d.pdf.AddFont(file.string(), "Serif", true, 204);
    d.pdf.BeginPage();
    d.pdf.SetColorText("Black");
    d.pdf.SetFont("Serif", 20, 0, 204);
    d.pdf.DrawText(50, 100, platform::fromUtf8("Защищённый текст", 1251));
    const std::string pdf = d.finish();
    const FontObjects o = findFontObjects(pdf, "Serif");
    ASSERT_NE(o.file, 0);
    const size_t stream = pdf.find("\n" + std::to_string(o.file) + " 0 obj\n<<\n");
    const std::string keys = pdf.substr(stream, pdf.find("stream", stream) - stream);
    // The dictionary text from the object header up to the stream keyword must name FlateDecode.
    // /Length1 stays the size of the file before compression.
    EXPECT_NE(keys.find("/FlateDecode"), std::string::npos) << keys;
    EXPECT_NE(keys.find("\n/Length1 " + std::to_string(fs::file_size(file)) + "\n"), std::string::npos) << keys;
    // The stream as qpdf decodes it must be the font file unchanged, and pdftotext must still read
    // the Cyrillic text.
    EXPECT_TRUE(testsupport::qpdfStreamData(d.path, o.file) == testsupport::readFile(file));
    std::string text;
    testsupport::run({"pdftotext", d.path.string(), "-"}, &text);
    EXPECT_NE(text.find("Защищённый текст"), std::string::npos) << text;
}

// Names read from a file are written as PDF names; a name that cannot be one adds no font.
TEST(AddFont, NamesFromTheFile) {
    using testsupport::TrueTypeBuilder;
    struct Case {
        std::string fullName;
        std::string alias;
        // Error 5 is expected both for a name longer than 128 characters and for an embedded NUL,
        // even when an alias is supplied.
        int error;                 // 0: the font is added
        std::string expectedName;  // the /Name after the prefix
        std::string baseFont;
    } cases[] = {
        {"Odd (Name) [1] /x%", "", 0, "Odd#28Name#29#5B1#5D#2Fx#25", "Odd#28Name#29#5B1#5D#2Fx#25"},
        {"Sample Sans Bold", "", 0, "SampleSansBold", "SampleSansBold,Bold"},
        {std::string(130, 'N'), "", 5, "", ""},
        {std::string(130, 'N'), "Short", 5, "", ""},
        {std::string("Nul\0Name", 8), "Alias", 5, "", ""},
        {"", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        TrueTypeBuilder b;
        // Only the bold case gets weight 700, which is why its base font alone gains ",Bold".
        b.weightClass = c.fullName == "Sample Sans Bold" ? 700 : 400;
        // A single Windows Unicode English full-name record, the kind fullName() above and AddFont
        // read.
        b.names = {{3, 1, 1033, 4, c.fullName}};
        Doc d;
        const fs::path file = d.fake.root / "made.ttf";
        testsupport::writeFile(file, b.build());
        d.begin();
        const int32_t objects = Access::lastObject(d.pdf);
        // The expected alias is the given one, or else the full name with its blanks removed, for
        // the failing cases too. The 130-character name is returned whole even though the font is
        // refused.
        std::string expectedAlias = c.alias;
        if (expectedAlias.empty())
            for (char ch : c.fullName)
                if (ch != ' ') expectedAlias += ch;
        EXPECT_EQ(d.pdf.AddFont(file.string(), c.alias), expectedAlias);
        EXPECT_EQ(d.pdf.ErrNumber(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(Access::lastObject(d.pdf), objects) << "nothing written";
        }
        const std::string pdf = d.finish();
        if (c.error != 0) {
            EXPECT_EQ(pdf.find("/TrueType"), std::string::npos);
            continue;
        }
        // PDF delimiters and % in the name appear as #xx escapes in both /Name and /BaseFont. An
        // empty name leaves the bare prefix followed by a space.
        EXPECT_NE(pdf.find("/Subtype /TrueType /Name /" + kPrefix + c.expectedName + " /BaseFont /" + c.baseFont +
                           " /FirstChar"),
                  std::string::npos)
            << c.fullName;
    }
}

// Damaged font files: each records the failure and still gives a font and a sound document.
TEST(AddFont, DamagedFilesRecordErrorsAndMakeSoundDocuments) {
    const std::string good = testsupport::readFile(kLiberation / "LiberationMono-Regular.ttf");
    auto u32 = testsupport::TrueTypeBuilder::u32;
    struct Case {
        const char* what;
        std::string bytes;
        int error;
    } cases[] = {
        {"empty", "", 9},
        {"header only", good.substr(0, 12), 9},
        {"cut in the directory", good.substr(0, 100), 9},
        {"cut at a quarter", good.substr(0, good.size() / 4), 9},
        {"cut one byte short", good.substr(0, good.size() - 1), 0},
        {"table count 65535", good.substr(0, 4) + "\xFF\xFF" + good.substr(6), 9},
        {"every table offset past the end",
         [&] {
             std::string b = good;
             // The table count is the big-endian 16-bit value at bytes 4 and 5. Each 16-byte
             // directory record starts at 12, with its offset field 8 bytes in.
             const int tables = static_cast<unsigned char>(b[4]) * 256 + static_cast<unsigned char>(b[5]);
             for (int i = 0; i < tables; ++i) b.replace(12 + 16 * i + 8, 4, u32(0x7FFFFFF0));
             return b;
         }(),
         -1},
        {"random bytes", std::string(4096, '\xA5'), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        const fs::path file = d.fake.root / "damaged.ttf";
        testsupport::writeFile(file, c.bytes);
        d.begin();
        const std::string alias = d.pdf.AddFont(file.string(), "Damaged");
        EXPECT_EQ(alias, "Damaged");
        if (c.error >= 0) {
            EXPECT_EQ(d.pdf.ErrNumber(), c.error) << d.pdf.ErrDescription();
        } else {
            EXPECT_NE(d.pdf.ErrNumber(), 0);
        }
        if (d.pdf.ErrNumber() != 0) {
            EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.AddFont");
            EXPECT_NE(d.pdf.ErrDescription().find(" - " + file.string()), std::string::npos);
        }
        // Even a damaged file leaves a TrueType record under the alias, so text can still be set
        // in it and the page drawn.
        EXPECT_EQ(d.select("Damaged").isTrueType, -1);
        d.pdf.BeginPage();
        d.pdf.DrawText(50, 50, "Text");
        const std::string pdf = d.finish();
        // The file's bytes are embedded whenever there are any, damaged or not. Only the empty
        // file gets no /FontFile2.
        EXPECT_EQ(pdf.find("/FontFile2") != std::string::npos, !c.bytes.empty());
    }
}
