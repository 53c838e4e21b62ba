// Registering and drawing pictures: the image table, the resource entries, the "Do" lines
// with their matrices, the image dictionaries and the raw-sample pictures with their masks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Text.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;
using namespace imagefiles;

namespace {

using testsupport::countOf;

// A 24-bit bitmap and an 8-bit grey PNG of the given size, all black.
std::string bmpOfSize(int32_t width, int32_t height) {
    Bmp b;
    b.width = width;
    b.height = height;
    // Each bitmap row is padded to a multiple of four bytes, so width 3 gives 9 bytes rounded up
    // to 12, times the height; all-zero samples make the picture black.
    b.pixels = std::string(static_cast<size_t>((width * 3 + 3) / 4 * 4 * height), '\0');
    return b.file();
}

std::string pngOfSize(uint32_t width, uint32_t height) {
    Png p;
    p.width = width;
    p.height = height;
    p.colorType = 0;
    // Each scanline is one filter byte followed by one grey byte per pixel, so a width of 200
    // gives 201 zero bytes per row, meaning no filter and black samples.
    for (uint32_t y = 0; y < height; ++y) p.scanlines += std::string(width + 1, '\0');
    return p.file();
}

// The object number of image resource n, from the resource entries.
int imageObject(const Foliomat& pdf, const std::string& prefix, int n) {
    // The resource list is searched for "/<prefix>IMG_n " and the number right after it is parsed
    // as the object number; the trailing space keeps IMG_1 from matching IMG_10, and 0 is returned
    // when the entry is absent.
    const std::string& list = Access::xobjectResources(pdf);
    const std::string name = "/" + prefix + "IMG_" + std::to_string(n) + " ";
    const size_t at = list.find(name);
    return at == std::string::npos ? 0 : std::stoi(list.substr(at + name.size()));
}

// The expected dictionary lines, "{N}" standing for the number of the object after `object`.
std::vector<std::string> withNextObject(const std::vector<std::string>& lines, int object) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        const size_t at = line.find("{N}");
        // Only the first "{N}" in each line is replaced, which is all the expected lines use.
        if (at != std::string::npos) line.replace(at, 3, std::to_string(object + 1));
        out.push_back(line);
    }
    return out;
}

// One drawing case: png chooses a 200 by 100 PNG or bitmap, width and height are passed to
// DrawImage with 0 meaning "derive it", and boundsX2 and boundsY2 are the expected far corner of
// the recorded bounds.
struct DrawCase {
    const char* name;
    bool png;
    float width, height;
    const char* matrix;  // between "q " and " cm"
    float boundsX2, boundsY2;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawImageLine : public testing::TestWithParam<DrawCase> {};

// The picture is drawn at (50, 60); the bounds start at X 50 and Y 782, and Y2 is 782 minus the
// drawn height (782 - 100 = 682), so a negative height moves Y2 above Y1.
TEST_P(DrawImageLine, PlacesThePictureInItsBox) {
    const DrawCase& c = GetParam();
    PageFixture f;
    f.open();
    const std::filesystem::path file = f.fake.root / (c.png ? "pic.png" : "pic.bmp");
    testsupport::writeFile(file, c.png ? pngOfSize(200, 100) : bmpOfSize(200, 100));
    f.pdf.DrawImage(file.string(), 50, 60, c.width, c.height);
    EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
    EXPECT_EQ(f.newLines(), Lines{"q " + std::string(c.matrix) + " cm /" + f.prefix() + "IMG_1 Do Q"});
    const foliomat::LastBounds& b = Access::lastBounds(f.pdf);
    EXPECT_EQ(b.boundsX1, 50.0f);
    EXPECT_EQ(b.boundsY1, 782.0f);
    EXPECT_EQ(b.boundsX2, c.boundsX2);
    EXPECT_EQ(b.boundsY2, c.boundsY2);
    // Drawing a picture leaves the current position where it was given.
    EXPECT_EQ(f.pdf.GetX(), 50.0f);
    EXPECT_EQ(f.pdf.GetY(), 60.0f);
    f.finish();
}

// With both sizes 0 the pixels become points; with one size given the other keeps the 2:1 ratio,
// so height 50 gives width 100. PNG matrices carry a negative height and move the origin down by
// that height (60 + 100 = 160).
INSTANTIATE_TEST_SUITE_P(Sizes, DrawImageLine,
                         testing::Values(DrawCase{"BitmapPixelsAsPoints", false, 0, 0, "200 0 0 100 50 60", 250, 682},
                                         DrawCase{"BitmapHeightGiven", false, 0, 50, "100 0 0 50 50 60", 150, 732},
                                         DrawCase{"BitmapWidthGiven", false, 100, 0, "100 0 0 50 50 60", 150, 732},
                                         DrawCase{"BitmapBothGiven", false, 30, 40, "30 0 0 40 50 60", 80, 742},
                                         DrawCase{"NegativeSizesMirror", false, -20, -10, "-20 0 0 -10 50 60", 30, 792},
                                         DrawCase{"PngFlipped", true, 0, 0, "200 0 0 -100 50 160", 250, 682},
                                         DrawCase{"PngHeightGiven", true, 0, 50, "100 0 0 -50 50 110", 150, 732}));

TEST(DrawImage, UserUnitsAreScaledIntoPoints) {
    PageFixture f;
    f.open();
    // From here on the position and sizes are given in inches and are multiplied by 72 to make
    // points: x 1 becomes 72 and y 2 becomes 144.
    f.pdf.SetScale(1);  // inches
    const std::filesystem::path file = f.fake.root / "pic.bmp";
    testsupport::writeFile(file, bmpOfSize(144, 72));
    f.pdf.DrawImage(file.string(), 1, 2);  // one pixel a point: 2 by 1 inches
    // A width of 1 inch is 72 points, and the height follows the 144:72 ratio to become 36.
    f.pdf.DrawImage(file.string(), 1, 2, 1);
    EXPECT_EQ(f.newLines(), (Lines{"q 144 0 0 72 72 144 cm /" + f.prefix() + "IMG_1 Do Q",
                                   "q 72 0 0 36 72 144 cm /" + f.prefix() + "IMG_1 Do Q"}));
    f.finish();
}

// The sixth argument is the frame; the lookup matches both name and frame, so the first two draws
// share IMG_1 and each frame-2 draw adds a new resource.
TEST(DrawImage, AFileDrawnAgainIsWrittenOnceUnlessTheFrameDiffers) {
    PageFixture f;
    f.open();
    const std::filesystem::path file = f.fake.root / "pic.bmp";
    testsupport::writeFile(file, bmpOfSize(2, 2));
    f.pdf.DrawImage(file.string(), 0, 0);
    f.pdf.DrawImage(file.string(), 10, 0);
    f.pdf.DrawImage(file.string(), 20, 0, 0, 0, 2);
    f.pdf.DrawImage(file.string(), 30, 0, 0, 0, 2);
    const std::string p = f.prefix();
    EXPECT_EQ(f.newLines(),
              (Lines{"q 2 0 0 2 0 0 cm /" + p + "IMG_1 Do Q", "q 2 0 0 2 10 0 cm /" + p + "IMG_1 Do Q",
                     "q 2 0 0 2 20 0 cm /" + p + "IMG_2 Do Q", "q 2 0 0 2 30 0 cm /" + p + "IMG_3 Do Q"}));
    // A single-frame picture's record holds frame 1, so frame 2 is never found.
    EXPECT_EQ(Access::images(f.pdf).record(2).frame, 1);
    // IMG_1, IMG_2 and IMG_3 each write their own image object.
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 3u);
}

// On a case-sensitive file system both files exist, so the width of 3 shows which file was read;
// the table keys the record by the upper-cased path.
TEST(DrawImage, FileIsOpenedByTheNameGivenAndFoundAgainByItsUpperCase) {
    PageFixture f;
    f.open();
    // Two files whose names differ only in case: the one named is the one read.
    testsupport::writeFile(f.fake.root / "Pic.bmp", bmpOfSize(3, 1));
    testsupport::writeFile(f.fake.root / "PIC.BMP", bmpOfSize(5, 1));
    const std::string given = (f.fake.root / "Pic.bmp").string();
    f.pdf.DrawImage(given, 0, 0);
    EXPECT_EQ(Access::images(f.pdf).record(1).width, 3);
    EXPECT_EQ(Access::images(f.pdf).record(1).name, platform::upperCase(given));
    f.pdf.DrawImage(platform::upperCase(given), 0, 0);  // found, not read again
    EXPECT_EQ(Access::images(f.pdf).count(), 1);
    f.finish();
}

TEST(AddImage, RegisteredAliasIsDrawnWithoutReadingAnyFile) {
    PageFixture f;
    f.open();
    // AddImage returns the alias it was given and records the picture under its upper-cased name
    // with frame 1, so it can be found later without touching the disk.
    EXPECT_EQ(f.pdf.AddImage("logo.png", pngOfSize(200, 100)), "logo.png");
    const foliomat::ImageRecord& r = Access::images(f.pdf).record(1);
    EXPECT_EQ(r.name, "LOGO.PNG");
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 100);
    // The alias is found in any letter case, and the PNG is drawn flipped as in the drawing cases.
    f.pdf.DrawImage("Logo.Png", 50, 60);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    EXPECT_EQ(f.newLines(), Lines{"q 200 0 0 -100 50 160 cm /" + f.prefix() + "IMG_1 Do Q"});
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 1u);
    // Once an image has been registered, the page's ProcSet lists the image procedure sets.
    EXPECT_NE(pdf.find("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"), std::string::npos);
}

TEST(AddImage, UnknownExtensionRegistersNothingButTakesANumber) {
    PageFixture f;
    f.open();
    // An unrecognised extension returns an empty string and writes no object, but it still uses up
    // record 1, so the next picture becomes IMG_2.
    EXPECT_EQ(f.pdf.AddImage("logo.jpeg", pngOfSize(1, 1)), "");
    EXPECT_EQ(f.pdf.AddImage("b.bmp", bmpOfSize(1, 1)), "b.bmp");
    f.pdf.DrawImage("B.BMP", 0, 0);
    EXPECT_EQ(f.newLines(), Lines{"q 1 0 0 1 0 0 cm /" + f.prefix() + "IMG_2 Do Q"});
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 1u);
}

// Registering an alias twice writes two image objects; the lookup stops at the first match, so the
// 1 by 1 picture is drawn.
TEST(AddImage, SameAliasTwiceWritesTwoObjectsAndTheFirstIsDrawn) {
    PageFixture f;
    f.open();
    f.pdf.AddImage("a.bmp", bmpOfSize(1, 1));
    f.pdf.AddImage("A.bmp", bmpOfSize(2, 2));
    f.pdf.DrawImage("a.BMP", 0, 0);
    EXPECT_EQ(f.newLines(), Lines{"q 1 0 0 1 0 0 cm /" + f.prefix() + "IMG_1 Do Q"});
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 2u);
}

TEST(AddImage, FailedLoadRecordsWithoutPathAndLeavesFrameZero) {
    PageFixture f;
    f.open();
    // The bitmap header's first two bytes are replaced, so the load fails with error 53 and a
    // description that carries no path, yet the record keeps the alias.
    EXPECT_EQ(f.pdf.AddImage("bad.bmp", "XM" + bmpOfSize(1, 1).substr(2)), "bad.bmp");
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    EXPECT_EQ(f.pdf.ErrSource(), "Foliomat.DrawImage");
    EXPECT_EQ(f.pdf.ErrDescription(), "File not found");
    EXPECT_EQ(Access::images(f.pdf).record(1).name, "BAD.BMP");
    // Frame 0 marks a record whose picture failed to load.
    EXPECT_EQ(Access::images(f.pdf).record(1).frame, 0);
    EXPECT_EQ(f.pdf.AddImage("empty.png", ""), "empty.png");
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    EXPECT_EQ(f.pdf.AddImage("one.jpg", "x"), "one.jpg");
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    // A PNG signature followed by zero bytes fails with 321 rather than 53, so a bad format is
    // reported separately from the other failures above.
    EXPECT_EQ(f.pdf.AddImage("rgba.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, '\0')), "rgba.png");
    EXPECT_EQ(f.pdf.ErrNumber(), 321);
    EXPECT_EQ(f.pdf.ErrDescription(), "Invalid file format");
    // Frame 0 is not frame 1: drawing the alias looks for a file of that name.
    f.pdf.DrawImage("bad.bmp", 0, 0);
    // The failed alias is looked for as a file, and this time the description ends with the
    // upper-cased name.
    EXPECT_EQ(f.pdf.ErrDescription(), "File not found - BAD.BMP");
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 0u);
}

TEST(DrawImage, MissingFileIsRecordedAndNothingIsDrawn) {
    PageFixture f;
    f.open();
    const std::string path = (f.fake.root / "missing.bmp").string();
    // A missing file sets error 53 with the upper-cased path, draws nothing, leaves X unchanged
    // and adds no resource entry, but it still takes a record in the table.
    f.pdf.DrawImage(path, 5, 6);
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    EXPECT_EQ(f.pdf.ErrSource(), "Foliomat.DrawImage");
    EXPECT_EQ(f.pdf.ErrDescription(), "File not found - " + platform::upperCase(path));
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(f.pdf.GetX(), 5.0f);
    EXPECT_EQ(Access::images(f.pdf).count(), 1);
    EXPECT_EQ(Access::xobjectResources(f.pdf), "");
    // No image object is written, yet the ProcSet still lists the image sets, because the table is
    // not empty.
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 0u);
    EXPECT_NE(pdf.find("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"), std::string::npos);
}

TEST(DrawImage, UnknownExtensionReservesARecordAndDrawsNothing) {
    PageFixture f;
    f.open();
    const std::filesystem::path file = f.fake.root / "pic.xyz";
    testsupport::writeFile(file, bmpOfSize(1, 1));
    // An unknown extension takes a record without raising an error and without emitting a drawing
    // line.
    f.pdf.DrawImage(file.string(), 0, 0, 10);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(Access::images(f.pdf).count(), 1);
    f.finish();
}

TEST(DrawImage, WithNothingOpenTheObjectIsStillWritten) {
    PageFixture f;
    // The document is begun without a page, so the first draw has no content stream to write into.
    f.pdf.BeginDoc(f.path.string());
    const std::filesystem::path file = f.fake.root / "pic.bmp";
    testsupport::writeFile(file, bmpOfSize(1, 1));
    f.pdf.DrawImage(file.string(), 0, 0);
    f.pdf.BeginPage();
    EXPECT_EQ(f.newLines(), Lines{});
    // The object written before the page existed is reused as IMG_1, so only one image object ends
    // up in the file.
    f.pdf.DrawImage(file.string(), 0, 0);
    EXPECT_EQ(f.newLines(), Lines{"q 1 0 0 1 0 0 cm /" + f.prefix() + "IMG_1 Do Q"});
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 1u);
}

TEST(DrawImage, ImageDrawnOnThreePagesIsWrittenOnce) {
    PageFixture f;
    f.open();
    const std::filesystem::path file = f.fake.root / "pic.bmp";
    testsupport::writeFile(file, bmpOfSize(4, 4));
    for (int page = 0; page < 3; ++page) {
        if (page > 0) f.pdf.BeginPage();
        f.pdf.DrawImage(file.string(), 10, 10, 40, 40);
    }
    EXPECT_EQ(countOf(f.finish(), "/Subtype /Image"), 1u);
    // The external image listing shows one use of the image per page, and all three uses point at
    // the object of the first.
    const std::vector<ListedImage> list = pdfimagesList(f.path);
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)].page, i + 1);
        EXPECT_EQ(list[static_cast<size_t>(i)].object, list[0].object);
    }
}

TEST(Images, AbortForgetsTheTable) {
    PageFixture f;
    f.open();
    f.pdf.AddImage("a.bmp", bmpOfSize(1, 1));
    // Abort empties the image table, so the next document starts with no images and its ProcSet
    // names only /PDF and /Text.
    f.pdf.Abort();
    EXPECT_EQ(Access::images(f.pdf).count(), 0);
    f.open();
    const std::string pdf = f.finish();
    EXPECT_NE(pdf.find("/ProcSet [/PDF /Text]"), std::string::npos);
}

// One dictionary case: the alias is passed to AddImage, file builds the bytes inside the fixture
// folder, and lines are the expected dictionary lines between the first and the last.
struct DictionaryCase {
    const char* name;
    const char* alias;
    std::string (*file)(const std::filesystem::path& folder);
    std::vector<std::string> lines;  // after the first; "{N}" is the next object's number
};

void PrintTo(const DictionaryCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageDictionary : public testing::TestWithParam<DictionaryCase> {};

// A JPEG file made by ImageMagick from a plain colour.
std::string jpegOf(const std::filesystem::path& folder, const std::string& size, const std::string& space) {
    const std::filesystem::path out = folder / "photo.jpg";
    // The test needs ImageMagick's convert on the path; a non-zero exit code fails the case, and
    // the file it left behind is still read.
    EXPECT_EQ(testsupport::run({"convert", "-size", size, "xc:orange", "-colorspace", space, out.string()}), 0);
    return testsupport::readFile(out);
}

Png indexedPng() {
    Png p;
    // Colour type 3 is palette-based: 15 bytes of PLTE give five RGB entries, which the dictionary
    // declares as highest index 4.
    p.colorType = 3;
    p.width = 7;
    p.chunks = pngChunk("PLTE", std::string(15, '\x40'));
    // Eight bytes are one filter byte plus seven one-byte indices, a single row of width 7.
    p.scanlines = std::string(8, '\0');
    return p;
}

Png greyPngWithKey() {
    Png p;
    p.colorType = 0;
    // The two-byte tRNS value is a grey key of 0, which the dictionary writes as the range /Mask
    // [0 0 ].
    p.chunks = pngChunk("tRNS", bytes({0, 0}));
    p.scanlines = std::string(2, '\0');
    return p;
}

Png rgbPng() {
    Png p;
    p.width = 2;
    // Seven bytes are one filter byte plus two three-byte RGB pixels, which matches Columns 2 and
    // Colors 3.
    p.scanlines = std::string(7, '\0');
    return p;
}

Bmp oneBit() {
    Bmp b;
    b.bits = 1;
    b.width = 3;
    // Two colour-table entries make a palette whose highest index is 1, with one bit per sample.
    b.colorTable = bmpEntry(0, 0, 0) + bmpEntry(255, 255, 255);
    // Four bytes hold one row of three 1-bit pixels, padded to a multiple of four bytes.
    b.pixels = std::string(4, '\0');
    return b;
}

TEST_P(ImageDictionary, DeclaresWhatTheReaderFound) {
    const DictionaryCase& c = GetParam();
    PageFixture f;
    f.open();
    ASSERT_EQ(f.pdf.AddImage(c.alias, c.file(f.fake.root.path())), c.alias);
    EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
    const int object = imageObject(f.pdf, f.prefix(), 1);
    const std::vector<std::string> lines = objectLines(f.finish(), object);
    ASSERT_FALSE(lines.empty());
    // Only the text up to " /Width" is checked on the first line, because the width and height
    // differ from case to case.
    EXPECT_EQ(lines[0], "<< /Type /XObject /Subtype /Image /Name /" + f.prefix() + "IMG_1" +
                            lines[0].substr(lines[0].find(" /Width")));
    // The last line of the object is left out of the comparison; {N} is the palette stream
    // expected right after the image.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), withNextObject(c.lines, object));
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, ImageDictionary,
    testing::Values(DictionaryCase{"JpegRgb",
                                   "photo.jpg",
                                   [](const auto& d) { return jpegOf(d, "640x480", "sRGB"); },
                                   {"/BitsPerComponent 8 /ColorSpace /DeviceRGB", "/Filter [/DCTDecode ]"}},
                    DictionaryCase{"JpegCmyk",
                                   "photo.JPG",
                                   [](const auto& d) { return jpegOf(d, "3x2", "CMYK"); },
                                   // ImageMagick writes an Adobe segment and inverted samples.
                                   {"/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]",
                                    "/Filter [/DCTDecode ]"}},
                    DictionaryCase{"PngIndexed",
                                   "i.png",
                                   [](const auto&) { return indexedPng().file(); },
                                   {"/BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 4 {N} 0 R]",
                                    "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 7>>",
                                    "/Filter /FlateDecode"}},
                    DictionaryCase{"PngGreyWithKey",
                                   "g.png",
                                   [](const auto&) { return greyPngWithKey().file(); },
                                   {"/Mask [0 0 ]", "/BitsPerComponent 8 /ColorSpace /DeviceGray",
                                    "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 1>>",
                                    "/Filter /FlateDecode"}},
                    DictionaryCase{"PngRgb",
                                   "c.png",
                                   [](const auto&) { return rgbPng().file(); },
                                   {"/BitsPerComponent 8 /ColorSpace /DeviceRGB",
                                    "/DecodeParms <</Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 2>>",
                                    "/Filter /FlateDecode"}},
                    DictionaryCase{"BitmapOneBit",
                                   "b.bmp",
                                   [](const auto&) { return oneBit().file(); },
                                   {"/BitsPerComponent 1 /ColorSpace [/Indexed /DeviceRGB 1 {N} 0 R]"}},
                    DictionaryCase{"BitmapRgb",
                                   "b.bmp",
                                   [](const auto&) { return bmpOfSize(1, 1); },
                                   {"/BitsPerComponent 8 /ColorSpace /DeviceRGB"}}));

struct PatternCase {
    const char* name;
    std::string palette;
    const char* mask;
    std::vector<std::string> lines;  // after the first; "{N}" is the next object's number
    bool paletteObject;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

class ImagePattern : public testing::TestWithParam<PatternCase> {};

// A 2 by 1 raw picture with a single sample byte is registered as kind 2; the bit depth comes from
// the palette size and the mask comes from the key colour.
TEST_P(ImagePattern, DeclaresBitsByThePaletteSizeAndMasksTheKeyColour) {
    const PatternCase& c = GetParam();
    PageFixture f;
    f.open();
    EXPECT_EQ(f.pdf.AddImagePattern("Raw", 2, 1, bytes({0x40}), c.palette, c.mask), "Raw");
    const foliomat::ImageRecord& r = Access::images(f.pdf).record(1);
    EXPECT_EQ(r.name, "RAW");
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 1);
    const int object = imageObject(f.pdf, f.prefix(), 1);
    const std::string pdf = f.finish();
    const std::vector<std::string> lines = objectLines(pdf, object);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "<< /Type /XObject /Subtype /Image /Name /" + f.prefix() + "IMG_1 /Width 2 /Height 1");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), withNextObject(c.lines, object));
    // When a palette is expected, the next object is a stream whose data is exactly the palette
    // bytes; otherwise that object is either absent or not a dictionary.
    if (c.paletteObject) {
        EXPECT_EQ(objectLines(pdf, object + 1).front(), "<<");
        EXPECT_EQ(testsupport::qpdfStreamData(f.path, object + 1), c.palette);
    } else {
        EXPECT_TRUE(objectLines(pdf, object + 1).empty() || objectLines(pdf, object + 1).front() != "<<");
    }
}

const std::string kWhite = bytes({255, 255, 255});
const std::string kGreen = bytes({0, 255, 0});

// Builds a palette of RGB triples in which each listed index is white and every other entry is
// green.
std::string paletteOf(size_t entries, std::initializer_list<size_t> white) {
    std::string p;
    for (size_t i = 0; i < entries; ++i) p += std::find(white.begin(), white.end(), i) != white.end() ? kWhite : kGreen;
    return p;
}

// Two entries give 1 bit and 16 give 4, but a single entry gives 8 bits with highest index 255,
// and a palette shorter than one triple is treated as no palette at all. A key with no palette
// writes each RGB component twice as a range, while a white key on a palette masks the last white
// index (7, not 3) and is matched in any letter case.
INSTANTIATE_TEST_SUITE_P(
    Table, ImagePattern,
    testing::Values(PatternCase{"TwoEntriesOneBit",
                                kGreen + kWhite,
                                "",
                                {"/BitsPerComponent 1 /ColorSpace [/Indexed /DeviceRGB 1 {N} 0 R]"},
                                true},
                    PatternCase{"OneEntryEightBits",
                                kGreen,
                                "",
                                {"/BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 255 {N} 0 R]"},
                                true},
                    PatternCase{"SixteenEntriesFourBits",
                                paletteOf(16, {}),
                                "",
                                {"/BitsPerComponent 4 /ColorSpace [/Indexed /DeviceRGB 15 {N} 0 R]"},
                                true},
                    PatternCase{"OneByteIsNoPalette", "x", "", {"/BitsPerComponent 8 /ColorSpace /DeviceRGB"}, false},
                    PatternCase{"WhiteKeyDirect",
                                "",
                                "White",
                                {"/Mask [255 255 255 255 255 255 ]", "/BitsPerComponent 8 /ColorSpace /DeviceRGB"},
                                false},
                    PatternCase{"LastWhiteEntryMasked",
                                paletteOf(16, {3, 7}),
                                "white",
                                {"/Mask [7 7 ]", "/BitsPerComponent 4 /ColorSpace [/Indexed /DeviceRGB 15 {N} 0 R]"},
                                true},
                    PatternCase{"NoWhiteEntryNoMask",
                                paletteOf(16, {}),
                                "White",
                                {"/BitsPerComponent 4 /ColorSpace [/Indexed /DeviceRGB 15 {N} 0 R]"},
                                true},
                    PatternCase{"GreyKeyMasksBlack",
                                "",
                                "%50",
                                {"/Mask [0 0 0 0 0 0 ]", "/BitsPerComponent 8 /ColorSpace /DeviceRGB"},
                                false},
                    PatternCase{"CmykKeyMasksBlack",
                                "",
                                "@0;0;0;100",
                                {"/Mask [0 0 0 0 0 0 ]", "/BitsPerComponent 8 /ColorSpace /DeviceRGB"},
                                false},
                    PatternCase{"RgbBytesKey",
                                "",
                                "@255;128;0",
                                {"/Mask [255 255 128 128 0 0 ]", "/BitsPerComponent 8 /ColorSpace /DeviceRGB"},
                                false}));

TEST(AddImagePattern, ColourThatCannotBeReadReachesTheCaller) {
    PageFixture f;
    f.open();
    // errorOf runs the call and returns the error number it raised; a key colour that cannot be
    // parsed reaches the test as error 13.
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.AddImagePattern("x", 1, 1, "abc", "", "#zz"); }), 13);
    f.finish();
}

}  // namespace
