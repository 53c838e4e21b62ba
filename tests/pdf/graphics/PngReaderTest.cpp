// The PNG reader alone: header checks, chunks, transparency, grey with alpha and damaged
// files, built byte by byte with zlib.
#include <gtest/gtest.h>

#include "pdf/graphics/PngReader.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/ImageReads.h"

using namespace foliomat;
using namespace imagefiles;

namespace {

// Runs ReadPngImage through readRecordingErrors, giving the image if one was made and the error
// numbers the sink recorded.
Read readPng(const std::string& file) {
    return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadPngImage(file, errors); });
}

Png rgb(uint32_t width, uint32_t height) {
    Png p;
    p.width = width;
    p.height = height;
    // Each row is filter byte 0 then width × 3 samples all equal to y × 40 cut to a byte, so row 2
    // holds 80s.
    for (uint32_t y = 0; y < height; ++y) p.scanlines += '\0' + std::string(width * 3, static_cast<char>(y * 40));
    return p;
}

TEST(PngReader, ImageDataOfEveryIdatChunkIsJoinedUnchanged) {
    Png p = rgb(40, 30);
    // The compressed data is split across three IDAT chunks.
    p.idatPieces = 3;
    const std::string file = p.file();
    const Read r = readPng(file);
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    // The reader joins the chunks and keeps the compressed stream byte for byte, for the PDF to
    // inflate with /FlateDecode.
    EXPECT_EQ(r.image->samples, testsupport::zlibCompress(p.scanlines, 9));
    EXPECT_EQ(r.image->filter, "/FlateDecode");
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::PngDirect);
    EXPECT_EQ(r.image->recordKind, ImageRecordKind::TopFirst);
    EXPECT_EQ(r.image->colorSpace, "DeviceRGB");
    EXPECT_EQ(r.image->bits, 8);
    EXPECT_EQ(r.image->width, 40);
    EXPECT_EQ(r.image->height, 30);
    EXPECT_TRUE(r.image->mask.empty());
}

// palette holds the expected palette bytes and mask the expected mask text, empty when there is
// none.
struct ChunkCase {
    const char* name;
    int colorType;
    int depth;
    std::string chunks;
    ImageWriterKind kind;
    const char* colorSpace;
    std::string palette;
    const char* mask;
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class PngChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(PngChunks, GivePaletteSpaceAndMask) {
    const ChunkCase& c = GetParam();
    Png p;
    p.colorType = c.colorType;
    p.depth = c.depth;
    p.chunks = c.chunks;
    // Rows sized to the header, so only the chunks decide the result.
    p.scanlines = p.blankScanlines();
    const Read r = readPng(p.file());
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->writerKind, c.kind);
    EXPECT_EQ(r.image->colorSpace, c.colorSpace);
    EXPECT_EQ(r.image->palette, c.palette);
    EXPECT_EQ(r.image->mask, c.mask);
    EXPECT_EQ(r.image->bits, c.depth);
}

// Fifteen bytes: five RGB palette entries.
const std::string kFive = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});

// A tRNS key becomes a mask range whose low and high are equal: grey 3 gives 3 3, and the 16-bit
// RGB key 255, 0, 128 gives 255 255 0 0 128 128. For indexed pictures only the first entry with
// alpha 0, index 1 here, becomes the mask; alpha 128 alone gives none, and an 8-byte palette keeps
// its two whole entries.
INSTANTIATE_TEST_SUITE_P(
    Table, PngChunks,
    testing::Values(
        ChunkCase{"Grey", 0, 8, "", ImageWriterKind::PngDirect, "DeviceGray", "", ""},
        ChunkCase{"GreyTwoBitsWithKey", 0, 2, pngChunk("tRNS", bytes({0, 3})), ImageWriterKind::PngDirect, "DeviceGray",
                  "", "3 3 "},
        ChunkCase{"RgbKey", 2, 8, pngChunk("tRNS", bytes({0, 255, 0, 0, 0, 128})), ImageWriterKind::PngDirect,
                  "DeviceRGB", "", "255 255 0 0 128 128 "},
        ChunkCase{"RgbSuggestedPaletteIgnored", 2, 8, pngChunk("PLTE", kFive), ImageWriterKind::PngDirect, "DeviceRGB",
                  "", ""},
        ChunkCase{"Indexed", 3, 4, pngChunk("PLTE", kFive), ImageWriterKind::PngIndexed, "Indexed", kFive, ""},
        ChunkCase{"IndexedFirstTransparentEntry", 3, 8,
                  pngChunk("PLTE", kFive.substr(0, 12)) + pngChunk("tRNS", bytes({255, 0, 0, 128})),
                  ImageWriterKind::PngIndexed, "Indexed", kFive.substr(0, 12), "1 1"},
        ChunkCase{"IndexedNoTransparentEntry", 3, 1,
                  pngChunk("PLTE", kFive.substr(0, 6)) + pngChunk("tRNS", bytes({255, 128})),
                  ImageWriterKind::PngIndexed, "Indexed", kFive.substr(0, 6), ""},
        ChunkCase{"PaletteOfBrokenEntries", 3, 8, pngChunk("PLTE", kFive.substr(0, 8)), ImageWriterKind::PngIndexed,
                  "Indexed", kFive.substr(0, 6), ""},
        ChunkCase{"UnknownChunksSkipped", 0, 8, pngChunk("tEXt", "Comment\0hello") + pngChunk("gAMA", le32(45455)),
                  ImageWriterKind::PngDirect, "DeviceGray", "", ""}));

TEST(PngReader, GreyWithAlphaIsDecodedAndItsAlphaDropped) {
    // Two rows of three pixels (grey, alpha), with the Sub and Paeth row filters.
    Png p;
    p.colorType = 4;
    p.width = 3;
    p.height = 2;
    // Under Sub each byte loses the one two bytes back, one pixel, so 10 255 20 0 30 128 is stored
    // as 10 255 10 1 10 128, modulo 256.
    const std::string row0 = bytes({10, 255, 20, 0, 30, 128});
    const std::string row1 = bytes({40, 1, 50, 2, 60, 3});
    std::string sub{'\1'};
    for (size_t i = 0; i < row0.size(); ++i) sub += static_cast<char>(row0[i] - (i >= 2 ? row0[i - 2] : 0));
    // Filter type 2 subtracts the byte directly above, from row 0.
    std::string up{'\2'};
    for (size_t i = 0; i < row1.size(); ++i) up += static_cast<char>(row1[i] - row0[i]);
    p.scanlines = sub + up;
    const Read r = readPng(p.file());
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    // The reader undoes both filters, keeps grey and drops alpha, giving raw samples with no
    // filter for the GivenSpace writer.
    EXPECT_EQ(r.image->samples, bytes({10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::GivenSpace);
    EXPECT_EQ(r.image->colorSpace, "DeviceGray");
    EXPECT_TRUE(r.image->filter.empty());
    EXPECT_EQ(r.image->bits, 8);
}

class PngDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(PngDamaged, RecordsTheErrorAndCrashesNothing) {
    const DamagedCase& c = GetParam();
    const Read r = readPng(c.file);
    // Each damaged file records exactly the listed error numbers, in order.
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.image.has_value(), c.gives);
}

// A well-formed file of the default size with the given depth, colour type and interlace; the
// cases then overwrite bytes at fixed offsets: 12 is the first chunk type, 16 the width, 20 the
// height, and 33 bytes are the signature plus IHDR.
std::string header(int depth, int colorType, int interlace = 0) {
    Png p;
    p.depth = depth;
    p.colorType = colorType;
    p.interlace = interlace;
    p.scanlines = p.blankScanlines();
    return p.file();
}

std::string cutChunk() {
    const std::string file = rgb(4, 4).file();
    // IEND takes the last 12 bytes, so cutting 20 also cuts 8 from the end of IDAT: error 9, then
    // 321.
    return file.substr(0, file.size() - 20);  // inside the IDAT chunk
}

std::string greyAlphaShort() {
    Png p;
    p.colorType = 4;
    p.width = 4;
    p.height = 4;
    // Nine bytes are one filter byte and 4 × 2 samples.
    p.scanlines = std::string(9, '\0');  // one row of four
    return p.file();
}

std::string greyAlphaFilter9() {
    Png p;
    p.colorType = 4;
    // Filter byte 9 is outside PNG's 0 to 4, followed by one grey and one alpha byte.
    p.scanlines = bytes({9, 0, 0});
    return p.file();
}

// Sixteen-bit samples, colour type 6, interlacing and four-bit RGB are all refused with 321; bytes
// after IEND are not read.
INSTANTIATE_TEST_SUITE_P(
    Table, PngDamaged,
    testing::Values(DamagedCase{"SixteenBits", header(16, 2), {321}, false},
                    DamagedCase{"Rgba", header(8, 6), {321}, false},
                    DamagedCase{"Interlaced", header(8, 2, 1), {321}, false},
                    DamagedCase{"RgbOfFourBits", header(4, 2), {321}, false},
                    DamagedCase{"SixthByteDamaged", header(8, 2).replace(5, 1, "\x0B"), {321}, false},
                    DamagedCase{"NoIhdrFirst", header(8, 2).replace(12, 4, "IHDX"), {321}, false},
                    DamagedCase{"WidthBeyond31Bits", header(8, 2).replace(16, 4, be32(0x80000001u)), {6}, false},
                    DamagedCase{"ZeroHeight", header(8, 2).replace(20, 4, be32(0)), {321}, false},
                    DamagedCase{"HeaderOnly", header(8, 2).substr(0, 33), {321}, false},
                    DamagedCase{"ChunkRunsPastTheEnd", cutChunk(), {9, 321}, false},
                    DamagedCase{"IndexedWithoutPalette", header(8, 3), {321}, false},
                    DamagedCase{"GreyAlphaRowsMissing", greyAlphaShort(), {321}, false},
                    DamagedCase{"GreyAlphaUnknownFilter", greyAlphaFilter9(), {321}, false},
                    DamagedCase{"TrailingBytesAfterIendIgnored", header(8, 0) + "xyz", {}, true},
                    DamagedCase{"Empty", "", {321}, false}));

// What the header declares against what the picture holds: a picture beyond the pixel cap
// is refused before its chunks are read, and image data must inflate to exactly the rows
// the header declares (a viewer draws the rest as garbage, or stalls on a huge empty area).
Read readPngCapped(const std::string& file, int64_t pixelLimit) {
    // Same as readPng, with the pixel cap passed on.
    return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadPngImage(file, errors, pixelLimit); });
}

// A PNG whose header declares `width` x `height` while its one IDAT holds `scanlines`.
std::string declaring(uint32_t width, uint32_t height, int colorType, const std::string& scanlines, int depth = 8,
                      const std::string& chunks = "") {
    Png p;
    p.width = width;
    p.height = height;
    p.colorType = colorType;
    p.depth = depth;
    p.chunks = chunks;
    p.scanlines = scanlines;
    return p.file();
}

std::string withIdat(const std::string& file, const std::string& data) {
    // Four bytes before the IDAT type is its length field; everything from there is replaced by
    // the given data, stored as it is, and an IEND.
    const size_t idat = file.find("IDAT") - 4;
    return file.substr(0, idat) + pngChunk("IDAT", data) + pngChunk("IEND", "");
}

// errors lists the recorded error numbers in order; gives says whether an image came back.
struct SizeCase {
    const char* name;
    std::string file;
    int64_t pixelLimit;
    std::vector<int> errors;
    bool gives;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class PngDeclaredSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PngDeclaredSize, PicturesMatchTheirHeader) {
    const SizeCase& c = GetParam();
    const Read r = readPngCapped(c.file, c.pixelLimit);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.image.has_value(), c.gives);
}

// Rows of an RGB picture of width 4: a filter byte and 12 samples each.
std::string rgbRows(uint32_t rows) {
    return std::string(13 * rows, '\0');
}

// 4 × 3 = 12 pixels meets a cap of 12 and is read; 4 × 4 = 16 exceeds it, error 7; 8192 × 8193 =
// 67,117,056 pixels is refused under the default cap. Missing, short or extra rows give 321: the
// data must inflate to exactly height × (1 + row bytes). Nine one-bit samples need 2 bytes, five
// two-bit ones 2 bytes and two grey-alpha pixels 4, each plus the filter byte; width 4 grey-alpha
// needs 9, not 5.
INSTANTIATE_TEST_SUITE_P(
    Table, PngDeclaredSize,
    testing::Values(
        SizeCase{"AtTheCap", declaring(4, 3, 2, rgbRows(3)), 12, {}, true},
        SizeCase{"OnePixelRowBeyondTheCap", declaring(4, 4, 2, rgbRows(4)), 12, {7}, false},
        // 100,000 x 100,000 pixels in a few dozen bytes: refused under the default cap.
        SizeCase{"HugeDeclaredSize", declaring(100000, 100000, 0, std::string(2, '\0')), kMaxImagePixels, {7}, false},
        SizeCase{"WidestPositiveWidth", declaring(0x7FFFFFFF, 1, 0, std::string(2, '\0')), kMaxImagePixels, {7}, false},
        SizeCase{"DefaultCapIs64MiPixels", declaring(8192, 8193, 0, std::string(2, '\0')), kMaxImagePixels, {7}, false},
        SizeCase{"RowsMissing", declaring(4, 3, 2, rgbRows(2)), kMaxImagePixels, {321}, false},
        SizeCase{"RowCutShort", declaring(4, 3, 2, rgbRows(3).substr(1)), kMaxImagePixels, {321}, false},
        SizeCase{"RowsBeyondTheHeight", declaring(4, 3, 2, rgbRows(4)), kMaxImagePixels, {321}, false},
        // Rows of 9 one-bit and 5 two-bit samples: two bytes each after the filter byte.
        SizeCase{"OneBitRowsRoundUpToWholeBytes",
                 declaring(9, 2, 0, std::string(2 * 3, '\0'), 1),
                 kMaxImagePixels,
                 {},
                 true},
        SizeCase{"IndexedRowsOfTwoBits",
                 declaring(5, 2, 3, std::string(2 * 3, '\0'), 2, pngChunk("PLTE", "abc")),
                 kMaxImagePixels,
                 {},
                 true},
        SizeCase{"GreyAndAlphaRowsHoldTwoSamplesAPixel",
                 declaring(2, 2, 4, std::string(2 * 5, '\0')),
                 kMaxImagePixels,
                 {},
                 true},
        SizeCase{"GreyAndAlphaRowsOfOneSampleAPixel",
                 declaring(4, 2, 4, std::string(2 * 5, '\0')),
                 kMaxImagePixels,
                 {321},
                 false},
        SizeCase{"ImageDataNotZlib",
                 withIdat(declaring(4, 3, 2, rgbRows(3)), "not deflate data"),
                 kMaxImagePixels,
                 {321},
                 false},
        SizeCase{"ImageDataCutInTheMiddle",
                 withIdat(declaring(4, 3, 2, rgbRows(3)), testsupport::zlibCompress(rgbRows(3), 9).substr(0, 6)),
                 kMaxImagePixels,
                 {321},
                 false}));

}  // namespace
