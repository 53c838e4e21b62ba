// The JPEG reader alone: the marker scan that finds the start-of-frame segment.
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

std::string frame(int code, int width, int height, int components) {
    std::string body = bytes({8, height >> 8, height & 255, width >> 8, width & 255, components});
    for (int i = 0; i < components; ++i) body += bytes({i + 1, 0x11, 0});
    return segment(code, body);
}

// Start of image, an APP0 segment, then `rest`, then a scan's worth of filler and the end.
std::string jpeg(const std::string& rest) {
    return bytes({0xFF, 0xD8}) + segment(0xE0, "JFIF" + std::string(10, '\0')) + rest + std::string(30, '\x55') +
           bytes({0xFF, 0xD9});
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

const std::string kTables = segment(0xDB, std::string(65, '\1')) + segment(0xC4, std::string(20, '\2'));

INSTANTIATE_TEST_SUITE_P(
    Table, JpegFrames,
    testing::Values(FrameCase{"Baseline", jpeg(kTables + frame(0xC0, 640, 480, 3)), 640, 480, "DeviceRGB", 24},
                    FrameCase{"Progressive", jpeg(frame(0xC2, 17, 5, 1)), 17, 5, "DeviceGray", 8},
                    FrameCase{"Arithmetic", jpeg(frame(0xC9, 300, 2, 4)), 300, 2, "DeviceCMYK", 32},
                    FrameCase{"HuffmanTablesAndRestartIntervalSkipped",
                              jpeg(segment(0xC4, std::string(9, '\xC0')) + segment(0xCC, "ab") + segment(0xC8, "cd") +
                                   segment(0xDD, bytes({0, 4})) + frame(0xC1, 2, 3, 3)),
                              2, 3, "DeviceRGB", 24},
                    FrameCase{"FillBytesBeforeAMarker", jpeg(bytes({0xFF, 0xFF, 0xFF}) + frame(0xC0, 9, 9, 1)), 9, 9,
                              "DeviceGray", 8},
                    FrameCase{"BytesBeforeTheStart", "junk" + jpeg(frame(0xC0, 1, 1, 3)), 1, 1, "DeviceRGB", 24}));

class JpegRefused : public testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(JpegRefused, RecordsInvalidFormat) {
    const Read r = readJpeg(GetParam().second);
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.errors, std::vector<int>{321});
}

INSTANTIATE_TEST_SUITE_P(
    Table, JpegRefused,
    testing::Values(std::pair{"NoStartOfImage", std::string(100, '\xFF')}, std::pair{"NoStartOfFrame", jpeg(kTables)},
                    std::pair{"TwoComponents", jpeg(frame(0xC0, 8, 8, 2))},
                    std::pair{"ZeroHeight", jpeg(frame(0xC0, 8, 0, 3))},
                    // A frame within the last ten bytes is not looked at.
                    std::pair{"FrameAtTheVeryEnd", bytes({0xFF, 0xD8}) + segment(0xE0, "x") +
                                                       bytes({0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1, 3, 1})},
                    std::pair{"SegmentLengthRunsPastTheEnd", jpeg(segment(0xE1, "") + bytes({0xFF, 0xE2, 0xFF, 0xF0}))},
                    std::pair{"Tiny", std::string("\xFF\xD8\xFF", 3)}),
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

const std::string kScan = segment(0xDA, bytes({1, 1, 0, 0, 63, 0}));

INSTANTIATE_TEST_SUITE_P(
    Table, JpegDecode,
    testing::Values(DecodeCase{"AdobeCmyk", jpeg(kAdobe + kTables + frame(0xC0, 8, 8, 4)), "1 0 1 0 1 0 1 0"},
                    DecodeCase{"AdobeSegmentAfterTheFrame", jpeg(frame(0xC0, 8, 8, 4) + kTables + kAdobe + kScan),
                               "1 0 1 0 1 0 1 0"},
                    DecodeCase{"CmykWithoutAdobeSegment", jpeg(frame(0xC2, 8, 8, 4)), ""},
                    DecodeCase{"AdobeSegmentAfterTheFirstScan", jpeg(frame(0xC0, 8, 8, 4) + kScan + kAdobe), ""},
                    DecodeCase{"OtherApp14Segment",
                               jpeg(segment(0xEE, "Bdobe" + std::string(7, '\0')) + frame(0xC0, 8, 8, 4)), ""},
                    DecodeCase{"AdobeRgb", jpeg(kAdobe + frame(0xC0, 8, 8, 3)), ""},
                    DecodeCase{"AdobeGrey", jpeg(kAdobe + frame(0xC0, 8, 8, 1)), ""}));

// A frame's 16-bit size can declare 4 Gi pixels: beyond the cap the file is refused.
TEST(JpegReader, PicturesBeyondThePixelCapAreRefused) {
    const std::string huge = jpeg(frame(0xC0, 65535, 65535, 3));
    const Read r = readJpeg(huge);
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.errors, std::vector<int>{7});
    EXPECT_TRUE(readJpeg(jpeg(frame(0xC0, 8192, 8192, 3))).image) << "64 Mi pixels are within the cap";
    EXPECT_EQ(readJpeg(jpeg(frame(0xC0, 8193, 8192, 3))).errors, std::vector<int>{7});
    const auto capped = [](const std::string& file, int64_t limit) {
        return readRecordingErrors([&](const ImageErrorSink& errors) { return ReadJpegImage(file, errors, limit); });
    };
    EXPECT_TRUE(capped(jpeg(frame(0xC0, 4, 3, 1)), 12).image);
    EXPECT_EQ(capped(jpeg(frame(0xC0, 4, 4, 1)), 12).errors, std::vector<int>{7});
}

}  // namespace
