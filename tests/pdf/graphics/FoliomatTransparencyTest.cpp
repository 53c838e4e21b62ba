/*
 * Tests SetAlpha, SetAlphaFill, SetAlphaLine and SetBlend, each of which selects a named ExtGState
 * object with gs. The first use of a name writes the object at once and adds it to the shared
 * ExtGState resources, and later uses only write gs again. Use raises the PDF version to 1.4, and
 * archival mode writes nothing.
 */
#include <gtest/gtest.h>

#include <regex>

#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;

namespace {

using testsupport::countOf;

TEST(Transparency, EachValueIsOneObjectSelectedWithGs) {
    PageFixture f;
    f.open();
    const std::string p = f.prefix();
    f.pdf.SetAlpha(50);
    f.pdf.SetAlpha(50);
    f.pdf.SetAlphaFill(50);
    f.pdf.SetAlphaLine(25);
    // SetAlpha uses GS_ and sets both ca and CA, SetAlphaFill uses GSF_ with ca, and SetAlphaLine
    // uses GSL_ with CA. The percentage becomes a fraction, so 50 gives 0.5.
    EXPECT_EQ(f.newLines(),
              (Lines{"/" + p + "GS_50 gs", "/" + p + "GS_50 gs", "/" + p + "GSF_50 gs", "/" + p + "GSL_25 gs"}));
    // Objects 4, 5 and 6 (1 to 3 are reserved), written at once.
    EXPECT_EQ(Access::extGStateResources(f.pdf),
              "/" + p + "GS_50 4 0 R /" + p + "GSF_50 5 0 R /" + p + "GSL_25 6 0 R ");
    const std::string pdf = f.finish();
    EXPECT_NE(pdf.find("4 0 obj\n<</Type /ExtGState /ca 0.5 /CA 0.5 /BM /Normal >>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\n<</Type /ExtGState /ca 0.5 /BM /Normal >>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("6 0 obj\n<</Type /ExtGState /CA 0.25 /BM /Normal >>\nendobj\n"), std::string::npos);
    // The repeated SetAlpha(50) made no second object.
    EXPECT_EQ(countOf(pdf, "/Type /ExtGState"), 3);
    EXPECT_NE(pdf.find("/ExtGState << /" + p + "GS_50 4 0 R "), std::string::npos);
    EXPECT_EQ(testsupport::pdfinfoField(f.path, "PDF version"), "1.4");
}

TEST(Transparency, PercentagesAreClamped) {
    PageFixture f;
    f.open();
    const std::string p = f.prefix();
    // Values above 100 become 100 and values below 0 become 0. So 150 and 100 share GS_100, -5 and
    // -32768 give 0, and only four objects exist.
    f.pdf.SetAlpha(150);
    f.pdf.SetAlpha(100);
    f.pdf.SetAlpha(-5);
    f.pdf.SetAlphaFill(-32768);
    f.pdf.SetAlphaLine(32767);
    EXPECT_EQ(f.newLines(), (Lines{"/" + p + "GS_100 gs", "/" + p + "GS_100 gs", "/" + p + "GS_0 gs",
                                   "/" + p + "GSF_0 gs", "/" + p + "GSL_100 gs"}));
    const std::string pdf = f.finish();
    EXPECT_NE(pdf.find("<</Type /ExtGState /ca 1 /CA 1 /BM /Normal >>"), std::string::npos);
    EXPECT_NE(pdf.find("<</Type /ExtGState /ca 0 /CA 0 /BM /Normal >>"), std::string::npos);
    EXPECT_EQ(countOf(pdf, "/Type /ExtGState"), 4);
}

TEST(Transparency, EveryBlendModeByNumber) {
    const char* names[16] = {"Normal",     "Multiply",   "Screen",    "Overlay",   "Darken",     "Lighten",
                             "ColorDodge", "ColorBurn",  "HardLight", "SoftLight", "Difference", "Exclusion",
                             "Hue",        "Saturation", "Color",     "Luminosity"};
    PageFixture f;
    f.open();
    const std::string p = f.prefix();
    for (int mode = 0; mode < 16; ++mode) {
        f.pdf.SetBlend(mode);
        EXPECT_EQ(f.newLines(), Lines{"/" + p + "GSB_" + std::to_string(mode) + " gs"});
    }
    // Modes outside 0 to 15 are clamped, 99 to 15 and -1 to 0, reusing those objects.
    f.pdf.SetBlend(99);
    f.pdf.SetBlend(-1);
    EXPECT_EQ(f.newLines(), (Lines{"/" + p + "GSB_15 gs", "/" + p + "GSB_0 gs"}));
    const std::string pdf = f.finish();
    for (int mode = 0; mode < 16; ++mode) {
        const std::string object =
            std::to_string(4 + mode) + " 0 obj\n<</Type /ExtGState /BM /" + names[mode] + " >>\nendobj\n";
        EXPECT_NE(pdf.find(object), std::string::npos) << object;
        EXPECT_NE(pdf.find("/" + p + "GSB_" + std::to_string(mode) + " " + std::to_string(4 + mode) + " 0 R "),
                  std::string::npos);
    }
    EXPECT_EQ(countOf(pdf, "/Type /ExtGState"), 16);
    // qpdf reads each mode back from the page's resources.
    std::string json;
    testsupport::run({"qpdf", "--json", "--json-key=qpdf", f.path.string()}, &json);
    for (const char* name : names) EXPECT_NE(json.find(std::string("\"/BM\": \"/") + name + "\""), std::string::npos);
}

TEST(Transparency, ArchivalModeWritesNothing) {
    PageFixture f;
    f.pdf.SetPDFa(true);
    f.open();
    // Reading the level and last object number after open lets any change made by the transparency
    // calls show.
    const int32_t level = Access::versionLevel(f.pdf);
    const int32_t objects = Access::lastObject(f.pdf);
    f.pdf.SetAlpha(50);
    f.pdf.SetAlphaFill(50);
    f.pdf.SetAlphaLine(50);
    f.pdf.SetBlend(3);
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(Access::versionLevel(f.pdf), level);
    EXPECT_EQ(Access::lastObject(f.pdf), objects);
    const std::string pdf = f.finish();
    EXPECT_EQ(pdf.find("ExtGState"), std::string::npos);
}

TEST(Transparency, TheVersionIsRaisedOnlyByUse) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetLineWidth(2);
    f.finish();
    // Colours and widths alone leave the version at 1.3.
    EXPECT_EQ(testsupport::pdfinfoField(f.path, "PDF version"), "1.3");
    PageFixture g;
    g.open();
    g.pdf.SetBlend(1);
    g.finish();
    EXPECT_EQ(testsupport::pdfinfoField(g.path, "PDF version"), "1.4");
}

TEST(Transparency, ANewDocumentWritesItsOwnObjects) {
    PageFixture f;
    f.open();
    f.pdf.SetAlpha(50);
    f.finish();
    f.pdf.Abort();
    const std::filesystem::path second = f.fake.root / "second.pdf";
    f.pdf.BeginDoc(second.string());
    f.pdf.BeginPage();
    f.pdf.SetAlpha(50);
    f.pdf.EndDoc();
    EXPECT_EQ(testsupport::qpdfCheck(second), 0);
    const std::string pdf = testsupport::readFile(second);
    // The second document writes its own GS_50 object, again as object 4, because nothing carries
    // over after Abort.
    EXPECT_EQ(countOf(pdf, "<</Type /ExtGState /ca 0.5 /CA 0.5 /BM /Normal >>"), 1);
    EXPECT_EQ(countOf(pdf, "GS_50 4 0 R"), 2);  // in both shared resource dictionaries
}

TEST(Transparency, WithoutADocumentTheWriteFailsAndNothingIsRemembered) {
    PageFixture f;
    try {
        f.pdf.SetAlpha(50);
        ADD_FAILURE() << "no document is open";
    } catch (const platform::RuntimeError& e) {
        // Without an open document the write throws 52 and the name is not kept, so the later
        // document still writes its object.
        EXPECT_EQ(e.number(), 52);
    }
    EXPECT_EQ(Access::extGStateResources(f.pdf), "");
    // The document begun afterwards (without Abort) still gets the object it selects.
    f.open();
    f.pdf.SetAlpha(50);
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Type /ExtGState"), 1);
    EXPECT_NE(pdf.find("/ExtGState << /" + f.prefix() + "GS_50 "), std::string::npos);
}

}  // namespace
