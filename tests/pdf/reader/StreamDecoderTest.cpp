// The decoding of stream data through its /Filter chain and /DecodeParms.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/TextTools.h"
#include "pdf/reader/StreamDecoder.h"
#include "tests/support/TestSupport.h"

namespace {

using foliomat::StreamDecoder;
using testsupport::errorOf;

// Names split on whitespace, including CR and LF, and at each slash, so /AHx/LZW gives two names;
// an empty value or [] gives none.
TEST(StreamDecoderTest, FilterNames) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"[]", {}},
        {"/FlateDecode", {"/FlateDecode"}},
        {"[/ASCII85Decode /FlateDecode]", {"/ASCII85Decode", "/FlateDecode"}},
        {"[/AHx/LZW\r\n/RL ]", {"/AHx", "/LZW", "/RL"}},
    };
    for (const auto& [value, names] : cases) EXPECT_EQ(StreamDecoder::filterNames(value), names) << value;
}

// tryDecode gives nullopt for an unknown filter, a reference as the filter, or parameters it
// cannot apply; mustDecode throws 321 for those and 9 for damaged data.
TEST(StreamDecoderTest, ChainsDecodeInOrderAndUnknownFiltersDoNot) {
    const std::string text = "BT /F1 12 Tf 72 700 Td (Marker) Tj ET\n";
    foliomat::Inflate inflate;
    StreamDecoder decoder(inflate);
    const std::string flate = pdffixtures::zlibCompress(text);
    EXPECT_EQ(decoder.tryDecode(text, ""), text);
    EXPECT_EQ(decoder.tryDecode(flate, "/FlateDecode"), text);
    EXPECT_EQ(decoder.tryDecode(foliomat::EncodeAscii85(flate), "[/ASCII85Decode /FlateDecode]"), text);
    EXPECT_EQ(decoder.tryDecode(foliomat::EncodeAsciiHex(foliomat::EncodeRunLength(text)), "[/AHx /RL]"), text);
    // Predictor 1 means no prediction, so the parameters change nothing.
    EXPECT_EQ(decoder.tryDecode(flate, "[/FlateDecode]", "<< /Predictor 1 >>"), text);

    EXPECT_EQ(decoder.tryDecode(flate, "/DCTDecode"), std::nullopt);
    EXPECT_EQ(decoder.tryDecode(flate, "[/FlateDecode /JBIG2Decode]"), std::nullopt);
    EXPECT_EQ(decoder.tryDecode(flate, "9 0 R"), std::nullopt);
    EXPECT_EQ(decoder.tryDecode(flate, "/FlateDecode", "<< /Predictor 12 /Columns 5 >>"), std::nullopt);
    EXPECT_EQ(decoder.tryDecode(flate, "[/FlateDecode]", "[<< /Predictor 2 >>]"), std::nullopt);
    EXPECT_EQ(errorOf([&] { decoder.mustDecode(flate, "/DCTDecode"); }), 321);
    EXPECT_EQ(errorOf([&] { decoder.mustDecode("xyz", "/ASCII85Decode"); }), 9);  // damaged data

    // Output beyond the inflater's limit holds for every filter.
    inflate.setOutputLimit(1000);
    // Exceeding the limit throws error 7 even from tryDecode, here with 5000 bytes of run-length
    // output against a limit of 1000.
    EXPECT_EQ(errorOf([&] { decoder.tryDecode(foliomat::EncodeRunLength(std::string(5000, 'a')), "/RL"); }), 7);
}

TEST(StreamDecoderTest, EarlyChangeIsReadFromTheParameters) {
    // Enough codes for the code width to change, where the two settings part.
    std::mt19937 gen(5);
    std::string data(20000, '\0');
    for (char& c : data) c = static_cast<char>('a' + gen() % 20);
    const std::string lzw = foliomat::EncodeLzw(data, 3);
    foliomat::Inflate inflate;
    StreamDecoder decoder(inflate);
    EXPECT_EQ(decoder.tryDecode(lzw, "/LZWDecode", "<< /EarlyChange 1 >>"), data);
    std::optional<std::string> late;
    // Decoding with the wrong setting may throw or give other bytes; errorOf catches a throw, and
    // either way the result must not equal the data.
    errorOf([&] { late = decoder.tryDecode(lzw, "/LZWDecode", "<< /EarlyChange 0 >>"); });
    EXPECT_NE(late, data);
}

}  // namespace
