// The bitmap reader alone: headers, colour tables, every bit depth, both run-length codings
// and damaged files, each built byte by byte.
#include <gtest/gtest.h>

#include "pdf/graphics/BmpReader.h"
#include "tests/pdf/graphics/ImageFiles.h"

using namespace foliomat;
using namespace imagefiles;

namespace {

// Holds the reader's result with the number of each error it reported, in order.
struct Read {
    std::optional<RasterImage> image;
    std::vector<int> errors;
};

// Passes a callback that records each error number instead of stopping, so a test checks both the
// image and the errors. limit is the pixel count handed to the reader.
Read readBmp(const std::string& file, std::optional<ColorKey> mask = std::nullopt, int64_t limit = kMaxImagePixels) {
    Read r;
    r.image = ReadBmpImage(
        file, mask, [&](const platform::RuntimeError& e) { r.errors.push_back(e.number()); }, limit);
    return r;
}

TEST(BmpReader, TwentyFourBitRowsBecomeRgbBottomRowFirst) {
    Bmp bmp;
    bmp.width = 2;
    bmp.height = 2;
    // Stored bottom row first: blue, green | red, white.
    bmp.pixels = padRows({bytes({255, 0, 0, 0, 255, 0}), bytes({0, 0, 255, 255, 255, 255})});
    const Read r = readBmp(bmp.file());
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    // Samples keep the stored row order, bottom row first, and each B,G,R pixel becomes R,G,B:
    // stored blue 255,0,0 comes out 0,0,255.
    EXPECT_EQ(r.image->samples, bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));
    EXPECT_EQ(r.image->bits, 24);
    EXPECT_EQ(r.image->width, 2);
    EXPECT_EQ(r.image->height, 2);
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::Bitmap);
    EXPECT_EQ(r.image->recordKind, ImageRecordKind::Bitmap);
    EXPECT_EQ(r.image->frame, 1);
    EXPECT_TRUE(r.image->palette.empty());
    EXPECT_TRUE(r.image->mask.empty());
}

TEST(BmpReader, OneBitRowsKeepTheirPackedIndicesWithoutPadding) {
    Bmp bmp;
    bmp.width = 10;
    bmp.height = 2;
    bmp.bits = 1;
    bmp.colorTable = bmpEntry(0, 0, 0) + bmpEntry(255, 200, 100);
    bmp.pixels = padRows({bytes({0xAA, 0xC0}), bytes({0x55, 0x40})});
    const Read r = readBmp(bmp.file());
    ASSERT_TRUE(r.image);
    // The packed index bytes of each row are copied as they are and the padding to four bytes is
    // dropped, so two rows give four bytes.
    EXPECT_EQ(r.image->samples, bytes({0xAA, 0xC0, 0x55, 0x40}));
    EXPECT_EQ(r.image->bits, 1);
    // The palette keeps three bytes per table entry, without the fourth byte each BMP entry
    // carries.
    EXPECT_EQ(r.image->palette, bytes({0, 0, 0, 255, 200, 100}));
}

TEST(BmpReader, SixteenAndThirtyTwoBitPixelsBecomeRgb) {
    Bmp sixteen;
    sixteen.width = 3;
    sixteen.bits = 16;
    // 0x7FFF and 0xFFFF are white at 248; 0x7C00 red, 0x03E0 green.
    sixteen.pixels = padRows({le16(0x7FFF) + le16(0xFFFF) + le16(0x7C00)});
    Read r = readBmp(sixteen.file());
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->samples, bytes({248, 248, 248, 248, 248, 248, 248, 0, 0}));
    EXPECT_EQ(r.image->bits, 24);

    Bmp wide;
    wide.width = 2;
    wide.bits = 32;
    wide.pixels = bytes({30, 20, 10, 99, 3, 2, 1, 0});
    r = readBmp(wide.file());
    ASSERT_TRUE(r.image);
    // The fourth byte of each pixel (99 here) is dropped and gives no mask.
    EXPECT_EQ(r.image->samples, bytes({10, 20, 30, 1, 2, 3}));
    EXPECT_TRUE(r.image->mask.empty());
}

TEST(BmpReader, ColourTableFollowsTheInformationHeaderOfAnySize) {
    // The colour table is read right after the information header, whatever size that header
    // declares.
    for (uint32_t headerSize : {40u, 108u, 124u}) {
        Bmp bmp;
        bmp.headerSize = headerSize;
        bmp.bits = 4;
        bmp.width = 2;
        bmp.colorTable = bmpEntry(1, 2, 3) + bmpEntry(4, 5, 6) + bmpEntry(7, 8, 9);  // fewer than 16 entries
        bmp.pixels = padRows({bytes({0x12})});
        const Read r = readBmp(bmp.file());
        ASSERT_TRUE(r.image) << headerSize;
        // A 4-bit picture gets 16 palette entries, 48 bytes. Entries the file does not hold are
        // zero.
        EXPECT_EQ(r.image->palette.size(), 48u);
        EXPECT_EQ(r.image->palette.substr(0, 12), bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})) << headerSize;
        EXPECT_EQ(r.image->samples, bytes({0x12}));
    }
}

TEST(BmpReader, RowsStoredTopFirstAreTurnedBottomFirst) {
    Bmp bmp;
    bmp.width = 1;
    bmp.height = -2;
    bmp.pixels = padRows({bytes({1, 2, 3}), bytes({4, 5, 6})});  // top row first
    const Read r = readBmp(bmp.file());
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->height, 2);
    // A negative height means top row first. The reader reports height 2 and reverses the rows:
    // 4,5,6 (B,G,R) comes first as 6,5,4.
    EXPECT_EQ(r.image->samples, bytes({6, 5, 4, 3, 2, 1}));
}

TEST(BmpReader, MaskColourPicksTheLastMatchingEntryOrTheDirectColour) {
    Bmp bmp;
    bmp.bits = 8;
    for (int i = 0; i < 256; ++i) bmp.colorTable += (i == 5 || i == 9) ? bmpEntry(255, 0, 0) : bmpEntry(i, i, 0);
    bmp.pixels = padRows({bytes({5})});
    // For an indexed picture the mask is the matching index written twice. Entries 5 and 9 are
    // both red, and the last one, 9, is used. With no match the mask is empty.
    EXPECT_EQ(readBmp(bmp.file(), ColorKey{255, 0, 0}).image->mask, "9 9 ");
    EXPECT_EQ(readBmp(bmp.file(), ColorKey{1, 2, 3}).image->mask, "");

    Bmp direct;
    direct.pixels = padRows({bytes({1, 2, 3})});
    // For direct colour the mask gives each channel's low and high value.
    EXPECT_EQ(readBmp(direct.file(), ColorKey{255, 255, 255}).image->mask, "255 255 255 255 255 255 ");
}

TEST(BmpReader, EntriesTheFileDoesNotHoldAreNeverMasked) {
    Bmp bmp;
    bmp.bits = 8;
    bmp.colorTable = bmpEntry(0, 0, 0) + bmpEntry(9, 9, 9);  // two of 256 entries, the rest black
    bmp.pixels = padRows({bytes({1})});
    // Only the two entries in the file are searched: entry 0 matches, and the implied black
    // entries do not.
    EXPECT_EQ(readBmp(bmp.file(), ColorKey{0, 0, 0}).image->mask, "0 0 ");
}

struct RleCase {
    const char* name;
    int bits;
    int32_t width;
    int32_t height;
    std::string data;
    // The expected decoded rows, each padded as stored.
    std::string pixels;  // rows as stored, padded
};

// Lets gtest name a failing case instead of printing its bytes.
void PrintTo(const RleCase& c, std::ostream* os) {
    *os << c.name;
}

class BmpRunLength : public testing::TestWithParam<RleCase> {};

TEST_P(BmpRunLength, DecodesToTheStoredRows) {
    const RleCase& c = GetParam();
    // The stride is the stored row size rounded up to four bytes: width 5 at 8 bits gives 8, and
    // width 3 at 4 bits needs 2 bytes and gives 4.
    const std::string out =
        c.bits == 8 ? DecodeBmpRle8(c.data, 0, (static_cast<size_t>(c.width) + 3) & ~size_t{3}, c.height)
                    : DecodeBmpRle4(c.data, 0, ((static_cast<size_t>(c.width) + 1) / 2 + 3) & ~size_t{3}, c.height);
    EXPECT_EQ(out, c.pixels);
}

// In RLE8, n,v is n copies of v. 0,0 ends a line, 0,1 ends the picture, 0,2,dx,dy moves dx right
// and dy rows on, and 0,n with n of 3 or more copies n bytes padded to an even count. Runs are cut
// at the row end, data that ends early leaves zeros, and an RLE4 run alternates the two nibbles of
// its byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRunLength,
    testing::Values(RleCase{"Rle8RunThenEndOfLine", 8, 5, 2, bytes({3, 7, 0, 0, 0, 1}),
                            bytes({7, 7, 7, 0, 0, 0, 0, 0}) + std::string(8, '\0')},
                    RleCase{"Rle8AbsoluteRunsSkipTheirPadByte", 8, 4, 2,
                            bytes({0, 3, 1, 2, 3, 0, 1, 9, 0, 0, 2, 8, 0, 1}), bytes({1, 2, 3, 9, 8, 8, 0, 0})},
                    RleCase{"Rle8DeltaMovesRightAndUp", 8, 4, 3, bytes({1, 5, 0, 2, 1, 1, 1, 6, 0, 1}),
                            bytes({5, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0})},
                    RleCase{"Rle8RunsAreClampedToThePicture", 8, 4, 1, bytes({255, 1, 0, 2, 200, 200, 9, 9}),
                            bytes({1, 1, 1, 1})},
                    RleCase{"Rle8DataThatEndsEarly", 8, 4, 1, bytes({2, 4, 0, 5, 1}), bytes({4, 4, 1, 0})},
                    RleCase{"Rle4RunAlternatesHalves", 4, 3, 1, bytes({3, 0x12, 0, 0}), bytes({0x12, 0x10, 0, 0})},
                    RleCase{"Rle4AbsoluteRunPaddedToWholeWords", 4, 8, 2,
                            bytes({0, 3, 0x12, 0x30, 2, 0x45, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0, 1, 0xFF, 0, 1}),
                            bytes({0x12, 0x34, 0x50, 0, 0xAB, 0xCD, 0xEF, 0})},
                    RleCase{"Rle4DeltaMovesRightAndUp", 4, 8, 2, bytes({0, 2, 3, 1, 1, 0x70, 0, 1}),
                            bytes({0, 0, 0, 0, 0, 0x07, 0, 0})}));

TEST(BmpReader, RunLengthFilesDecodeThroughTheReader) {
    Bmp bmp;
    bmp.bits = 8;
    bmp.compression = 1;
    bmp.width = 5;
    bmp.height = 2;
    bmp.colorTable = bmpEntry(0, 0, 0) + bmpEntry(1, 1, 1);
    bmp.pixels = bytes({3, 1, 0, 0, 5, 1, 0, 1});
    Read r = readBmp(bmp.file());
    ASSERT_TRUE(r.image);
    // Compression 1 is RLE8. The run 3,1 then end of line gives 1,1,1,0,0, then 5,1 gives five
    // ones, with the row padding removed.
    EXPECT_EQ(r.image->samples, bytes({1, 1, 1, 0, 0, 1, 1, 1, 1, 1}));

    Bmp four;
    four.bits = 4;
    four.compression = 2;
    four.width = 3;
    four.colorTable = bmpEntry(0, 0, 0);
    four.pixels = bytes({3, 0x12, 0, 1});
    r = readBmp(four.file());
    ASSERT_TRUE(r.image);
    // Compression 2 is RLE4. Three pixels pack into the bytes 0x12 and 0x10.
    EXPECT_EQ(r.image->samples, bytes({0x12, 0x10}));
}

struct DamagedCase {
    const char* name;
    std::string file;
    std::vector<int> errors;
    // errors lists the numbers reported, in order.
    bool gives;  // an image still comes out
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

Bmp withBits(int bits, uint32_t compression = 0) {
    Bmp b;
    b.bits = bits;
    b.compression = compression;
    // Four zero bytes of pixel data, enough for the one-pixel default picture.
    b.pixels = std::string(4, '\0');
    return b;
}

Bmp withSize(int32_t width, int32_t height) {
    Bmp b;
    b.width = width;
    b.height = height;
    b.pixels = std::string(4, '\0');
    return b;
}

class BmpDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(BmpDamaged, RecordsTheErrorAndCrashesNothing) {
    const DamagedCase& c = GetParam();
    const Read r = readBmp(c.file);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.image.has_value(), c.gives);
}

std::string shortPixels() {
    Bmp b;
    b.width = 4;
    b.height = 4;
    // A 4x4 24-bit picture needs four rows of 12 bytes, 48 in all, and only 20 are present.
    b.pixels = std::string(20, '\x7F');  // 16 bytes of 48 and a few more
    return b.file();
}

std::string headerSize(uint32_t size) {
    Bmp b = withBits(24);
    b.headerSize = size;
    b.pixels = std::string(16, '\0');  // long enough for the 40-byte fields to be read
    return b.file();
}

// Only the case whose pixels end early still yields an image. Every other case reports a single
// error and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, BmpDamaged,
    testing::Values(DamagedCase{"WrongSignature", "XM" + withBits(24).file().substr(2), {53}, false},
                    DamagedCase{"OneByte", "B", {53}, false},
                    DamagedCase{"HeaderCutShort", withBits(24).file().substr(0, 30), {9}, false},
                    DamagedCase{
                        "PixelOffsetOverflows", withBits(24).file().replace(10, 4, le32(0x80000000u)), {6}, false},
                    DamagedCase{"BitCountTwo", withBits(2).file(), {321}, false},
                    DamagedCase{"BitFields", withBits(32, 3).file(), {321}, false},
                    DamagedCase{"RunLength8With4Bits", withBits(4, 1).file(), {321}, false},
                    DamagedCase{"CoreHeader", headerSize(12), {321}, false},
                    DamagedCase{"ZeroWidth", withSize(0, 1).file(), {321}, false},
                    DamagedCase{"ZeroHeight", withSize(1, 0).file(), {321}, false},
                    DamagedCase{"TooManyPixels", withSize(100000, 100000).file(), {7}, false},
                    DamagedCase{"PixelsEndEarly", shortPixels(), {9}, true}));

TEST(BmpReader, PixelsMissingAtTheEndStayZero) {
    const Read r = readBmp(shortPixels());
    ASSERT_TRUE(r.image);
    ASSERT_EQ(r.image->samples.size(), 48u);
    // The first full row is checked and so is everything from the third row on. The second row is
    // partly read and partly zero.
    EXPECT_EQ(r.image->samples.substr(0, 12), std::string(12, '\x7F'));
    EXPECT_EQ(r.image->samples.substr(24), std::string(24, '\0'));
}

TEST(BmpReader, PixelLimitIsCheckedBeforeAnythingIsAllocated) {
    // 64 x 64 is 4096 pixels, so a limit of 4095 reports error 7 while 4096 is accepted: the limit
    // includes its own value.
    EXPECT_EQ(readBmp(withSize(64, 64).file(), std::nullopt, 4095).errors, std::vector<int>{7});
    EXPECT_TRUE(readBmp(withSize(64, 64).file(), std::nullopt, 4096).image);
}

}  // namespace
