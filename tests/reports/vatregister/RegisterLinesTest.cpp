// The document and VAT lines of the register, column by column.
#include <gtest/gtest.h>

#include "platform/Numbers.h"
#include "reports/vatregister/RegisterLines.h"

using vatregister::documentLine;
using vatregister::vatLine;

namespace {

// A document's fields as the listing has them when it builds the line: amounts formatted.
reports::FieldTable documentFields(const std::string& code) {
    // Fields come already padded to their printed widths, as the listing has them, so the expected
    // lines can be spelled out column by column.
    reports::FieldTable c;
    c[1] = "15/01/2024";
    c[2] = "14/01/2024";
    c[3] = "    12";
    c[5] = "A  ";
    c[6] = "00007";
    c[7] = "      122.00";
    c[11] = code;
    c[12] = "      100.00";
    c[13] = "       22.00";
    c[16] = "IVA 22%                    ";
    c[17] = "ESENTE ART.10 ";
    c[60] = "ROSSI MARIO         ";
    // VAT line 2 (code field 18) with the same shape.
    c[18] = code;
    c[19] = "       50.00";
    c[20] = "       -5.00";
    c[23] = "SECONDA ALIQUOTA           ";
    c[24] = "TESTO CODICE  ";
    return c;
}

// Twenty characters: the width of every document type text.
const std::string kType = "FATTURA EMESSA      ";

TEST(RegisterLines, DocumentLineInTheTwoLayouts) {
    struct Case {
        std::string code;
        std::string expected;
    };
    const std::string head =
        "15/01/2024 00007ROSSI MARIO          FATTURA EMESSA       14/01/2024     12 A        100.00 ";
    const std::string plain = "       22.00       122.00   IVA 22%                    ";
    // Where printsCodeText holds (100, 300, 150), the code keeps only its first five characters
    // and the 14-character text of field 17 takes the place of the VAT amount and the blank after
    // it. "   150" therefore prints as "   15", and the total still lands at column 111.
    const Case cases[] = {
        {"22    ", head + "22    " + plain},
        {"99    ", head + "99    " + plain},
        {"301   ", head + "301   " + plain},
        {"      ", head + "      " + plain},
        {"100   ", head + "100  ESENTE ART.10       122.00   IVA 22%                    "},
        {"300   ", head + "300  ESENTE ART.10       122.00   IVA 22%                    "},
        {"   150", head + "   15ESENTE ART.10       122.00   IVA 22%                    "},
    };
    for (const Case& c : cases) {
        const bool codeText = vatregister::printsCodeText(platform::val(c.code));
        const std::string line = documentLine(documentFields(c.code), kType, codeText);
        EXPECT_EQ(line, c.expected) << c.code;
        // The line is exactly as wide as the 153-character separator.
        EXPECT_EQ(line.size(), 153u);
        EXPECT_EQ(line.substr(79, 12), "      100.00");   // taxable under column 79
        EXPECT_EQ(line.substr(111, 12), "      122.00");  // document total
        EXPECT_EQ(line.substr(126), "IVA 22%                    ");
    }
}

TEST(RegisterLines, VatLineInTheTwoLayouts) {
    struct Case {
        std::string code;
        std::string expected;
    };
    const Case cases[] = {
        {"22    ", "       50.00 22           -5.00                SECONDA ALIQUOTA           "},
        {"301   ", "       50.00 301          -5.00                SECONDA ALIQUOTA           "},
        {"100   ", "       50.00 100  TESTO CODICE                 SECONDA ALIQUOTA           "},
        {"   150", "       50.00    15TESTO CODICE                 SECONDA ALIQUOTA           "},
    };
    for (const Case& c : cases) {
        const std::string line = vatLine(documentFields(c.code), 18, vatregister::printsCodeText(platform::val(c.code)));
        EXPECT_EQ(line, c.expected) << c.code;
        // Both shapes of the VAT line are 74 characters wide.
        EXPECT_EQ(line.size(), 74u);
    }
}

TEST(RegisterLines, DocumentTypes) {
    EXPECT_EQ(vatregister::documentTypeText(0), "CONTABILITA'        ");
    EXPECT_EQ(vatregister::documentTypeText(3), "FATTURA ACQUISTI....");
    EXPECT_EQ(vatregister::documentTypeText(13), "INCASSI REGIME MARG.");
    EXPECT_EQ(vatregister::documentTypeText(2.5), "NOTA CREDITO CLI    ");  // halves to even
    // A code without a text keeps the line's columns with a blank type.
    EXPECT_EQ(vatregister::documentTypeText(14), std::string(20, ' '));
    // Codes below and above the table fall back to the same blank text.
    EXPECT_EQ(vatregister::documentTypeText(-1), std::string(20, ' '));
    EXPECT_EQ(vatregister::documentTypeText(99), std::string(20, ' '));
    // Every text in the table is 20 wide, so the type never shifts the columns after it.
    for (std::string_view text : vatregister::tipidocumento) EXPECT_EQ(text.size(), 20u);
}

}  // namespace
