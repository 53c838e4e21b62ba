// Our encoders' output decoded by qpdf, an independent decoder.
#include <gtest/gtest.h>

#include <random>

#include "pdf/core/StreamEncoders.h"
#include "pdf/core/StreamFilters.h"
#include "pdf/core/TextTools.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace foliomat;
using testsupport::TempDir;

namespace {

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

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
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
