/*
 * Checks the stream encoders byte for byte against hand-worked outputs, then checks how
 * EncodeStreamData stacks the filters chosen by the bit flags in CompressionSettings onto any
 * filter the data already has. Each test builds its own settings and shares no state.
 */
#include "pdf/core/StreamEncoders.h"

#include <gtest/gtest.h>

#include "pdf/core/FlateCompressor.h"
#include "pdf/core/StreamFilters.h"
#include "pdf/core/TextTools.h"

using namespace foliomat;

namespace {
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}
// Upper and lower case letters alternate, so no two neighbouring bytes are equal and run-length
// encoding finds only literal runs.
std::string distinctBytes(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i % 2 ? 'a' + i % 7 : 'A' + i % 11);
    return s;
}
}  // namespace

// A repeat run's length byte is 257 minus the count: 0xFF is 2 copies, 0x81 is 128 and 0xB9 is 72,
// so 200 'b' splits as 128 + 72. A literal length byte is the count minus 1, and 0x80 ends the
// data.
TEST(RunLength, Examples) {
    EXPECT_EQ(EncodeRunLength(bytes({0x61, 0x61, 0x62})), bytes({0xFF, 0x61, 0x00, 0x62, 0x80}));
    EXPECT_EQ(EncodeRunLength(std::string(200, 'b')), bytes({0x81, 'b', 0xB9, 'b', 0x80}));
    std::string d130 = distinctBytes(130);
    // A literal run holds at most 128 bytes, so 130 bytes split as 128 (0x7F) + 2 (0x01).
    EXPECT_EQ(EncodeRunLength(d130), "\x7F" + d130.substr(0, 128) + "\x01" + d130.substr(128) + "\x80");
    std::string d129 = distinctBytes(129);
    EXPECT_EQ(EncodeRunLength(d129), "\x7F" + d129.substr(0, 128) + std::string(1, '\0') + d129.substr(128) + "\x80");
    EXPECT_EQ(EncodeRunLength("x"), std::string("\x00x\x80", 3));
    EXPECT_EQ(EncodeRunLength("abb"), bytes({0x00, 'a', 0xFF, 'b', 0x80}));  // a literal run ends before a pair
}

TEST(Ascii85, Examples) {
    EXPECT_EQ(EncodeAscii85(std::string(4, '\0')), "z~>");
    EXPECT_EQ(EncodeAscii85(std::string(8, '\0')), "zz~>");
    // A short last group of n bytes gives n + 1 characters and never "z": one zero byte gives
    // "!!".
    EXPECT_EQ(EncodeAscii85(std::string(1, '\0')), "!!~>");
    EXPECT_EQ(EncodeAscii85(bytes({0, 0, 0, 1})), "!!!!\"~>");
    EXPECT_EQ(EncodeAscii85(bytes({0, 0, 0, 1, 0})), "!!!!\"!!~>");
    EXPECT_EQ(EncodeAscii85("Man "), "9jqo^~>");
    EXPECT_EQ(EncodeAscii85(bytes({0xFF, 0xFF, 0xFF, 0xFF})), "s8W-!~>");
}

TEST(AsciiHex, TwoDigitsPerByteNoMarker) { EXPECT_EQ(EncodeAsciiHex(bytes({0x0A, 0xFF})), "0AFF"); }

TEST(Lzw, WorkedExample) {
    EXPECT_EQ(EncodeLzw(bytes({45, 45, 45, 45, 45, 65, 45, 45, 45, 66}), 0),
              bytes({0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01}));
}

TEST(StreamFilters, OrderAndNames) {
    CompressionSettings s;
    s.contentFilters = 1 | 2 | 4 | 8 | 16;
    EncodedStream e = EncodeStreamData("hello hello hello", "", 0, s, false);
    // The list is in decoding order, the reverse of the encoding order in the expected data:
    // RunLength is applied first and ASCIIHex last.
    EXPECT_EQ(e.filters, "/ASCIIHexDecode /ASCII85Decode /LZWDecode /FlateDecode /RunLengthDecode ");
    EXPECT_EQ(e.data,
              EncodeAsciiHex(EncodeAscii85(EncodeLzw(CompressFlate(EncodeRunLength("hello hello hello"), 0), 0))));

    e = EncodeStreamData("hello", "", 0, s, true);  // PDF/A: no LZW
    EXPECT_EQ(e.filters, "/ASCIIHexDecode /ASCII85Decode /FlateDecode /RunLengthDecode ");

    CompressionSettings flate;
    flate.contentFilters = 2;
    flate.contentLevel = 5;
    e = EncodeStreamData("abc abc abc abc", "", 0, flate, false);
    EXPECT_EQ(e.filters, "/FlateDecode ");
    EXPECT_EQ(e.data, CompressFlate("abc abc abc abc", 5));

    e = EncodeStreamData("hello", "none", 0, s, false);
    EXPECT_EQ(e.filters, "none");
    EXPECT_EQ(e.data, "hello");

    CompressionSettings img;
    img.imageFilters = 2 + 8;
    // With an existing /DCTDecode and flags 2 + 8, only ASCII85 is added and Flate (flag 2) is not
    // applied.
    e = EncodeStreamData("jpegdata", "/DCTDecode ", 1, img, false);
    EXPECT_EQ(e.filters, "/ASCII85Decode /DCTDecode ");
    EXPECT_EQ(e.data, EncodeAscii85("jpegdata"));

    e = EncodeStreamData("pngdata", "/FlateDecode", 1, CompressionSettings{}, false);
    EXPECT_EQ(e.filters, "/FlateDecode");

    // Empty data gets no filter, even with every flag set.
    e = EncodeStreamData("", "", 0, s, false);
    EXPECT_EQ(e.filters, "");
    EXPECT_EQ(e.data, "");
}
