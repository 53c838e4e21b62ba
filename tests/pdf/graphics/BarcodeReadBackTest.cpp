// A barcode reader reads our symbols back: each symbol is drawn on a page of its own, the
// pages are rendered at 300 dpi without anti-aliasing, and zbarimg must find exactly the
// symbology and the data (with the check digits the symbology shows).
#include <gtest/gtest.h>

#include <string>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

enum Symbology { kEan13 = 0, kCode39 = 1, kI2of5 = 2, kCode128 = 4, kEan8 = 5 };

struct ReadCase {
    int type;
    std::string code;
    bool addCheck;
    float zoom;
    std::string read;  // what zbarimg reports
};

std::string allPrintable() {
    std::string s;
    for (char c = ' '; c <= '~'; ++c) s += c;
    return s;
}

std::string allDigitPairs() {
    std::string s;
    for (int n = 0; n < 100; ++n) s += std::to_string(n / 10) + std::to_string(n % 10);
    return s;
}

// 240 characters, about as many as zbar reads: the weights of the check sum pass 103
// twice, and are kept modulo 103.
std::string longText() {
    return std::string(40, 'Z') + allPrintable() + allPrintable() + std::string(10, 'q');
}

const ReadCase kCases[] = {
    {kEan13, "123456789012", false, 1, "EAN-13:1234567890128"},
    {kEan13, "400638133393", false, 1, "EAN-13:4006381333931"},
    {kEan13, "978020137962", false, 1, "EAN-13:9780201379624"},
    {kEan13, "590123412345", false, 2, "EAN-13:5901234123457"},
    {kEan13, "000000000000", false, 1, "EAN-13:0000000000000"},
    {kEan13, "12345", false, 1, "EAN-13:1234500000003"},  // missing places are 0
    {kEan8, "1234567", false, 1, "EAN-8:12345670"},
    {kEan8, "9638507", false, 0.8f, "EAN-8:96385074"},
    {kEan8, "5512345", false, 1, "EAN-8:55123457"},
    {kCode128, "Hello, World!", false, 1, "CODE-128:Hello, World!"},
    {kCode128, allPrintable(), false, 1, "CODE-128:" + allPrintable()},    // every value of set B
    {kCode128, allDigitPairs(), false, 1, "CODE-128:" + allDigitPairs()},  // every value of set C
    {kCode128, "1234567890", false, 1, "CODE-128:1234567890"},
    {kCode128, "12345", false, 1, "CODE-128:12345"},
    {kCode128, "A12345", false, 2, "CODE-128:A12345"},
    {kCode128, "AB123456C", false, 1, "CODE-128:AB123456C"},
    {kCode128, "x", false, 1, "CODE-128:x"},
    {kCode128, longText(), false, 1, "CODE-128:" + longText()},
    {kCode39, "CODE39", false, 1, "CODE-39:CODE39"},
    {kCode39, "0123456789", false, 1, "CODE-39:0123456789"},
    {kCode39, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 1, "CODE-39:ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {kCode39, "-. $/+%", false, 1, "CODE-39:-. $/+%"},
    {kCode39, "abc", false, 1, "CODE-39:+A+B+C"},  // the full-ASCII escapes as symbol characters
    {kCode39, "A*B", false, 1, "CODE-39:A/JB"},    // a data star is escaped, never a stop
    {kCode39, "Z", false, 2, "CODE-39:Z"},
    {kI2of5, "1234567890", false, 1, "I2/5:1234567890"},
    {kI2of5, "12345", true, 1, "I2/5:123457"},  // 3 x 5 + 4 + 3 x 3 + 2 + 3 x 1 = 33: check 7
    {kI2of5, "13579024680", false, 1, "I2/5:013579024680"},
    {kI2of5, "000000", false, 0.8f, "I2/5:000000"},
};

TEST(BarcodeReadBack, ZbarReadsEverySymbolAsDrawn) {
    PageFixture f;
    f.pdf.BeginDoc(f.path.string());
    for (const ReadCase& c : kCases) {
        f.pdf.BeginPage();
        f.pdf.SetColorFill("Black");
        f.pdf.SetColorLine("Black");
        const float width = f.pdf.DrawBarCode(c.type, c.code, 10, 10, true, c.zoom, 0, c.addCheck);
        // The page is cut to the symbol, so that the pictures stay small.
        f.pdf.SetPaperSize(255, width + 20, 40 + 100 * c.zoom);
    }
    f.finish();

    const std::string prefix = (f.fake.root / "symbol").string();
    std::string err;
    ASSERT_EQ(
        testsupport::run({"pdftoppm", "-r", "300", "-aa", "no", "-aaVector", "no", "-gray", f.path.string(), prefix},
                         nullptr, &err),
        0)
        << err;
    int page = 0;
    for (const ReadCase& c : kCases) {
        const std::string number = std::to_string(++page);
        const std::string picture = prefix + "-" + std::string(2 - number.size(), '0') + number + ".pgm";
        std::string out;
        testsupport::run({"zbarimg", "--nodbus", "-q", picture}, &out, &err);
        EXPECT_EQ(out, c.read + "\n") << "page " << page << ": " << c.code << " " << err;
    }
}

}  // namespace
