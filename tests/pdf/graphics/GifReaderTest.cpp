// The GIF reader alone: files built here with a literal-only LZW coder, and files written by
// ImageMagick whose decoded frames are compared with ImageMagick's own decoding.
#include <gtest/gtest.h>

#include "pdf/graphics/GifReader.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/ImageReads.h"

using namespace foliomat;
using namespace imagefiles;

namespace {

// Tests pass the GIF's bytes, with frames counted from 1. readRecordingErrors returns the optional
// image together with the error numbers sent to the sink.
Read readGif(const std::string& file, int frame = 1) {
    return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadGifImage(file, frame, errors); });
}

// LZW data that holds every index as a literal code, with a clear code often enough that
// the code size never grows. Without an end code when `endCode` is false.
std::string literalCodes(const std::vector<int>& indices, int minCodeSize, bool endCode = true) {
    // Worked: minCodeSize 2 gives clear code 4, end code 5 and three-bit codes, and a clear goes
    // out after every two literals.
    const int clear = 1 << minCodeSize;
    const int size = minCodeSize + 1;
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    // Codes are packed from the least significant bit upward, and each completed byte leaves the
    // buffer at once.
    auto put = [&](int code) {
        buffer |= static_cast<uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            out += static_cast<char>(buffer & 255);
            buffer >>= 8;
            bits -= 8;
        }
    };
    put(clear);
    int run = 0;
    for (int v : indices) {
        if (run == clear - 2) {
            put(clear);
            run = 0;
        }
        put(v);
        ++run;
    }
    if (endCode) put(clear + 1);
    // A last partial byte is written padded with zero bits.
    if (bits > 0) out += static_cast<char>(buffer & 255);
    return out;
}

std::string subBlocks(const std::string& data) {
    std::string out;
    // Worked: 600 bytes become blocks of 255, 255 and 90, each led by its length. Empty data gives
    // only the terminating zero.
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string piece = data.substr(at, 255);
        out += static_cast<char>(piece.size()) + piece;
    }
    return out + '\0';
}

std::string table(int entries) {
    std::string t;
    // Each entry's three bytes differ by index, so a palette can be compared byte for byte.
    for (int i = 0; i < entries; ++i) t += bytes({i * 16 % 256, 255 - i, i});
    return t;
}

// One image descriptor with its LZW data.
std::string descriptor(int left, int top, int width, int height, const std::vector<int>& indices, int minCodeSize,
                       int flags = 0, const std::string& local = "") {
    // 0x2C opens the descriptor, and position and size follow as little-endian 16-bit values. In
    // the flags, 0x80 announces a local table sized by the low three bits and 0x40 marks
    // interlacing.
    return "\x2C" + le16(static_cast<uint32_t>(left)) + le16(static_cast<uint32_t>(top)) +
           le16(static_cast<uint32_t>(width)) + le16(static_cast<uint32_t>(height)) + static_cast<char>(flags) + local +
           static_cast<char>(minCodeSize) + subBlocks(literalCodes(indices, minCodeSize));
}

std::string gif(int width, int height, int globalSizeField, const std::string& blocks, int background = 0) {
    // A negative size field leaves out the global table. Otherwise the table holds 2 << field
    // entries: field 0 gives 2, field 2 gives 8, field 7 gives 256. 0x3B ends the file.
    const int flags = globalSizeField < 0 ? 0 : 0x80 | globalSizeField;
    std::string head = "GIF89a" + le16(static_cast<uint32_t>(width)) + le16(static_cast<uint32_t>(height)) +
                       static_cast<char>(flags) + static_cast<char>(background) + '\0';
    if (globalSizeField >= 0) head += table(2 << globalSizeField);
    return head + blocks + "\x3B";
}

std::string graphicControl(int transparent) {
    // Graphic control block: 0x21 0xF9, length 4, flag bit 1 only when a transparent index is
    // given, two delay bytes, the index and a terminator.
    return bytes({0x21, 0xF9, 4, transparent >= 0 ? 1 : 0, 0, 0, transparent >= 0 ? transparent : 0, 0});
}

TEST(GifReader, OneBitFrameIsStoredBottomRowFirst) {
    // Rows from the top: 1 0 1 / 0 1 1.
    const std::vector<int> px{1, 0, 1, 0, 1, 1};
    const Read r = readGif(gif(3, 2, 0, descriptor(0, 0, 3, 2, px, 2)));
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.image->bits, 1);
    // Worked: the bottom row 0 1 1 packs as 0110 0000 = 0x60, and the top row 1 0 1 as 1010 0000 =
    // 0xA0.
    EXPECT_EQ(r.image->samples, bytes({0x60, 0xA0}));
    EXPECT_EQ(r.image->palette, table(2));
    EXPECT_EQ(r.image->width, 3);
    EXPECT_EQ(r.image->height, 2);
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::Gif);
    EXPECT_EQ(r.image->recordKind, ImageRecordKind::Gif);
    EXPECT_TRUE(r.image->mask.empty());
}

TEST(GifReader, InterlacedRowsLandWhereTheyBelong) {
    // Ten rows of one pixel: row r holds index r. Stored in the four interlace passes.
    std::vector<int> stored;
    // Pass order: rows 0 and 8, then 4, then 2 and 6, then the odd rows 1 to 9.
    for (int r : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) stored.push_back(r);
    const Read r = readGif(gif(1, 10, 3, descriptor(0, 0, 1, 10, stored, 4, 0x40)));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->bits, 4);
    std::string expected;
    // A sixteen-entry table gives 4 bits, so each one-pixel row is a byte with its index in the
    // high nibble, bottom row first.
    for (int row = 9; row >= 0; --row) expected += static_cast<char>(row << 4);
    EXPECT_EQ(r.image->samples, expected);
}

TEST(GifReader, EightEntryTableWidensToSixteen) {
    // Eight entries are widened to 4 bits by padding the palette with eight zero entries, 24
    // bytes. The indices 7 and 3 pack as 0x73.
    const Read r = readGif(gif(2, 1, 2, descriptor(0, 0, 2, 1, {7, 3}, 3)));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->bits, 4);
    EXPECT_EQ(r.image->palette, table(8) + std::string(24, '\0'));
    EXPECT_EQ(r.image->samples, bytes({0x73}));
}

TEST(GifReader, TransparentIndexOfTheFrameBecomesTheMask) {
    // Background index 0 is a colour like any other; index 5 is the transparent one.
    const std::string file = gif(2, 1, 2, graphicControl(5) + descriptor(0, 0, 2, 1, {0, 5}, 3), 0);
    // The mask text repeats the frame's transparent index. Without the flag there is no mask, even
    // though index 5 is used.
    EXPECT_EQ(readGif(file).image->mask, "5 5 ");
    EXPECT_TRUE(readGif(gif(2, 1, 2, graphicControl(-1) + descriptor(0, 0, 2, 1, {0, 5}, 3))).image->mask.empty());
}

TEST(GifReader, ChosenFrameWithItsOwnTableAndPlace) {
    // The comment and NETSCAPE2.0 blocks between frames are skipped. The second descriptor, flags
    // 0x81, brings a four-entry local table and sits at 1,1.
    const std::string blocks = graphicControl(1) + descriptor(0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, 2) + "\x21\xFE" +
                               subBlocks("a comment") + "\x21\xFF" + subBlocks("NETSCAPE2.0") +
                               descriptor(1, 1, 2, 1, {2, 3}, 2, 0x81, table(4));
    const std::string file = gif(4, 2, 0, blocks);
    const Read first = readGif(file, 1);
    ASSERT_TRUE(first.image);
    // Frame 1 uses the two-entry global table, so 1 bit: four 1s give 0xF0 per row. The graphic
    // control before it gives mask "1 1 ".
    EXPECT_EQ(first.image->samples, bytes({0xF0, 0xF0}));
    EXPECT_EQ(first.image->mask, "1 1 ");
    const Read second = readGif(file, 2);
    ASSERT_TRUE(second.image);
    EXPECT_EQ(second.image->frame, 2);
    EXPECT_EQ(second.image->bits, 2);
    EXPECT_EQ(second.image->palette, table(4));
    // The frame's two pixels at columns 1 and 2 of the lower row, stored first.
    EXPECT_EQ(second.image->samples, bytes({0x2C, 0x00}));
    EXPECT_TRUE(second.image->mask.empty());
}

TEST(GifReader, LastCodeEndingInTheLastByteIsDecoded) {
    // Eight-bit codes: the last pixel's code fills the last byte, and no end code follows.
    std::string file = gif(3, 1, 7,
                           "\x2C" + le16(0) + le16(0) + le16(3) + le16(1) + '\0' + '\x07' +
                               subBlocks(literalCodes({9, 100, 77}, 7, false)));
    const Read r = readGif(file);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->samples, bytes({9, 100, 77}));
}

struct FrameDamagedCase {
    const char* name;
    std::string file;
    int frame;
    std::vector<int> errors;
    bool gives;
};

void PrintTo(const FrameDamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class GifDamaged : public testing::TestWithParam<FrameDamagedCase> {};

TEST_P(GifDamaged, RecordsTheErrorAndCrashesNothing) {
    const FrameDamagedCase& c = GetParam();
    const Read r = readGif(c.file, c.frame);
    // Each case names the exact error numbers recorded, and whether an image still comes back
    // despite them.
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.image.has_value(), c.gives);
}

// The 3×2 one-bit frame of the first test, which the cases below cut or alter.
const std::string kGood = gif(3, 2, 0, descriptor(0, 0, 3, 2, {1, 0, 1, 0, 1, 1}, 2));

// Worked: dropping the last byte removes only the 0x3B trailer, which records 9 but still gives
// the image. Dropping four bytes cuts into the LZW data and gives none. TooManyPixels asks for
// 30000 × 30000 = 9e8 pixels. A frame placed outside the screen gives an image with no error.
INSTANTIATE_TEST_SUITE_P(
    Table, GifDamaged,
    testing::Values(
        FrameDamagedCase{"WrongSignature", "GIF88a" + kGood.substr(6), 1, {321}, false},
        FrameDamagedCase{"FrameZero", kGood, 0, {9}, false},
        FrameDamagedCase{"FrameBeyondTheLast", kGood, 2, {9}, false},
        FrameDamagedCase{"NoColourTable", gif(3, 2, -1, descriptor(0, 0, 3, 2, {1}, 2)), 1, {321}, false},
        FrameDamagedCase{"NoTrailer", kGood.substr(0, kGood.size() - 1), 1, {9}, true},
        FrameDamagedCase{"CutInsideTheData", kGood.substr(0, kGood.size() - 4), 1, {9, 9}, false},
        FrameDamagedCase{"ExtensionRunsPastTheEnd", gif(1, 1, 0, "\x21\xFE\x40xyz").substr(0, 40), 1, {9, 9}, false},
        FrameDamagedCase{"ScreenTooWide", gif(40000, 1, 0, ""), 1, {6}, false},
        FrameDamagedCase{"EmptyScreen", gif(0, 1, 0, ""), 1, {321}, false},
        FrameDamagedCase{"TooManyPixels", gif(30000, 30000, 0, ""), 1, {7}, false},
        FrameDamagedCase{"IndexBeyondTheTable", gif(2, 1, 0, descriptor(0, 0, 2, 1, {3, 1}, 2)), 1, {6}, true},
        FrameDamagedCase{"CodeSizeTwelve", gif(2, 1, 0, descriptor(0, 0, 2, 1, {}, 12)), 1, {321}, false},
        FrameDamagedCase{"FrameOutsideTheScreen", gif(2, 2, 0, descriptor(5, 5, 2, 2, {1, 1, 1, 1}, 2)), 1, {}, true},
        FrameDamagedCase{"TruncatedHeader", std::string("GIF89a\x01", 7), 1, {321}, false}));

// ImageMagick's files, decoded here and by ImageMagick: the same pixels.
struct MagickCase {
    const char* name;
    std::vector<std::string> arguments;
    int frame;
};

void PrintTo(const MagickCase& c, std::ostream* os) {
    *os << c.name;
}

class GifFromMagick : public testing::TestWithParam<MagickCase> {};

TEST_P(GifFromMagick, DecodesAsImageMagickDoes) {
    const MagickCase& c = GetParam();
    testsupport::TempDir dir;
    // ImageMagick's convert builds the GIF from the case's arguments, then writes frame c.frame -
    // 1 (its own count starts at 0) as raw 8-bit RGB.
    std::vector<std::string> argv{"convert"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back((dir / "in.gif").string());
    ASSERT_EQ(testsupport::run(argv), 0);
    ASSERT_EQ(testsupport::run({"convert", (dir / "in.gif").string() + "[" + std::to_string(c.frame - 1) + "]",
                                "-depth", "8", (dir / "frame.rgb").string()}),
              0);
    const std::string expected = testsupport::readFile(dir / "frame.rgb");
    const Read r = readGif(testsupport::readFile(dir / "in.gif"), c.frame);
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    const auto w = static_cast<size_t>(r.image->width), h = static_cast<size_t>(r.image->height);
    ASSERT_EQ(expected.size(), w * h * 3);
    const auto bits = static_cast<size_t>(r.image->bits);
    // Rows are padded to whole bytes. For example, w = 37 at 1 bit needs 5 bytes per row.
    const size_t rowBytes = (w * bits + 7) / 8;
    ASSERT_GE(r.image->samples.size(), rowBytes * h);
    size_t wrong = 0;
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            // Row y from the top lies at h-1-y because the reader stores the bottom row first. For
            // bits 4 and x = 3 the byte is 1 and the shift 8 - 4 - 4 = 0, so the low nibble.
            const auto byte = static_cast<uint8_t>(r.image->samples[(h - 1 - y) * rowBytes + x * bits / 8]);
            const size_t index = (byte >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
            // The palette's three bytes at the decoded index must equal ImageMagick's RGB triple
            // for that pixel.
            if (r.image->palette.substr(index * 3, 3) != expected.substr((y * w + x) * 3, 3)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// Frame numbers count from 1. SecondFrame puts an eight-colour gradient after a red image.
INSTANTIATE_TEST_SUITE_P(
    Files, GifFromMagick,
    testing::Values(
        // Noise in 256 colours fills the code table several times over.
        MagickCase{
            "Noise256", {"-size", "160x120", "plasma:fractal", "-seed", "7", "+noise", "Random", "-colors", "256"}, 1},
        MagickCase{"Gradient16", {"-size", "90x33", "gradient:red-blue", "-colors", "16"}, 1},
        MagickCase{"TwoColours", {"-size", "37x21", "pattern:checkerboard", "-colors", "2"}, 1},
        MagickCase{"Interlaced", {"-size", "50x41", "gradient:yellow-navy", "-colors", "64", "-interlace", "GIF"}, 1},
        MagickCase{"SecondFrame",
                   {"-size", "20x10", "xc:red", "(", "-size", "20x10", "gradient:white-black", "-colors", "8", ")"},
                   2}));

}  // namespace
