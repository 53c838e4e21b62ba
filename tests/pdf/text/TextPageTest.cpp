// A page of text lines as a viewer sees it: the file passes qpdf --check, pdftotext gives
// the words back in reading order, and pdftoppm shows each line where its alignment puts it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pdf/graphics/PaintOptions.h"
#include "tests/support/PageFixture.h"
#include "tests/support/PpmRaster.h"

namespace {

using Access = foliomat::FoliomatTestAccess;
using testsupport::leftmostDark;
using testsupport::PageFixture;
using testsupport::Raster;
using testsupport::Rgb;
using testsupport::rightmostDark;

constexpr int kDpi = 150;

// A filled rectangle in points, y down.
void fillRect(foliomat::Foliomat& pdf, float x, float y, float w, float h) {
    pdf.DrawRect(x, y, w, h, foliomat::kPaintFill | foliomat::kPaintNoStroke);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Channels below this count as ink.
constexpr int kDark = 128;

bool dark(const Rgb& c) {
    return testsupport::darkerThan(c, kDark);
}

int px(float points) {
    return static_cast<int>(points * kDpi / 72.0f);
}

struct TextPage : PageFixture {
    // The box: 150 points wide, its right edge at x = 400.
    static constexpr float kLeft = 250, kRight = 400, kWidth = 150;

    void draw() {
        open();
        f().SetColorFill("Black");
        fillRect(f(), kLeft, 60, kWidth, 8);  // the box's top bar, flush with its edges
        f().SetFont("Arial", 20);
        f().DrawText(kLeft, 100, "Alpha beta", 1);
        f().SetFont("Arial", 20, 4);
        f().DrawText(kRight, 140, "Gamma envy", 2);
        f().SetFont("Arial", 20);
        f().DrawText(kLeft + kWidth / 2, 180, "Epsilon", 4);
        std::string justified = "zeta  eta theta";
        Access::showTextLine(f(), kLeft, 220, kWidth, justified, 0, 64, false);
        f().SetFont("Times", 20, 16);
        f().DrawText(kLeft, 260, "kappa lambda", 1);
        f().SetFont("Courier", 16);
        f().DrawTextCircular(300, 560, 90, "ROUND AND ROUND", 180, 4);
        finish();
    }
    foliomat::Foliomat& f() { return pdf; }
};

TEST(TextPage, WordsComeBackInReadingOrder) {
    TextPage page;
    page.draw();
    std::string text, err;
    ASSERT_EQ(testsupport::run({"pdftotext", "-layout", page.path.string(), "-"}, &text, &err), 0) << err;
    const std::vector<std::string> expected = {"Alpha", "beta", "Gamma", "envy",  "Epsilon",
                                               "zeta",  "eta",  "theta", "kappa", "lambda"};
    std::vector<std::string> got = words(text);
    ASSERT_GE(got.size(), expected.size()) << text;
    got.resize(expected.size());
    EXPECT_EQ(got, expected) << text;
    // The circle's letters follow; every one of them is on the page.
    std::string rest;
    for (const std::string& w : words(text)) rest += w;
    for (char c : std::string("ROUNDAND")) EXPECT_NE(rest.find(c), std::string::npos) << c;
}

TEST(TextPage, LinesLandWhereTheirAlignmentPutsThem) {
    TextPage page;
    page.draw();
    Raster r(page.path, kDpi);
    const int edge = rightmostDark(r, px(61), px(67), kDark);  // the box's top bar
    ASSERT_NEAR(edge, px(TextPage::kRight), 1);
    ASSERT_NEAR(leftmostDark(r, px(61), px(67), kDark), px(TextPage::kLeft), 1);

    // Right-aligned: its underline (1.25 points at 2.5 below the baseline) and its last glyph
    // end at the box's right edge.
    EXPECT_NEAR(rightmostDark(r, px(141.5f), px(143), kDark), edge, 1);
    EXPECT_NEAR(rightmostDark(r, px(126), px(139), kDark), edge, 1);
    // Left-aligned lines start at the box's left edge (the glyphs' own left bearing aside).
    const int left = px(TextPage::kLeft);
    EXPECT_NEAR(leftmostDark(r, px(86), px(99), kDark), left + 2, 2);
    // Centred: equal margins on both sides within the box.
    const int cl = leftmostDark(r, px(166), px(179), kDark), cr = rightmostDark(r, px(166), px(179), kDark);
    EXPECT_NEAR((cl + cr) / 2.0, (px(TextPage::kLeft) + edge) / 2.0, 2);
    // Justified: from the left edge to the right edge.
    EXPECT_NEAR(leftmostDark(r, px(206), px(219), kDark), left + 1, 2);
    EXPECT_NEAR(rightmostDark(r, px(206), px(219), kDark), edge, 2);
    // Struck through at 0.3 x 20 = 6 points above the baseline, from the left edge on.
    EXPECT_NEAR(leftmostDark(r, px(253.5f), px(254.5f), kDark), left, 1);
    // The circle of radius 90 around (300, 560): characters on it, nothing at its centre.
    EXPECT_FALSE(dark(r.at(px(300), px(560))));
}

TEST(TextPage, ProtectedTextIsEncryptedOnceWithItsStream) {
    // The text's literal string belongs to the content stream, which is encrypted as a whole:
    // the viewer reads the plain words back with the password.
    PageFixture page;
    page.pdf.SetProtection(4096, "owner", "reader");
    page.open();
    page.pdf.SetFont("Times", 12);
    page.pdf.DrawText(72, 72, "Segreto (riservato)", 1);
    page.pdf.EndDoc();
    std::string report, err, text;
    EXPECT_EQ(testsupport::run({"qpdf", "--check", "--password=reader", page.path.string()}, &report, &err), 0)
        << report << err;
    ASSERT_EQ(testsupport::run({"pdftotext", "-upw", "reader", page.path.string(), "-"}, &text, &err), 0) << err;
    EXPECT_EQ(words(text), (std::vector<std::string>{"Segreto", "(riservato)"}));
    EXPECT_EQ(testsupport::readFile(page.path).find("Segreto"), std::string::npos);
}

}  // namespace
