// Pictures whose header promises more than a viewer can draw, JPEG files as ImageMagick
// writes them, whole and damaged, and CMYK JPEG files as photo software writes them: what
// reaches the document, what a viewer shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pdf/graphics/PaintOptions.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/RenderedPage.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;
using namespace imagefiles;

namespace {

using testsupport::countOf;

// A grey PNG whose header declares `width` x `height` and whose image data inflates to
// `scanlines`.
std::string greyPng(uint32_t width, uint32_t height, const std::string& scanlines) {
    Png p;
    p.width = width;
    p.height = height;
    p.colorType = 0;
    p.scanlines = scanlines;
    return p.file();
}

// Start of image, a frame header of `components` samples and a little scan data.
std::string jpegHeader(int width, int height, int components) {
    std::string frame =
        bytes({0xFF, 0xC0, 0, 8 + 3 * components, 8, height >> 8, height & 255, width >> 8, width & 255, components});
    for (int i = 0; i < components; ++i) frame += bytes({i + 1, 0x11, 0});
    return bytes({0xFF, 0xD8}) + frame + std::string(40, '\x55') + bytes({0xFF, 0xD9});
}

struct Refused {
    const char* name;
    const char* alias;
    std::string file;
    int error;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class PictureRefused : public testing::TestWithParam<Refused> {};

// Registered or drawn, a refused picture writes no object and draws nothing; the document
// stays sound and a viewer renders it at once.
TEST_P(PictureRefused, NothingIsWrittenAndTheErrorIsRecorded) {
    const Refused& c = GetParam();
    PageFixture f;
    f.open();
    const int32_t before = Access::lastObject(f.pdf);
    EXPECT_EQ(f.pdf.AddImage(c.alias, c.file), c.alias);
    EXPECT_EQ(f.pdf.ErrNumber(), c.error);
    EXPECT_EQ(f.pdf.ErrSource(), "Foliomat.DrawImage");
    const std::filesystem::path file = f.fake.root / c.alias;
    testsupport::writeFile(file, c.file);
    f.pdf.DrawImage(file.string(), 10, 10);
    EXPECT_EQ(f.pdf.ErrNumber(), c.error);
    EXPECT_EQ(Access::lastObject(f.pdf), before);
    EXPECT_EQ(f.newLines(), Lines{});
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 0u);
    std::string complaints;
    EXPECT_EQ(testsupport::run({"pdftoppm", "-r", "10", f.path.string()}, nullptr, &complaints), 0);
    EXPECT_EQ(complaints, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureRefused,
    testing::Values(
        // A few dozen bytes declaring 100,000 x 100,000 pixels.
        Refused{"PngOfTenGigapixels", "huge.png", greyPng(100000, 100000, std::string(2, '\0')), 7},
        Refused{"PngOfWidestWidth", "wide.png", greyPng(0x7FFFFFFF, 1, std::string(2, '\0')), 7},
        Refused{"PngWithRowsMissing", "short.png", greyPng(300, 200, std::string(301 * 10, '\0')), 321},
        Refused{"PngWithRowsToSpare", "long.png", greyPng(3, 2, std::string(4 * 3, '\0')), 321},
        Refused{"JpegOfFourGigapixels", "huge.jpg", jpegHeader(65535, 65535, 3), 7},
        Refused{"CmykJpegBeyondTheCap", "wide.jpg", jpegHeader(65535, 1025, 4), 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The offset of segment `n` (from 0) with marker `code`, walking the segments up to the
// first scan; npos when there is none.
size_t jpegSegment(const std::string& file, int code, int n) {
    for (size_t p = 2; p + 4 <= file.size();
         p += 2 + (static_cast<uint8_t>(file[p + 2]) << 8 | static_cast<uint8_t>(file[p + 3]))) {
        const int c = static_cast<uint8_t>(file[p + 1]);
        if (c == code && n-- == 0) return p;
        if (c == 0xDA) break;
    }
    return std::string::npos;
}

// The first Huffman table declares three codes of length 1, which no prefix code has.
void threeCodesOfLengthOne(std::string& file) {
    const size_t dht = jpegSegment(file, 0xC4, 0);
    ASSERT_NE(dht, std::string::npos);
    file[dht + 5] = 3;
}

// The second quantization segment's length ends its table after 30 of its 64 values; the
// other 34 stay where they were, before the frame.
void secondQuantizationTableCutOff(std::string& file) {
    const size_t dqt = jpegSegment(file, 0xDB, 1);
    ASSERT_NE(dqt, std::string::npos);
    ASSERT_EQ(file.substr(dqt + 2, 2), std::string("\0\x43", 2));
    file[dqt + 3] = 2 + 1 + 30;
}

struct MagickJpeg {
    const char* name;
    std::vector<std::string> options;   // of convert
    void (*damage)(std::string& file);  // none for a whole file
};

void PrintTo(const MagickJpeg& c, std::ostream* os) {
    *os << c.name;
}

class JpegFromImageMagick : public testing::TestWithParam<MagickJpeg> {};

// A whole file is embedded and poppler draws it without a word; a damaged one, which
// ImageMagick's own decoder reports, is refused with error 321 and writes nothing.
TEST_P(JpegFromImageMagick, WholeFilesAreEmbeddedDamagedOnesRefused) {
    const MagickJpeg& c = GetParam();
    PageFixture f;
    f.open();
    const std::filesystem::path jpg = f.fake.root / "foto.jpg";
    std::vector<std::string> argv{"convert", "-size", "32x24", "gradient:red-blue"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("JPG:" + jpg.string());
    ASSERT_EQ(testsupport::run(argv), 0);
    std::string file = testsupport::readFile(jpg);
    if (c.damage) {
        c.damage(file);
        if (HasFatalFailure()) return;
        testsupport::writeFile(jpg, file);
        std::string complaint;
        testsupport::run({"convert", jpg.string(), (f.fake.root / "decoded.ppm").string()}, nullptr, &complaint);
        ASSERT_NE(complaint, "") << "ImageMagick decodes the damaged file without a word";
    }
    const int32_t before = Access::lastObject(f.pdf);
    f.pdf.DrawImage(jpg.string(), 10, 10, 64, 48);
    EXPECT_EQ(f.pdf.ErrNumber(), c.damage ? 321 : 0) << f.pdf.ErrDescription();
    if (c.damage) {
        EXPECT_EQ(Access::lastObject(f.pdf), before);
        EXPECT_EQ(f.newLines(), Lines{});
    }
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Filter [/DCTDecode ]"), c.damage ? 0u : 1u);
    std::string complaints;
    EXPECT_EQ(testsupport::run({"pdftoppm", "-r", "20", f.path.string()}, nullptr, &complaints), 0);
    EXPECT_EQ(complaints, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JpegFromImageMagick,
    testing::Values(MagickJpeg{"Baseline", {"-quality", "85"}, nullptr},
                    MagickJpeg{"Progressive", {"-interlace", "Plane"}, nullptr},
                    MagickJpeg{"Grey", {"-colorspace", "Gray"}, nullptr},
                    MagickJpeg{"ProgressiveGrey", {"-colorspace", "Gray", "-interlace", "Plane"}, nullptr},
                    MagickJpeg{"Cmyk", {"-colorspace", "CMYK"}, nullptr},
                    MagickJpeg{"NoChromaSubsampling", {"-sampling-factor", "1x1", "-quality", "100"}, nullptr},
                    MagickJpeg{"FirstHuffmanTableOfThreeCodesOfLengthOne", {}, threeCodesOfLengthOne},
                    MagickJpeg{"ProgressiveWithItsSecondQuantizationTableCutOff",
                               {"-interlace", "Plane"},
                               secondQuantizationTableCutOff}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr int kW = 4;
constexpr int kH = 3;
constexpr int kBlock = 16;  // pixels of the JPEG file per grid cell, so lossy coding keeps the middle
constexpr int kCell = 20;   // points per grid cell on the page

const std::vector<Pixel> kColours{{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                  {0, 255, 255}, {255, 0, 255}, {0, 0, 0},       {255, 255, 255},
                                  {200, 60, 30}, {30, 60, 200}, {200, 200, 200}, {90, 30, 160}};

std::vector<Pixel> enlarged() {
    std::vector<Pixel> out;
    for (int y = 0; y < kH * kBlock; ++y)
        for (int x = 0; x < kW * kBlock; ++x)
            out.push_back(kColours[static_cast<size_t>(y / kBlock * kW + x / kBlock)]);
    return out;
}

// The CMYK colour that ImageMagick makes of an RGB one, as a colour text of percentages.
std::string cmykText(const Pixel& p) {
    const double r = p.r / 255.0, g = p.g / 255.0, b = p.b / 255.0;
    const double k = 1 - std::max({r, g, b});
    const auto percent = [&](double v) {
        return std::to_string(static_cast<int>(std::lround(100 * (k >= 1 ? 0.0 : (1 - v - k) / (1 - k)))));
    };
    return "@" + percent(r) + ";" + percent(g) + ";" + percent(b) + ";" + std::to_string(std::lround(100 * k));
}

// ImageMagick writes CMYK JPEG files as Photoshop does: an Adobe segment and inverted
// samples. Drawn, each cell shows the colour that a CMYK fill of its values shows, not the
// negative of it.
TEST(CmykJpeg, ShowsItsColoursNotTheirNegative) {
    PageFixture f;
    f.open();
    const std::filesystem::path dir = f.fake.root.path();
    const std::filesystem::path jpg = dir / "cmyk.jpg";
    ASSERT_EQ(
        convertPixels(dir, kW * kBlock, kH * kBlock, enlarged(),
                      {"-colorspace", "CMYK", "-quality", "100", "-sampling-factor", "1x1"}, "JPG:" + jpg.string()),
        0);
    const std::string file = testsupport::readFile(jpg);
    ASSERT_NE(file.find("Adobe"), std::string::npos) << "ImageMagick wrote no Adobe segment";
    f.pdf.DrawImage(jpg.string(), 40, 40, kW * kCell, kH * kCell);
    // The same file registered from its bytes.
    f.pdf.AddImage("again.jpg", file);
    f.pdf.DrawImage("again.jpg", 200, 40, kW * kCell, kH * kCell);
    // Below them, the reference: each cell's CMYK values as a fill.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            f.pdf.SetColorFill(cmykText(kColours[static_cast<size_t>(y * kW + x)]));
            f.pdf.DrawRect(40 + kCell * x, 140 + kCell * y, kCell, kCell,
                           foliomat::kPaintFill | foliomat::kPaintNoStroke);
        }
    EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]\n"), 2u);

    const std::vector<ListedImage> list = pdfimagesList(f.path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].color, "cmyk");
    EXPECT_EQ(list[0].encoding, "jpeg");
    Raster page(f.path);
    for (int left : {40, 200})
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb reference = page.at(40 + kCell * x + kCell / 2, 140 + kCell * y + kCell / 2);
                EXPECT_TRUE(near(page.at(left + kCell * x + kCell / 2, 40 + kCell * y + kCell / 2), reference, 16))
                    << "cell " << x << "," << y << " of the picture at " << left;
            }
}

// The same file without its Adobe segment is taken as plain CMYK: no decode array.
TEST(CmykJpeg, WithoutAnAdobeSegmentGetsNoDecodeArray) {
    PageFixture f;
    f.open();
    const std::filesystem::path dir = f.fake.root.path();
    const std::filesystem::path jpg = dir / "cmyk.jpg";
    ASSERT_EQ(convertPixels(dir, kW * kBlock, kH * kBlock, enlarged(), {"-colorspace", "CMYK"}, "JPG:" + jpg.string()),
              0);
    std::string file = testsupport::readFile(jpg);
    const size_t adobe = file.find("\xFF\xEE");
    ASSERT_NE(adobe, std::string::npos);
    ASSERT_EQ(file.substr(adobe + 4, 5), "Adobe");
    file.erase(adobe, 2 + (static_cast<uint8_t>(file[adobe + 2]) << 8 | static_cast<uint8_t>(file[adobe + 3])));
    f.pdf.AddImage("plain.jpg", file);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/BitsPerComponent 8 /ColorSpace /DeviceCMYK\n"), 1u);
    EXPECT_EQ(countOf(pdf, "/Decode"), 0u);
}

}  // namespace
