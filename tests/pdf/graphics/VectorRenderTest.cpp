// What a viewer shows of placed EPS and WMF drawings: files written by hand, by ps2eps and
// by Ghostscript's EPS writer, and metafiles from the test's generator, rendered with
// pdftoppm and sampled where their shapes must be.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/WmfFiles.h"
#include "tests/support/PpmRaster.h"

using namespace graphicstest;
using namespace imagefiles;
using testsupport::near;
using testsupport::Raster;
using testsupport::Rgb;

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kCyan{0, 255, 255};
// CMYK process colours as the viewer converts them: cyan (1 0 0 0) and red (0 1 1 0).
constexpr Rgb kProcessCyan{0, 173, 239};
constexpr Rgb kProcessRed{237, 28, 36};
constexpr Rgb kGrey{128, 128, 128};

// The box of an EPS file: llx, lly, urx, ury.
std::vector<float> boundingBox(const std::string& eps) {
    const size_t at = eps.find("%%BoundingBox:");
    std::istringstream in(eps.substr(at + 14, eps.find('\n', at) - at - 14));
    std::vector<float> v(4);
    in >> v[0] >> v[1] >> v[2] >> v[3];
    return v;
}

// A point of the drawing (PostScript coordinates, y up) on the page drawn at (x, y) with
// the width given: the box's top-left corner lands on (x, y).
struct Mapping {
    std::vector<float> box;
    float x, y, width;
    Rgb at(const Raster& page, float px, float py) const {
        const float s = width / (box[2] - box[0]);
        return page.at(static_cast<int>(x + (px - box[0]) * s), static_cast<int>(y + (box[3] - py) * s));
    }
};

TEST(VectorRender, HandWrittenIllustratorStyleDrawing) {
    PageFixture f;
    f.open();
    const std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n%%EndProlog\n"
        "1 0 0 0 k\n0 0 m\n100 0 l\n100 50 l\n0 50 L\nf\n"
        "0 0 1 Xa\n110 60 m\n190 60 l\n190 90 l\n110 90 l\nF\n"
        "1 0 0 0 K\n4 w\n[6 2] 0 d\n10 95 m\n190 95 l\nS\nshowpage\n";
    testsupport::writeFile(f.fake.root / "drawing.ai", eps);
    f.pdf.DrawImage((f.fake.root / "drawing.ai").string(), 100, 100, 200);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    f.finish();
    Raster page(f.path);
    const Mapping m{boundingBox(eps), 100, 100, 200};
    EXPECT_TRUE(near(m.at(page, 50, 25), kProcessCyan, 24));  // page (150, 175)
    EXPECT_TRUE(near(m.at(page, 150, 75), kBlue, 8));  // page (250, 125)
    EXPECT_TRUE(near(m.at(page, 50, 75), kWhite, 8));  // nothing there
    EXPECT_TRUE(near(m.at(page, 12, 95), kProcessCyan, 24));  // the dashed line, in a dash
    EXPECT_TRUE(near(m.at(page, 150, 25), kWhite, 8));
    EXPECT_TRUE(near(page.at(99, 150), kWhite));  // nothing left of the box
}

TEST(VectorRender, DrawingBoxedByPs2eps) {
    testsupport::TempDir dir;
    // One-letter procedures, as drawing programs write them, so that the drawing part is one
    // operator a line; ps2eps measures the box with Ghostscript.
    const std::string ps =
        "%!PS\n/m {moveto} def /l {lineto} def /f {fill} def /k {setcmykcolor} def\n"
        "/S {stroke} def /w {setlinewidth} def /G {setgray} def\n"
        "0 1 1 0 k\n50 50 m\n150 50 l\n150 100 l\n50 100 l\nf\n0.5 G\n6 w\n50 150 m\n150 150 l\nS\nshowpage\n";
    testsupport::writeFile(dir / "drawing.ps", ps);
    ASSERT_EQ(testsupport::run({"ps2eps", "-q", "-f", (dir / "drawing.ps").string()}), 0);
    const std::string eps = testsupport::readFile(dir / "drawing.eps");
    ASSERT_NE(eps.find("%%BoundingBox:"), std::string::npos);

    PageFixture f;
    f.open();
    f.pdf.DrawImage((dir / "drawing.eps").string(), 100, 100, 300);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    f.finish();
    Raster page(f.path);
    const Mapping m{boundingBox(eps), 100, 100, 300};
    EXPECT_TRUE(near(m.at(page, 100, 75), kProcessRed, 24));
    EXPECT_TRUE(near(m.at(page, 100, 150), kGrey, 8));
    EXPECT_TRUE(near(m.at(page, 100, 125), kWhite, 8));
}

TEST(VectorRender, DrawingWrittenByGhostscript) {
    testsupport::TempDir dir;
    const std::string ps =
        "%!PS\nnewpath 60 40 moveto 260 40 lineto 160 200 lineto closepath 0 1 1 0 setcmykcolor fill\n"
        "0.5 setgray 8 setlinewidth newpath 40 260 moveto 280 260 lineto stroke\nshowpage\n";
    testsupport::writeFile(dir / "drawing.ps", ps);
    ASSERT_EQ(testsupport::run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-r72", "-sDEVICE=eps2write",
                                "-sOutputFile=" + (dir / "drawing.eps").string(), (dir / "drawing.ps").string()}),
              0);
    const std::string eps = testsupport::readFile(dir / "drawing.eps");

    PageFixture f;
    f.open();
    f.pdf.DrawImage((dir / "drawing.eps").string(), 50, 300, 240);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    f.finish();
    Raster page(f.path);
    const Mapping m{boundingBox(eps), 50, 300, 240};
    EXPECT_TRUE(near(m.at(page, 160, 90), kProcessRed, 24));
    EXPECT_TRUE(near(m.at(page, 160, 260), kGrey, 8));
    EXPECT_TRUE(near(m.at(page, 70, 150), kWhite, 8));  // beside the triangle
}

TEST(VectorRender, MetafileShapesLandInTheBox) {
    PageFixture f;
    f.open();
    // A window of 1000 x 500 units drawn 200 points wide: five units a point, y down.
    const std::string records =
        Wmf::windowOrg(0, 0) + Wmf::windowExt(1000, 500) + Wmf::pen(0, 20, 255, 0, 0) + Wmf::brush(0, 0, 0, 255) +
        Wmf::select(0) + Wmf::select(1) + Wmf::polygon({{100, 100}, {400, 100}, {400, 400}, {100, 400}}) +
        Wmf::pen(5, 1, 0, 0, 0) + Wmf::brush(0, 0, 255, 255) + Wmf::select(2) + Wmf::select(3) + Wmf::fillMode(1) +
        Wmf::polyPolygon(
            {{{500, 100}, {900, 100}, {900, 400}, {500, 400}}, {{600, 200}, {800, 200}, {800, 300}, {600, 300}}});
    testsupport::writeFile(f.fake.root / "chart.wmf", Wmf::file(records, true));
    f.pdf.DrawImage((f.fake.root / "chart.wmf").string(), 100, 100, 200);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    f.finish();
    Raster page(f.path);
    auto at = [&](int x, int y) { return page.at(100 + x / 5, 100 + y / 5); };
    EXPECT_TRUE(near(at(250, 250), kBlue, 8));   // inside the square
    EXPECT_TRUE(near(at(100, 250), kRed, 8));    // on its left edge
    EXPECT_TRUE(near(at(550, 150), kCyan, 8));   // the outer ring of the second shape
    EXPECT_TRUE(near(at(700, 250), kWhite, 8));  // its hole, by the even-odd rule
    EXPECT_TRUE(near(at(950, 250), kWhite, 8));
}

}  // namespace
