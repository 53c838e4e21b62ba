// The TGA reader alone: uncompressed and run-length files built byte by byte.
#include <gtest/gtest.h>

#include "pdf/graphics/TgaReader.h"
#include "tests/pdf/graphics/ImageFiles.h"

using namespace foliomat;
using namespace imagefiles;

namespace {

struct Read {
    std::optional<RasterImage> image;
    std::vector<int> errors;
};

// Collects the number of each error the reader reports through its callback, in call order. The
// image stays empty when the reader returns none, which the damaged cases compare with `gives`.
Read readTga(const std::string& file) {
    Read r;
    r.image = ReadTgaImage(file, [&](const platform::RuntimeError& e) { r.errors.push_back(e.number()); });
    return r;
}

// Builds an 18-byte header ahead of the id and pixel bytes: id length, colour-map type 0, the
// image type, five zero colour-map bytes, a zero origin, then width, height, bits per pixel and
// descriptor. Cutting it to 17 bytes, as HeaderCutShort does, leaves the header one byte short.
std::string tga(int type, int width, int height, int bits, int descriptor, const std::string& data,
                const std::string& id = "") {
    return static_cast<char>(id.size()) + bytes({0, type, 0, 0, 0, 0, 0}) + le16(0) + le16(0) +
           le16(static_cast<uint32_t>(width)) + le16(static_cast<uint32_t>(height)) + bytes({bits, descriptor}) + id +
           data;
}

// Pixels in the file's blue, green, red byte order; the reader gives samples as red, green, blue,
// so kBlue reads back as 0 0 255.
const std::string kBlue = bytes({255, 0, 0}), kGreen = bytes({0, 255, 0}), kRed = bytes({0, 0, 255}),
                  kWhite = bytes({255, 255, 255});

// With descriptor 0 the rows keep file order, and the five id bytes are skipped by the length in
// the first header byte.
TEST(TgaReader, UncompressedPixelsBecomeRgbInFileOrder) {
    const Read r = readTga(tga(2, 2, 2, 24, 0, kBlue + kGreen + kRed + kWhite, "an id"));
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.image->samples, bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));
    EXPECT_EQ(r.image->bits, 24);
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::Truecolor);
    EXPECT_EQ(r.image->recordKind, ImageRecordKind::Truecolor);
    EXPECT_TRUE(r.image->palette.empty());
    EXPECT_TRUE(r.image->mask.empty());
}

// Descriptor bit 0x20 swaps the two one-pixel rows, so red comes out before blue.
TEST(TgaReader, TopLeftOriginIsTurnedBottomRowFirst) {
    const Read r = readTga(tga(2, 1, 2, 24, 0x20, kBlue + kRed));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->samples, bytes({255, 0, 0, 0, 0, 255}));
}

TEST(TgaReader, RunAndRawPackets) {
    // 83: one pixel four times; 80: one pixel once; 02: three pixels.
    const std::string data = "\x83" + kRed + "\x80" + kGreen + "\x02" + kBlue + kWhite + kRed;
    // Type 10 packets give 4 + 1 + 3 = 8 pixels, exactly what a 4 by 2 image needs.
    const Read r = readTga(tga(10, 4, 2, 24, 0, data));
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    const std::string red = bytes({255, 0, 0}), green = bytes({0, 255, 0}), blue = bytes({0, 0, 255}),
                      white = bytes({255, 255, 255});
    EXPECT_EQ(r.image->samples, red + red + red + red + green + blue + white + red);
}

// Descriptor 8 gives eight alpha bits, and the alpha byte is dropped from the samples. Two pixels
// have alpha 0; the later one, stored 60 50 40, sets the mask as a low and high pair for each of
// red, green and blue.
TEST(TgaReader, ThirtyTwoBitsMaskTheLastFullyTransparentColour) {
    const std::string data = bytes({30, 20, 10, 0, 1, 2, 3, 128, 60, 50, 40, 0, 7, 8, 9, 255});
    Read r = readTga(tga(2, 2, 2, 32, 8, data));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->samples, bytes({10, 20, 30, 3, 2, 1, 40, 50, 60, 9, 8, 7}));
    EXPECT_EQ(r.image->mask, "40 40 50 50 60 60 ");
    EXPECT_EQ(r.image->bits, 32);
    // Run-length: the alpha of a run's pixel counts once.
    r = readTga(tga(10, 3, 1, 32, 8, "\x82" + bytes({30, 20, 10, 0})));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->mask, "10 10 20 20 30 30 ");
    // Partial alpha and a 32-bit file without alpha bits mask nothing.
    EXPECT_TRUE(readTga(tga(2, 1, 1, 32, 8, bytes({1, 2, 3, 1}))).image->mask.empty());
    EXPECT_TRUE(readTga(tga(2, 1, 1, 32, 0, bytes({1, 2, 3, 0}))).image->mask.empty());
}

// One damaged or unsupported file, the error numbers expected in order, and whether an image still
// comes back.
struct DamagedCase {
    const char* name;
    std::string file;
    std::vector<int> errors;
    bool gives;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class TgaDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(TgaDamaged, RecordsTheErrorAndCrashesNothing) {
    const DamagedCase& c = GetParam();
    const Read r = readTga(c.file);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.image.has_value(), c.gives);
}

// Image types 1 and 3, 16 bits and four alpha bits give error 321 and no image, as does a zero
// width. A width of 40000 gives 6 and 30000 by 30000 gives 7. Short pixel data, or a packet header
// with no pixel after it, gives 9 but still an image, and a 128-pixel run in a 2-pixel image gives
// no error.
INSTANTIATE_TEST_SUITE_P(
    Table, TgaDamaged,
    testing::Values(DamagedCase{"ColourMapped", tga(1, 1, 1, 8, 0, "x"), {321}, false},
                    DamagedCase{"Grey", tga(3, 1, 1, 8, 0, "x"), {321}, false},
                    DamagedCase{"SixteenBits", tga(2, 1, 1, 16, 0, "xy"), {321}, false},
                    DamagedCase{"ThirtyTwoBitsWithFourAlphaBits", tga(2, 1, 1, 32, 4, "wxyz"), {321}, false},
                    DamagedCase{"HeaderCutShort", tga(2, 1, 1, 24, 0, "").substr(0, 17), {9}, false},
                    DamagedCase{"ZeroWidth", tga(2, 0, 1, 24, 0, ""), {321}, false},
                    DamagedCase{"TooWide", tga(2, 40000, 1, 24, 0, ""), {6}, false},
                    DamagedCase{"TooManyPixels", tga(2, 30000, 30000, 24, 0, ""), {7}, false},
                    DamagedCase{"PixelsEndEarly", tga(2, 2, 2, 24, 0, kRed + kRed + "x"), {9}, true},
                    DamagedCase{"PacketsEndEarly", tga(10, 4, 1, 24, 0, "\x83"), {9}, true},
                    DamagedCase{"RunPastTheEnd", tga(10, 2, 1, 24, 0, "\xFF" + kRed), {}, true}));

// The second pixel has only two of its three bytes, so it and the rest of the samples stay zero.
TEST(TgaReader, MissingPixelsStayBlack) {
    const Read r = readTga(tga(2, 2, 1, 24, 0, kRed + "xy"));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->samples, bytes({255, 0, 0, 0, 0, 0}));
}

}  // namespace
