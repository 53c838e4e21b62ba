// The JPEG reader alone: the walk over the segments before the first scan.
#include <gtest/gtest.h>

#include "pdf/graphics/JpegReader.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/ImageReads.h"

using namespace foliomat;
using namespace imagefiles;

namespace {

// A marker segment: FF, the code, the 2-byte length (which counts itself) and the body.
std::string segment(int code, const std::string& body) {
    const auto length = static_cast<int>(body.size() + 2);
    return bytes({0xFF, code, length >> 8, length & 255}) + body;
}

// Quantization table `id`: 64 values of 8 bits.
std::string quantization(int id) {
    return segment(0xDB, bytes({id}) + std::string(64, '\1'));
}

// A Huffman table of class and id `classAndId` with `counts` codes of lengths 1, 2, ...
// and as many symbols.
std::string huffman(int classAndId, std::vector<int> counts) {
    counts.resize(16);
    std::string body = bytes({classAndId});
    int symbols = 0;
    for (int c : counts) {
        body += static_cast<char>(c);
        symbols += c;
    }
    for (int i = 0; i < symbols; ++i) body += static_cast<char>(i);
    return segment(0xC4, body);
}

// A frame whose components (identifiers 1, 2, ...) name quantization table `table`.
std::string frame(int code, int width, int height, int components, int table = 0) {
    std::string body = bytes({8, height >> 8, height & 255, width >> 8, width & 255, components});
    for (int i = 0; i < components; ++i) body += bytes({i + 1, 0x11, table});
    return segment(code, body);
}

// A scan header of the components given, each with DC and AC tables `tables`.
std::string scan(std::vector<int> components = {1}, int tables = 0x00) {
    std::string body = bytes({static_cast<int>(components.size())});
    for (int c : components) body += bytes({c, tables});
    return segment(0xDA, body + bytes({0, 63, 0}));
}

// Start of image, an APP0 segment, then `rest`, a scan header, a scan's worth of filler and
// the end.
std::string jpeg(const std::string& rest) {
    return bytes({0xFF, 0xD8}) + segment(0xE0, "JFIF" + std::string(10, '\0')) + rest + scan() +
           std::string(30, '\x55') + bytes({0xFF, 0xD9});
}

Read readJpeg(const std::string& file) {
    return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadJpegImage(file, errors); });
}

struct FrameCase {
    const char* name;
    std::string file;
    int width, height;
    const char* colorSpace;
    int bits;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class JpegFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(JpegFrames, GiveSizeAndColourSpaceAndPassTheFileThrough) {
    const FrameCase& c = GetParam();
    const Read r = readJpeg(c.file);
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.image->width, c.width);
    EXPECT_EQ(r.image->height, c.height);
    EXPECT_EQ(r.image->colorSpace, c.colorSpace);
    EXPECT_EQ(r.image->bits, c.bits);
    EXPECT_EQ(r.image->samples, c.file);
    EXPECT_EQ(r.image->filter, "/DCTDecode ");
    EXPECT_EQ(r.image->writerKind, ImageWriterKind::GivenSpace);
    EXPECT_EQ(r.image->recordKind, ImageRecordKind::TopFirst);
}

// A quantization table and a Huffman table of two codes of length 2 and one of length 3.
const std::string kTables = quantization(0) + huffman(0x00, {0, 2, 1});

INSTANTIATE_TEST_SUITE_P(
    Table, JpegFrames,
    testing::Values(
        FrameCase{"Baseline", jpeg(kTables + frame(0xC0, 640, 480, 3)), 640, 480, "DeviceRGB", 24},
        FrameCase{"Progressive", jpeg(kTables + frame(0xC2, 17, 5, 1)), 17, 5, "DeviceGray", 8},
        FrameCase{"Arithmetic", jpeg(quantization(0) + frame(0xC9, 300, 2, 4)), 300, 2, "DeviceCMYK", 32},
        // Lossless coding uses no quantization table.
        FrameCase{"LosslessWithoutQuantization", jpeg(huffman(0x00, {0, 3}) + frame(0xC3, 4, 4, 3)), 4, 4, "DeviceRGB",
                  24},
        FrameCase{"OtherSegmentsSkipped",
                  jpeg(kTables + segment(0xCC, "ab") + segment(0xC8, "cd") + segment(0xDD, bytes({0, 4})) +
                       segment(0xFE, "commento") + frame(0xC1, 2, 3, 3)),
                  2, 3, "DeviceRGB", 24},
        // Tables may follow the frame, and several may share one segment.
        FrameCase{"TablesAfterTheFrame",
                  jpeg(frame(0xC0, 5, 6, 3, 1) +
                       segment(0xDB, bytes({0x00}) + std::string(64, '\1') + bytes({0x11}) + std::string(128, '\1')) +
                       segment(0xC4, bytes({0x00, 1}) + std::string(15, '\0') + bytes({5, 0x10, 0, 2}) +
                                         std::string(14, '\0') + bytes({7, 8}))),
                  5, 6, "DeviceRGB", 24},
        // One code of each length from 1 to 16: the last is one short of all ones.
        FrameCase{"FullCodeSpace",
                  jpeg(quantization(0) + huffman(0x11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                       frame(0xC0, 9, 9, 1)),
                  9, 9, "DeviceGray", 8},
        FrameCase{"FillBytesBeforeAMarker", jpeg(kTables + bytes({0xFF, 0xFF, 0xFF}) + frame(0xC0, 9, 9, 1)), 9, 9,
                  "DeviceGray", 8},
        FrameCase{"RestartMarkersStandAlone", jpeg(bytes({0xFF, 0xD0, 0xFF, 0x01}) + kTables + frame(0xC0, 9, 9, 1)), 9,
                  9, "DeviceGray", 8},
        FrameCase{"BytesBeforeTheStart", "junk" + jpeg(kTables + frame(0xC0, 1, 1, 3)), 1, 1, "DeviceRGB", 24}));

class JpegRefused : public testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(JpegRefused, RecordsInvalidFormat) {
    const Read r = readJpeg(GetParam().second);
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.errors, std::vector<int>{321});
}

const std::string kSoi = bytes({0xFF, 0xD8});
const std::string kGood = kTables + frame(0xC0, 8, 8, 3);

INSTANTIATE_TEST_SUITE_P(
    Table, JpegRefused,
    testing::Values(
        std::pair{"NoStartOfImage", std::string(100, '\xFF')}, std::pair{"NoStartOfFrame", jpeg(kTables)},
        std::pair{"TwoComponents", jpeg(kTables + frame(0xC0, 8, 8, 2))},
        std::pair{"ZeroHeight", jpeg(kTables + frame(0xC0, 8, 0, 3))},
        std::pair{"FrameAtTheVeryEnd",
                  kSoi + segment(0xE0, "x") + kTables + bytes({0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1, 3, 1})},
        std::pair{"SegmentLengthRunsPastTheEnd", jpeg(segment(0xE1, "") + bytes({0xFF, 0xE2, 0xFF, 0xF0}))},
        std::pair{"SegmentLengthBelowTwo", jpeg(bytes({0xFF, 0xE1, 0, 1}) + kGood)},
        std::pair{"Tiny", std::string("\xFF\xD8\xFF", 3)},
        // Nothing but fill bytes and markers may stand between segments.
        std::pair{"BytesBetweenSegments", jpeg(kTables + "xy" + frame(0xC0, 8, 8, 3))},
        std::pair{"EndOfImageBeforeTheScan", kSoi + kGood + bytes({0xFF, 0xD9}) + scan() + std::string(30, 'x')},
        std::pair{"SecondStartOfImage", jpeg(kTables + kSoi + frame(0xC0, 8, 8, 3))},
        std::pair{"FileEndsBeforeTheScan", kSoi + kGood},
        std::pair{"ScanCutShort", (kSoi + kGood + scan()).substr(0, kSoi.size() + kGood.size() + 8)},
        // Huffman tables whose code lengths no decoder builds, or that do not fill their
        // segment exactly.
        std::pair{"ThreeCodesOfLengthOne", jpeg(quantization(0) + huffman(0x00, {3}) + frame(0xC0, 8, 8, 3))},
        std::pair{"TwoCodesOfLengthOne", jpeg(quantization(0) + huffman(0x00, {2}) + frame(0xC0, 8, 8, 3))},
        std::pair{"AllOnesCodeOfLengthSixteen",
                  jpeg(quantization(0) + huffman(0x00, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}) +
                       frame(0xC0, 8, 8, 3))},
        std::pair{"HuffmanSymbolsMissing",
                  jpeg(quantization(0) + segment(0xC4, bytes({0x00, 0, 2}) + std::string(14, '\0') + bytes({1})) +
                       frame(0xC0, 8, 8, 3))},
        std::pair{"HuffmanBytesToSpare",
                  jpeg(quantization(0) + segment(0xC4, bytes({0x00, 0, 1}) + std::string(14, '\0') + bytes({1, 2})) +
                       frame(0xC0, 8, 8, 3))},
        std::pair{"HuffmanClassOutOfRange", jpeg(quantization(0) + huffman(0x20, {0, 1}) + frame(0xC0, 8, 8, 3))},
        std::pair{"HuffmanIdOutOfRange", jpeg(quantization(0) + huffman(0x04, {0, 1}) + frame(0xC0, 8, 8, 3))},
        std::pair{"EmptyHuffmanSegment", jpeg(quantization(0) + segment(0xC4, "") + frame(0xC0, 8, 8, 3))},
        // Quantization segments of another size than their tables, or ids out of range.
        std::pair{"QuantizationTableCutShort",
                  jpeg(segment(0xDB, bytes({0x00}) + std::string(40, '\1')) + frame(0xC0, 8, 8, 3))},
        std::pair{"SixteenBitTableOfEightBitSize",
                  jpeg(segment(0xDB, bytes({0x10}) + std::string(64, '\1')) + frame(0xC0, 8, 8, 3))},
        std::pair{"QuantizationPrecisionOutOfRange",
                  jpeg(segment(0xDB, bytes({0x20}) + std::string(64, '\1')) + frame(0xC0, 8, 8, 3))},
        std::pair{"QuantizationIdOutOfRange",
                  jpeg(segment(0xDB, bytes({0x04}) + std::string(64, '\1')) + frame(0xC0, 8, 8, 3))},
        // The second table's segment ends after 30 of its 64 values; the other 34 stand
        // between it and the frame.
        std::pair{"SecondQuantizationTableCutOff",
                  jpeg(quantization(0) + segment(0xDB, bytes({1}) + std::string(30, '\1')) + std::string(34, '\1') +
                       frame(0xC2, 8, 8, 3) + huffman(0x00, {0, 2, 1}))},
        std::pair{"FrameNamesAnUndefinedTable", jpeg(quantization(0) + frame(0xC0, 8, 8, 3, 1))},
        std::pair{"FrameTableIdOutOfRange", jpeg(quantization(0) + frame(0xC0, 8, 8, 3, 4))},
        std::pair{"FrameSizeDisagreesWithItsComponents",
                  jpeg(quantization(0) + segment(0xC0, bytes({8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0})))},
        std::pair{"SecondFrame", jpeg(kGood + frame(0xC0, 8, 8, 3))},
        // Scan headers: components of the frame, entropy table ids 0..3, the right size.
        std::pair{"ScanBeforeTheFrame", jpeg(kTables + scan() + frame(0xC0, 8, 8, 3))},
        std::pair{"ScanOfAComponentNotInTheFrame", kSoi + kGood + scan({9}) + std::string(30, 'x')},
        std::pair{"ScanTableIdOutOfRange", kSoi + kGood + scan({1}, 0x40) + std::string(30, 'x')},
        std::pair{"ScanOfFiveComponents", kSoi + kGood + scan({1, 2, 3, 1, 2}) + std::string(30, 'x')},
        std::pair{"ScanSizeDisagreesWithItsComponents",
                  kSoi + kGood + segment(0xDA, bytes({2, 1, 0, 0, 63, 0})) + std::string(30, 'x')},
        // One component and two bytes more than one component's header holds.
        std::pair{"ScanHeaderLongerThanItsCountSays",
                  kSoi + kGood + segment(0xDA, bytes({1, 1, 0, 0, 63, 0, 2, 0})) + std::string(30, 'x')}),
    [](const auto& info) { return std::string(info.param.first); });

// Four-component files with an Adobe segment hold inverted samples, as Photoshop writes
// them: the reader asks for the decode array that turns them back.
const std::string kAdobe = segment(0xEE, "Adobe" + bytes({0, 100, 0, 0, 0, 0, 2}));

struct DecodeCase {
    const char* name;
    std::string file;
    const char* decode;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class JpegDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(JpegDecode, InvertsOnlyAdobeCmyk) {
    const Read r = readJpeg(GetParam().file);
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.image->decode, GetParam().decode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JpegDecode,
    testing::Values(
        DecodeCase{"AdobeCmyk", jpeg(kAdobe + kTables + frame(0xC0, 8, 8, 4)), "1 0 1 0 1 0 1 0"},
        DecodeCase{"AdobeSegmentAfterTheFrame", jpeg(frame(0xC0, 8, 8, 4) + kTables + kAdobe), "1 0 1 0 1 0 1 0"},
        DecodeCase{"CmykWithoutAdobeSegment", jpeg(kTables + frame(0xC2, 8, 8, 4)), ""},
        DecodeCase{"AdobeSegmentAfterTheFirstScan", jpeg(kTables + frame(0xC0, 8, 8, 4) + scan() + kAdobe), ""},
        DecodeCase{"OtherApp14Segment",
                   jpeg(segment(0xEE, "Bdobe" + std::string(7, '\0')) + kTables + frame(0xC0, 8, 8, 4)), ""},
        DecodeCase{"AdobeRgb", jpeg(kAdobe + kTables + frame(0xC0, 8, 8, 3)), ""},
        DecodeCase{"AdobeGrey", jpeg(kAdobe + kTables + frame(0xC0, 8, 8, 1)), ""}));

// A frame's 16-bit size can declare 4 Gi pixels: beyond the cap the file is refused.
TEST(JpegReader, PicturesBeyondThePixelCapAreRefused) {
    const std::string huge = jpeg(kTables + frame(0xC0, 65535, 65535, 3));
    const Read r = readJpeg(huge);
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.errors, std::vector<int>{7});
    EXPECT_TRUE(readJpeg(jpeg(kTables + frame(0xC0, 8192, 8192, 3))).image) << "64 Mi pixels are within the cap";
    EXPECT_EQ(readJpeg(jpeg(kTables + frame(0xC0, 8193, 8192, 3))).errors, std::vector<int>{7});
    const auto capped = [](const std::string& file, int64_t limit) {
        return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadJpegImage(file, errors, limit); });
    };
    EXPECT_TRUE(capped(jpeg(kTables + frame(0xC0, 4, 3, 1)), 12).image);
    EXPECT_EQ(capped(jpeg(kTables + frame(0xC0, 4, 4, 1)), 12).errors, std::vector<int>{7});
}

}  // namespace
