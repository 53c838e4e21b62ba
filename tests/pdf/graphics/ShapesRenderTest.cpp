// What a viewer shows of shapes, gradients, tiling patterns and form objects: pages rendered by
// pdftoppm at 72 dpi (one pixel per point, y down from the top edge) and sampled.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/RenderedPage.h"

using namespace graphicstest;

namespace {

constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGreen{0, 128, 0};

TEST(ShapesRender, CircleRoundedCornerStarAndClip) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.DrawCircle(100, 100, 40, 5);

    f.pdf.SetColorFill("Blue");
    f.pdf.DrawRect(200, 50, 100, 100, 5, 255, 30);

    // A five-pointed star: its inner pentagon is crossed twice, so the even-odd fill leaves it empty.
    std::vector<float> star;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90.0 + 144.0 * k) * 3.14159265358979 / 180.0;
        star.push_back(static_cast<float>(400 + 50 * std::cos(a)));
        star.push_back(static_cast<float>(100 + 50 * std::sin(a)));
    }
    f.pdf.SetColorFill("Lime");
    f.pdf.DrawPolyline(star, 7);

    // A yellow square that also clips: only the part of the red circle inside it shows.
    f.pdf.BeginSpace();
    f.pdf.SetColorFill("Yellow");
    f.pdf.DrawRect(50, 200, 100, 100, 128 + 4 + 1);
    f.pdf.SetColorFill("Red");
    f.pdf.DrawCircle(150, 250, 40, 5);
    f.pdf.EndSpace();
    f.pdf.SetColorFill("Red");
    f.pdf.DrawCircle(150, 350, 20, 5);  // the clip ended with the space

    // A pie and a stroked hexagon.
    f.pdf.SetColorFill("Blue");
    f.pdf.DrawArc(400, 300, 50, 0, 90, 1, false, 1, 5);
    f.pdf.SetLineWidth(4);
    f.pdf.SetColorLine("Red");
    f.pdf.DrawPolygon(400, 450, 40, 6);
    f.finish();

    Raster page(f.path);
    EXPECT_TRUE(near(page.at(100, 100), kRed));  // the circle's centre
    EXPECT_TRUE(near(page.at(100, 137), kRed));
    EXPECT_TRUE(near(page.at(100, 143), kWhite));  // just outside it
    EXPECT_TRUE(near(page.at(143, 100), kWhite));
    EXPECT_TRUE(near(page.at(203, 53), kWhite));  // cut off by the rounded corner
    EXPECT_TRUE(near(page.at(215, 65), kBlue));
    EXPECT_TRUE(near(page.at(250, 52), kBlue));
    EXPECT_TRUE(near(page.at(297, 147), kWhite));
    EXPECT_TRUE(near(page.at(400, 100), kWhite));  // the star's centre
    EXPECT_TRUE(near(page.at(400, 60), kLime));    // its top point
    EXPECT_TRUE(near(page.at(60, 210), kYellow));
    EXPECT_TRUE(near(page.at(130, 250), kRed));    // circle inside the clip
    EXPECT_TRUE(near(page.at(170, 250), kWhite));  // circle outside the clip
    EXPECT_TRUE(near(page.at(165, 350), kRed));
    EXPECT_TRUE(near(page.at(420, 320), kBlue));  // inside the pie, below and right of its centre
    EXPECT_TRUE(near(page.at(380, 320), kWhite));
    EXPECT_TRUE(near(page.at(380, 280), kWhite));
    EXPECT_TRUE(near(page.at(439, 450), kRed));  // the hexagon's first vertex, right of its centre
    EXPECT_TRUE(near(page.at(400, 450), kWhite));
}

TEST(ShapesRender, GradientsAndTilingPatterns) {
    PageFixture f;
    f.open();
    f.pdf.AddGradient("Sky", 0, "Blue", "White", 0, 400, 0, 500);
    f.pdf.SetColorFill("Sky");
    f.pdf.DrawRect(50, 400, 100, 100, 5);

    f.pdf.AddGradient("Glow", 1, "Red", "Yellow", 300, 450, 300, 450, 0, 50);
    f.pdf.SetColorFill("Glow");
    f.pdf.DrawRect(240, 390, 120, 120, 5);

    // Cells of 20 points with a red square in their top-left quarter, repeated from the page's
    // bottom-left corner.
    f.pdf.BeginTiling("Checker", 0, 0, 20, 20, 20, 20);
    f.pdf.SetColorFill("Red");
    f.pdf.DrawRect(0, 0, 10, 10, 5);
    f.pdf.EndTiling();
    f.pdf.SetColorFill("Checker");
    f.pdf.DrawRect(400, 500, 100, 100, 5);

    f.pdf.BeginTiling("Dots", 0, 0, 20, 20, 20, 20, 1);
    f.pdf.DrawRect(0, 0, 10, 10, 5);
    f.pdf.EndTiling();
    f.pdf.SetColorFill("Dots|Blue");
    f.pdf.DrawRect(400, 650, 100, 100, 5);
    f.finish();

    Raster page(f.path);
    EXPECT_TRUE(near(page.at(100, 401), kBlue, 8));  // the linear gradient's two ends
    EXPECT_TRUE(near(page.at(100, 499), kWhite, 8));
    EXPECT_TRUE(near(page.at(100, 450), Rgb{128, 128, 255}, 8));
    EXPECT_TRUE(near(page.at(300, 450), kRed, 8));  // the radial gradient's centre and rim
    EXPECT_TRUE(near(page.at(349, 450), kYellow, 8));
    EXPECT_TRUE(near(page.at(245, 395), kWhite));  // beyond the rim, not extended
    // 842 - 587 = 255 from the bottom: the upper half of a cell.
    for (int x : {405, 425, 485})
        for (int y : {587, 567, 527}) EXPECT_TRUE(near(page.at(x, y), kRed)) << x << "," << y;
    EXPECT_TRUE(near(page.at(415, 587), kWhite));
    EXPECT_TRUE(near(page.at(405, 577), kWhite));
    EXPECT_TRUE(near(page.at(405, 667), kBlue));
    EXPECT_TRUE(near(page.at(415, 667), kWhite));
}

TEST(ShapesRender, FormObjectOnThreePagesIsWrittenOnce) {
    PageFixture f;
    f.pdf.BeginDoc(f.path.string());
    f.pdf.BeginObject("Logo", 7);
    f.pdf.SetColorFill("Green");
    f.pdf.DrawRect(20, 20, 50, 50, 5);
    f.pdf.AddGradient("Inner", 0, "Red", "Blue", 0, 100, 0, 200);
    f.pdf.SetColorFill("Inner");
    f.pdf.DrawRect(0, 100, 50, 100, 5);
    f.pdf.EndObject();
    for (int page = 1; page <= 3; ++page) f.pdf.BeginPage();
    f.pdf.BeginSpace(200, 0);
    f.pdf.DrawObject("Logo");
    f.pdf.EndSpace();
    const std::string pdf = f.finish();

    size_t forms = 0;
    for (size_t at = pdf.find("/Subtype /Form"); at != std::string::npos; at = pdf.find("/Subtype /Form", at + 1))
        ++forms;
    EXPECT_EQ(forms, 1u);
    for (int n = 1; n <= 3; ++n) {
        Raster page(f.path, 72, n);
        EXPECT_TRUE(near(page.at(45, 45), kGreen)) << "page " << n;
        EXPECT_TRUE(near(page.at(80, 80), kWhite)) << "page " << n;
        EXPECT_TRUE(near(page.at(25, 102), kRed, 8)) << "page " << n;  // the gradient in the object
        EXPECT_TRUE(near(page.at(25, 198), kBlue, 8)) << "page " << n;
        EXPECT_TRUE(near(page.at(245, 45), n == 3 ? kGreen : kWhite)) << "page " << n;  // drawn by name
    }
}

TEST(ShapesRender, ARedefinedNameShowsItsLatestDefinition) {
    PageFixture f;
    f.open();
    f.pdf.AddGradient("Twice", 0, "Red", "Red", 0, 0, 0, 100);
    f.pdf.AddGradient("Twice", 0, "Blue", "Blue", 0, 0, 0, 100);
    f.pdf.SetColorFill("Twice");
    f.pdf.DrawRect(10, 10, 40, 40, 5);
    f.pdf.BeginObject("Mark");
    f.pdf.SetColorFill("Red");
    f.pdf.DrawRect(100, 10, 40, 40, 5);
    f.pdf.EndObject();
    f.pdf.BeginObject("Mark");
    f.pdf.SetColorFill("Lime");
    f.pdf.DrawRect(100, 10, 40, 40, 5);
    f.pdf.EndObject();
    f.pdf.DrawObject("Mark");
    f.pdf.AddGradient("Light Blue", 0, "Yellow", "Yellow", 0, 0, 0, 100);
    f.pdf.SetColorFill("light blue");
    f.pdf.DrawRect(200, 10, 40, 40, 5);
    f.finish();  // one key per name: qpdf reports duplicated keys
    Raster page(f.path);
    EXPECT_TRUE(near(page.at(30, 30), kBlue));
    EXPECT_TRUE(near(page.at(120, 30), kLime));
    EXPECT_TRUE(near(page.at(220, 30), kYellow));
}

}  // namespace
