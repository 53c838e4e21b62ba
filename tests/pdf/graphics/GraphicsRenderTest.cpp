// What a viewer shows: pages drawn with spaces, colours and transparency are rendered by
// pdftoppm at 72 dpi (one pixel per point) and sampled, so that a wrong matrix, a wrong
// colour order or a lost opacity shows as a wrong pixel.
#include <gtest/gtest.h>

#include "pdf/graphics/PaintOptions.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/RenderedPage.h"

using namespace graphicstest;

namespace {

// A filled rectangle in the coordinates in force.
void fillRect(Foliomat& pdf, float x, float y, float w, float h) {
    pdf.DrawRect(x, y, w, h, foliomat::kPaintFill | foliomat::kPaintNoStroke);
}

TEST(GraphicsRender, ColoursOpacityAndNestedSpacesLandWhereTheyBelong) {
    PageFixture f;
    f.open();
    // Colours by name and by each notation.
    f.pdf.SetColorFill("Red");
    fillRect(f.pdf, 50, 50, 100, 100);
    f.pdf.SetColorFill("@0;0;100;0");  // CMYK yellow
    fillRect(f.pdf, 350, 50, 40, 40);
    f.pdf.SetColorFill("%25");  // 25 % black
    fillRect(f.pdf, 400, 50, 40, 40);
    f.pdf.SetColorFill("#0080FF");
    fillRect(f.pdf, 450, 50, 40, 40);

    // A 50 % opaque black square over white is mid-grey; the opacity then returns to 100 %.
    f.pdf.SetAlphaFill(50);
    f.pdf.SetColorFill("Black");
    fillRect(f.pdf, 200, 50, 100, 100);
    f.pdf.SetAlphaFill(100);
    fillRect(f.pdf, 200, 160, 20, 20);

    // Multiply: yellow over cyan gives green where they overlap.
    f.pdf.SetColorFill("Cyan");
    fillRect(f.pdf, 50, 200, 60, 60);
    f.pdf.SetBlend(1);
    f.pdf.SetColorFill("Yellow");
    fillRect(f.pdf, 80, 200, 60, 60);
    f.pdf.SetBlend(0);

    // Nested spaces: moved to (300, 300), then scaled by 2, then turned by 90 degrees.
    f.pdf.SetColorFill("Navy");
    f.pdf.BeginSpace(300, 300);
    f.pdf.BeginSpace(0, 0, 2, 2);
    f.pdf.SetColorFill("Blue");
    fillRect(f.pdf, 0, 0, 20, 20);  // page 300..340
    f.pdf.EndSpace();
    f.pdf.BeginSpace(100, 0, 1, 1, 90);
    // x runs up the page and y to the right: x 10..50, y 0..20 lie at page x 400..420, y 290..250.
    f.pdf.SetColorFill("Lime");
    fillRect(f.pdf, 10, 0, 40, 20);
    f.pdf.EndSpace();
    f.pdf.BeginSpace(0, 200);
    f.pdf.AxisSkewing(0, 45);  // x' = x + y
    f.pdf.SetColorFill("Red");
    fillRect(f.pdf, 0, 0, 20, 40);  // at y 30 the row runs from x 330 to 350
    f.pdf.EndSpace();
    f.pdf.EndSpace();
    // The colour set before the spaces is back.
    fillRect(f.pdf, 500, 300, 40, 40);

    f.finish();
    Raster page(f.path);
    ASSERT_EQ(page.width(), 596);
    ASSERT_EQ(page.height(), 842);
    EXPECT_TRUE(near(page.at(100, 100), kRed));
    EXPECT_TRUE(near(page.at(30, 30), kWhite));
    EXPECT_TRUE(near(page.at(370, 70), Rgb{255, 255, 0}, 40));  // through poppler's CMYK conversion
    EXPECT_TRUE(near(page.at(420, 70), Rgb{191, 191, 191}));
    EXPECT_TRUE(near(page.at(470, 70), Rgb{0, 128, 255}));
    EXPECT_TRUE(near(page.at(250, 100), Rgb{128, 128, 128}));
    EXPECT_TRUE(near(page.at(210, 170), Rgb{0, 0, 0}));
    EXPECT_TRUE(near(page.at(65, 230), Rgb{0, 255, 255}));
    EXPECT_TRUE(near(page.at(95, 230), kLime));
    EXPECT_TRUE(near(page.at(125, 230), Rgb{255, 255, 0}));
    EXPECT_TRUE(near(page.at(320, 320), kBlue));
    EXPECT_TRUE(near(page.at(345, 320), kWhite));
    EXPECT_TRUE(near(page.at(410, 270), kLime));
    EXPECT_TRUE(near(page.at(410, 330), kWhite));  // where a rotation the other way would put it
    EXPECT_TRUE(near(page.at(340, 530), kRed));
    EXPECT_TRUE(near(page.at(310, 530), kWhite));
    EXPECT_TRUE(near(page.at(520, 320), Rgb{0, 0, 128}));
}

TEST(GraphicsRender, TheTurnedPageOfTheListingReports) {
    PageFixture f;
    f.pdf.SetScale(3);
    f.open();
    f.pdf.BeginSpace(0.5f, 30, 1, 1, 90);
    // A bar from x = 1 cm to 3 cm along the space's x axis, 0.5 cm wide across it.
    f.pdf.SetColorFill("Red");
    fillRect(f.pdf, 1, 0, 2, 0.5f);
    f.pdf.EndSpace();
    f.finish();
    Raster page(f.path);
    // The origin lies 14.173 points from the left edge and 850.394 points down; x runs up the
    // page: the bar covers page x 14..28 and y (top-down) 765..822.
    EXPECT_TRUE(near(page.at(21, 793), kRed));
    EXPECT_TRUE(near(page.at(21, 830), kWhite));
    EXPECT_TRUE(near(page.at(21, 755), kWhite));
    EXPECT_TRUE(near(page.at(35, 793), kWhite));
}

TEST(GraphicsRender, LineWidthAndDashes) {
    PageFixture f;
    f.open();
    f.pdf.SetColorLine("Blue");
    f.pdf.SetLineWidth(10);
    f.pdf.SetLineStyle(0);
    f.pdf.DrawLine(50, 100, 250, 100);
    f.pdf.SetDash("20;20");
    f.pdf.MoveTo(50, 200);
    f.pdf.DrawLineTo(250, 200);
    f.finish();
    Raster page(f.path);
    EXPECT_TRUE(near(page.at(150, 100), kBlue));
    EXPECT_TRUE(near(page.at(150, 103), kBlue));
    EXPECT_TRUE(near(page.at(150, 107), kWhite));
    EXPECT_TRUE(near(page.at(60, 200), kBlue));   // first dash 50..70
    EXPECT_TRUE(near(page.at(80, 200), kWhite));  // gap 70..90
    EXPECT_TRUE(near(page.at(100, 200), kBlue));
}

}  // namespace
