#include <gtest/gtest.h>

#include <regex>

#include "pdf/core/Foliomat.h"
#include "pdf/text/EncodingDifferences.h"
#include "platform/CodePage.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::Foliomat;
using testsupport::FakePlatform;

namespace {

using testsupport::countOf;

// The fixed random source makes the resource prefix "A800000+" (0.5 x 16777215, halves to even).
const std::string kPrefix = "A800000+";

struct Doc {
    FakePlatform fake;
    Foliomat pdf{fake.services()};
    fs::path path = fake.root / "fonts.pdf";
    Doc() { pdf.BeginDoc(path.string()); }
    std::string finish() {
        pdf.EndDoc();
        std::string report;
        EXPECT_EQ(testsupport::qpdfCheck(path, &report), 0) << report;
        return testsupport::readFile(path);
    }
};

}  // namespace

TEST(SetFont, ReportProgramsFontObjectToTheByte) {
    Doc d;
    d.pdf.SetFont("CourierNew", 8, 1, 0);
    for (float size : {7.0f, 9.0f, 10.0f, 12.0f, 13.0f}) d.pdf.SetFont("CourierNew", size, 1, 0);
    std::string pdf = d.finish();
    EXPECT_NE(pdf.find("\n4 0 obj\n<< /Type /Font /Subtype /Type1 /Name /" + kPrefix +
                       "CourierNew,Bold /BaseFont /CourierNew,Bold /FirstChar 32 /LastChar 255\n"
                       "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding  >>\n >>\nendobj\n"),
              std::string::npos);
    EXPECT_EQ(countOf(pdf, "/Type /Font "), 1u);
    EXPECT_NE(pdf.find("/Font <<\r/" + kPrefix + "CourierNew,Bold 4 0 R >>\r"), std::string::npos);
}

TEST(SetFont, SpellingsOfOneFamilyShareOneRecord) {
    struct Case {
        std::vector<std::string> spellings;
        std::string baseFont;
    } cases[] = {
        {{"courier new", "Courier", "COURIERNEW", "Courier New"}, "CourierNew"},
        {{"Helvetica", "arial", " A r i a l "}, "Arial"},
        {{"Times", "times new roman", "TimesNewRoman"}, "TimesNewRoman"},
        {{"zapf dingbats", "ZapfDingbats"}, "ZapfDingbats"},
    };
    for (const auto& c : cases) {
        Doc d;
        for (const auto& name : c.spellings) d.pdf.SetFont(name, 10, 0, 0);
        d.pdf.SetFont(c.spellings[0], 11, 4 + 8 + 16, 0);  // decoration bits and size make no new record
        std::string pdf = d.finish();
        EXPECT_EQ(countOf(pdf, "/Type /Font "), 1u) << c.baseFont;
        EXPECT_NE(pdf.find("/BaseFont /" + c.baseFont + " "), std::string::npos) << c.baseFont;
    }
}

TEST(SetFont, ResourceNamesEncodingsAndDifferences) {
    Doc d;
    d.pdf.SetFont("Arial", 10, 3, 238);
    d.pdf.SetFont("Arial", 12, 3, 238);  // reused
    d.pdf.SetFont("TimesNewRoman", 10, 2, 1);
    d.pdf.SetFont("Fancy", 10, 0, 0);
    d.pdf.SetFont("Fancy", 10, 0, 0);
    d.pdf.SetFont("Arial", 10, 0, 0);
    std::string pdf = d.finish();
    EXPECT_EQ(countOf(pdf, "/Type /Font "), 4u);
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "Arial,BoldItalic-238 /BaseFont /Arial,BoldItalic "), std::string::npos);
    EXPECT_NE(pdf.find("/BaseEncoding /WinAnsiEncoding /Differences " + foliomat::GetEncodingDifferences(238) + " >>"),
              std::string::npos);
    // An encoding outside the table: suffix -1, the Western list.
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "TimesNewRoman,Italic-1 /BaseFont /TimesNewRoman,Italic "),
              std::string::npos);
    EXPECT_NE(pdf.find("/Differences " + foliomat::GetEncodingDifferences(0) + " >>"), std::string::npos);
    // A family outside the built-in list gets the sans-serif font under its own name.
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "Fancy /BaseFont /Arial /FirstChar"), std::string::npos);
    EXPECT_NE(pdf.find("/Name /" + kPrefix + "Arial /BaseFont /Arial /FirstChar"), std::string::npos);
    std::string fonts;
    testsupport::run({"pdffonts", d.path.string()}, &fonts);
    for (const char* name : {"Arial,BoldItalic", "TimesNewRoman,Italic", "Arial"})
        EXPECT_NE(fonts.find(name), std::string::npos) << fonts;
}

TEST(SetFont, SymbolFontsHaveNoEncodingAndOneResourceEntry) {
    Doc d;
    d.pdf.SetFont("Symbol", 12, 1, 204);
    d.pdf.SetFont("Symbol", 12, 1, 0);  // another record and object, same resource name
    std::string pdf = d.finish();
    EXPECT_EQ(countOf(pdf, "/Name /" + kPrefix + "Symbol /BaseFont /Symbol /FirstChar 32 /LastChar 255\n >>"), 2u);
    EXPECT_EQ(pdf.find("/Encoding"), std::string::npos);
    // The resource dictionaries (objects 2 and 3) name the first object only.
    EXPECT_EQ(countOf(pdf, "/" + kPrefix + "Symbol 4 0 R "), 2u);
    EXPECT_EQ(pdf.find("/" + kPrefix + "Symbol 5 0 R "), std::string::npos);
}

TEST(SetFont, EmptyFamilyIsNamedByThePrefixAlone) {
    Doc d;
    d.pdf.SetFont("", 10, 0, 0);
    std::string pdf = d.finish();
    EXPECT_NE(pdf.find("/Name /" + kPrefix + " /BaseFont /Arial "), std::string::npos);
}

TEST(SetFont, EveryFamilyAndCharacterSetMakesAValidDocument) {
    Doc d;
    for (const char* family : {"Arial", "TimesNewRoman", "CourierNew", "Symbol", "ZapfDingbats"})
        for (int charset : {0, 161, 162, 186, 204, 238})
            for (int style : {0, 1, 2, 3}) d.pdf.SetFont(family, 10, style, charset);
    std::string pdf = d.finish();
    // Three text families in 4 faces and 6 sets, two symbol fonts in 6 sets.
    EXPECT_EQ(countOf(pdf, "/Type /Font "), 3u * 4 * 6 + 2 * 6);
}

TEST(SetFont, WithoutAnOpenFileTheSelectionFailsAndLeavesNothingBehind) {
    FakePlatform fake;
    Foliomat pdf(fake.services());
    EXPECT_EQ(testsupport::errorOf([&] { pdf.SetFont("Arial", 12, 0, 0); }), 52);
    EXPECT_EQ(pdf.GetTextHeight(), 0.0f);  // no font selected
    pdf.BeginDoc((fake.root / "late.pdf").string());
    pdf.SetFont("Arial", 10, 0, 0);  // no record was kept: the font object is written now
    pdf.EndDoc();
    std::string out = testsupport::readFile(fake.root / "late.pdf");
    EXPECT_NE(out.find("/Type /Font"), std::string::npos);
    EXPECT_NE(out.find("/Font <<\r/A800000+Arial "), std::string::npos);
    EXPECT_EQ(testsupport::qpdfCheck(fake.root / "late.pdf"), 0);
}

TEST(SetFont, ViewersReadTheTextOfEveryCharacterSetBack) {
    struct Sample {
        const char* family;
        int charset;
        int codePage;
        const char* utf8;
    } samples[] = {
        {"Arial", 0, 1252, "Perch\xc3\xa9 citt\xc3\xa0 \xe2\x82\xac 5"},
        {"TimesNewRoman", 238, 1250,
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba \xc5\xbe"
         "lu\xc5\xa5ou\xc4\x8dk\xc3\xbd"},
        {"CourierNew", 204, 1251, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80"},
        {"Arial", 161, 1253, "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xcf\x83\xcf\x80\xce\xad\xcf\x81\xce\xb1"},
        // Small mu, capital delta and capital omega, which the glyph list's names "mu", "Delta"
        // and "Omega" would give as the micro, increment and ohm signs.
        {"TimesNewRoman", 161, 1253, "Καλημέρα μέτρο ΔΩ"},
        {"CourierNew", 161, 1253, "Καλημέρα μέτρο ΔΩ"},
        {"TimesNewRoman", 162, 1254, "\xc4\x9f\xc3\xbc\xc5\x9f\xc4\xb1\xc3\xb6\xc3\xa7"},
        {"Arial", 186, 1257, "\xc4\x81\xc4\x8d\xc4\x93\xc4\xa3\xc4\xab\xc4\xb7"},
        // A family outside the built-in list, in two sets: each set is a font of its own.
        {"Fancy", 0, 1252, "Citt\xc3\xa0 \xc3\xa8 \xc3\xb9"},
        {"Fancy", 238, 1250,
         "\xc5\x98"
         "e\xc5\x99icha \xc5\xa1\xc5\xa5\xc3\xa1va"},
    };
    Doc d;
    d.pdf.BeginPage();
    float y = 50;
    for (const auto& s : samples) {
        d.pdf.SetFont(s.family, 14, 0, s.charset);
        d.pdf.DrawText(40, y, platform::fromUtf8(s.utf8, s.codePage));
        y += 40;
    }
    d.finish();
    std::string text;
    // Raw order: the layout mode drops the last letter of a Greek word set in a substituted font.
    testsupport::run({"pdftotext", "-raw", d.path.string(), "-"}, &text);
    for (const auto& s : samples) EXPECT_NE(text.find(s.utf8), std::string::npos) << s.utf8 << "\n" << text;
    std::string fonts;
    testsupport::run({"pdffonts", d.path.string()}, &fonts);
    EXPECT_NE(fonts.find("Arial"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("TimesNewRoman"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CourierNew"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Custom"), std::string::npos) << fonts;  // encodings with /Differences
}
