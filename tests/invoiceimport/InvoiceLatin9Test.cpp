// Invoices declared in ISO-8859-15: every printable byte read into Windows-1252 as glibc's
// converter reads it, the eight letters where it differs from ISO-8859-1 among them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "invoiceimport/InvoiceText.h"

namespace {

// glibc's ISO-8859-15 to Windows-1252 conversion of one byte; "?" where 1252 has no byte.
std::string iconvLatin9(unsigned char byte) {
    iconv_t cd = iconv_open("CP1252", "ISO-8859-15");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return "?";
    return std::string(out, static_cast<size_t>(outp - out));
}

}  // namespace

TEST(InvoiceLatin9, EveryPrintableByteReadsAsIconvReadsIt) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";
    // The printable bytes: ASCII and 0xA0..0xFF (0x80..0x9F are C1 controls in ISO-8859-15).
    std::string body, expected;
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b >= 0x7F && b < 0xA0) continue;
        body += static_cast<char>(b);
        expected += iconvLatin9(static_cast<unsigned char>(b));
    }
    ASSERT_EQ(expected.size(), body.size());
    const std::string text = invoiceimport::invoiceToCodePage(declaration + "<D>" + body + "</D>");
    ASSERT_EQ(text.size(), declaration.size() + 3 + expected.size() + 4);
    for (size_t i = 0; i < body.size(); ++i)
        EXPECT_EQ(text[declaration.size() + 3 + i], expected[i])
            << "byte 0x" << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(body[i])));
}
