// Our encoders' output decoded by qpdf, an independent decoder; our decoders checked against
// qpdf's decoding and against Ghostscript's encoders.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pdf/core/StreamDecoders.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/StreamFilters.h"
#include "pdf/core/TextTools.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace foliomat;
using testsupport::errorOf;
using testsupport::TempDir;

namespace {

using testsupport::randomBytes;

// A minimal PDF whose object 4 is a stream with the given /Filter list and data.
std::string pdfWithStream(const std::string& filters, const std::string& data) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    object("<< /Filter [" + filters + "] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream");
    size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string decodedByQpdf(const std::string& filters, const std::string& data) {
    TempDir dir;
    testsupport::writeFile(dir / "s.pdf", pdfWithStream(filters, data));
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(dir / "s.pdf", &report), 0) << report;
    return testsupport::qpdfStreamData(dir / "s.pdf", 4);
}

std::string sampleContent(size_t lines) {
    std::string s;
    for (size_t i = 0; i < lines; ++i)
        s += "\rBT /A1B2+CourierNew,Bold 7 Tf 1 0 0 -1 " + std::to_string(10 + i % 500) + ".52 85.039 Tm (riga " +
             std::to_string(i) + ") Tj ET";
    return s;
}

}  // namespace

TEST(StreamDecode, EachEncoderRoundTripsThroughQpdf) {
    const std::vector<std::string> inputs = {
        "x", "ab", std::string(300, '\0'), sampleContent(400), randomBytes(5000, 7), std::string(1000, 'q') + "tail",
    };
    for (const std::string& in : inputs) {
        EXPECT_EQ(decodedByQpdf("/RunLengthDecode ", EncodeRunLength(in)), in);
        EXPECT_EQ(decodedByQpdf("/ASCII85Decode ", EncodeAscii85(in)), in);
        EXPECT_EQ(decodedByQpdf("/ASCIIHexDecode ", EncodeAsciiHex(in)), in);
        for (int level = 0; level <= 3; ++level)
            EXPECT_EQ(decodedByQpdf("/LZWDecode ", EncodeLzw(in, level)), in) << "level " << level;
    }
}

TEST(StreamDecode, LzwTableClearsAtEveryLevel) {
    // Enough varied data to fill the table several times at every maximum code width.
    const std::string in = sampleContent(6000) + randomBytes(40000, 3);
    for (int level = 0; level <= 3; ++level)
        EXPECT_EQ(decodedByQpdf("/LZWDecode ", EncodeLzw(in, level)), in) << "level " << level;
}

TEST(StreamDecode, AllFiveFiltersStacked) {
    CompressionSettings s;
    s.contentFilters = 1 | 2 | 4 | 8 | 16;
    s.contentLevel = 2;
    const std::string in = sampleContent(300);
    EncodedStream e = EncodeStreamData(in, "", 0, s, false);
    EXPECT_EQ(decodedByQpdf(e.filters, e.data), in);
}

namespace {

// `data` encoded by one of Ghostscript's PostScript filters ("/LZWEncode" with a parameter
// dictionary, "0 /RunLengthEncode", ...), written to standard output.
std::string encodedByGhostscript(const std::string& filter, const std::string& data) {
    TempDir dir;
    std::string ps = "/o (%stdout) (w) file " + filter + " filter def\n";
    for (size_t at = 0; at < data.size(); at += 16000)
        ps += "o <" + EncodeAsciiHex(data.substr(at, 16000)) + "> writestring\n";
    ps += "o closefile\n";
    testsupport::writeFile(dir / "enc.ps", ps);
    std::string out, err;
    EXPECT_EQ(
        testsupport::run({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER", (dir / "enc.ps").string()},
                         &out, &err),
        0)
        << err;
    return out;
}

struct Decoder {
    const char* name;
    const char* pdfFilter;
    std::string (*decode)(std::string_view);
};

const Decoder kDecoders[] = {
    {"RunLength", "/RunLengthDecode ", [](std::string_view d) { return DecodeRunLength(d); }},
    {"LZW", "/LZWDecode ", [](std::string_view d) { return DecodeLzw(d); }},
    {"ASCII85", "/ASCII85Decode ", [](std::string_view d) { return DecodeAscii85(d); }},
    {"ASCIIHex", "/ASCIIHexDecode ", [](std::string_view d) { return DecodeAsciiHex(d); }},
};

const Decoder& decoder(const std::string& name) {
    for (const Decoder& d : kDecoders)
        if (name == d.name) return d;
    throw std::logic_error(name);
}

}  // namespace

TEST(StreamDecode, OurDecodersUndoOurEncoders) {
    const std::vector<std::string> inputs = {
        "",
        "x",
        "ab",
        std::string(300, '\0'),
        sampleContent(400),
        randomBytes(5000, 7),
        std::string(1000, 'q') + "tail",
    };
    for (const std::string& in : inputs) {
        SCOPED_TRACE(in.size());
        EXPECT_EQ(DecodeRunLength(EncodeRunLength(in)), in);
        EXPECT_EQ(DecodeAscii85(EncodeAscii85(in)), in);
        EXPECT_EQ(DecodeAsciiHex(EncodeAsciiHex(in)), in);
        for (int level = 0; level <= 3; ++level) EXPECT_EQ(DecodeLzw(EncodeLzw(in, level)), in) << "level " << level;
    }
    // Enough varied data to fill the LZW table several times at every maximum code width.
    const std::string big = sampleContent(6000) + randomBytes(40000, 3);
    for (int level = 0; level <= 3; ++level) EXPECT_EQ(DecodeLzw(EncodeLzw(big, level)), big) << "level " << level;
}

// Another program's encoders: Ghostscript's filters, LZW also without the early change.
TEST(StreamDecode, OurDecodersUndoGhostscriptsEncoders) {
    const std::string in = sampleContent(3000) + randomBytes(30000, 11) + std::string(700, 'a') + "xyz";
    EXPECT_EQ(DecodeLzw(encodedByGhostscript("/LZWEncode", in)), in);
    EXPECT_EQ(DecodeLzw(encodedByGhostscript("<< /EarlyChange 0 >> /LZWEncode", in), 0), in);
    EXPECT_EQ(DecodeRunLength(encodedByGhostscript("0 /RunLengthEncode", in)), in);
    EXPECT_EQ(DecodeAscii85(encodedByGhostscript("/ASCII85Encode", in)), in);
    EXPECT_EQ(DecodeAsciiHex(encodedByGhostscript("/ASCIIHexEncode", in)), in);
}

// Hand-made encodings with the liberties the formats allow (white space, missing end marks,
// short last groups, a code defined by its own use) decode as qpdf decodes them.
TEST(StreamDecode, OurDecodersAgreeWithQpdf) {
    // Every tenth character followed by a line end or a tab.
    auto spread = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
            out += text.substr(i, 1) + (i % 10 == 9 ? (i % 20 ? "\r\n" : "\t") : "");
        return out;
    };
    auto withoutEnd = [](std::string text) { return text.substr(0, text.size() - 2); };
    const std::string words = "Man is distinguished, not only by his reason";
    const std::pair<const char*, std::string> cases[] = {
        {"ASCII85", spread(EncodeAscii85(words))},
        {"ASCII85", " " + withoutEnd(EncodeAscii85(words))},
        {"ASCII85", EncodeAscii85(std::string(8, '\0') + "ab" + std::string(4, '\0') + "abc")},
        {"ASCII85", EncodeAscii85("abcd") + "trailing bytes"},
        {"ASCIIHex", "48 65 6c 6C\n6F>"},
        {"ASCIIHex", "414243f"},
        {"ASCIIHex", "41 42>43"},
        {"RunLength", std::string("\x02"
                                  "abc\xFEz\x00q",
                                  8)},
        {"LZW", EncodeLzw("abababababababab", 0) + "after the end code"},
        {"LZW", std::string("\x80\x10\x48\x50\x28\x20", 6)},  // clear, A, B, AB, ABA; no end code
    };
    for (const auto& [name, encoded] : cases) {
        const Decoder& d = decoder(name);
        SCOPED_TRACE(std::string(name) + " " + testing::PrintToString(encoded));
        EXPECT_EQ(d.decode(encoded), decodedByQpdf(d.pdfFilter, encoded));
    }
}

// Where qpdf reads data its own way, the format's definition holds: the RunLength end code 128
// ends the data, and the "<~" that PostScript writes in front of ASCII85 data is passed over.
TEST(StreamDecode, EndOfDataMarks) {
    EXPECT_EQ(DecodeRunLength(std::string("\x01"
                                          "ab\x80\x00garbage",
                                          12)),
              "ab");
    EXPECT_EQ(DecodeAscii85("<~" + EncodeAscii85("Marker")), "Marker");
    EXPECT_EQ(DecodeAscii85(" \n<~87cUR~>"), "Hell");
}

// Bytes and codes that the formats do not allow raise error 9; output beyond the limit, error 7.
TEST(StreamDecode, DamagedDataAndOversizedOutput) {
    const std::pair<const char*, std::string> damaged[] = {
        {"ASCII85", "87cUv~>"},              // "v" is no digit
        {"ASCII85", "87cURD]i,\"Ebo8z0~>"},  // "z" inside a group
        {"ASCII85", "s8W-\"~>"},             // a group above 2^32 - 1
        {"ASCII85", "87cURD]i,\"Ebo80F~>"},  // a last group of one character
        {"ASCIIHex", "41 4G>"},
        {"LZW", std::string("\x80\x40\x80", 3)},          // a clear, then code 258 before it is defined
        {"LZW", std::string("\x80\x10\x65\x90\x10", 5)},  // a clear, A, then code 300 beyond the table
    };
    for (const auto& [name, encoded] : damaged) {
        SCOPED_TRACE(std::string(name) + " " + testing::PrintToString(encoded));
        EXPECT_EQ(errorOf([&] { decoder(name).decode(encoded); }), 9);
    }
    const std::string zeros(100000, '\0');
    EXPECT_EQ(errorOf([&] { DecodeRunLength(EncodeRunLength(zeros), 99999); }), 7);
    EXPECT_EQ(errorOf([&] { DecodeLzw(EncodeLzw(zeros, 3), 1, 99999); }), 7);
    EXPECT_EQ(errorOf([&] { DecodeAscii85(EncodeAscii85(zeros), 99999); }), 7);
    EXPECT_EQ(errorOf([&] { DecodeAsciiHex(EncodeAsciiHex(zeros), 99999); }), 7);
    EXPECT_EQ(DecodeRunLength(EncodeRunLength(zeros), 100000), zeros);
}
