/*
 * Builds the fixed-width text lines of the VAT register from detail fields that have already been
 * cut to their widths. The type text goes into the document line. The code test picks one of two
 * layouts for both the document line and each VAT line. In the text layout the code is shortened
 * to five characters and the code's text replaces the VAT amount. Both layouts fill the same
 * width, so the columns that follow line up.
 */
#include "reports/vatregister/RegisterLines.h"

#include <cmath>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace vatregister {

const std::array<std::string_view, 14> tipidocumento = {
    "CONTABILITA'        ", "FATTURA EMESSA      ", "NOTA CREDITO CLI    ", "FATTURA ACQUISTI....",
    "NOTA CREDITO FOR....", "CORRISPETTIVI ART.22", "SALDO APERTURA      ", "EMIS.FATTURA SOSPESA",
    "RISCOS.FATT.SOSPESA ", "RISC.FATT.SOSP.CASSA", "FATTURA SPESOMETRO  ", "AUTOFATTURA LIM.PLAF",
    "FATTURA SPLIT PAYMEN", "INCASSI REGIME MARG.",
};

std::string documentTypeText(double typeValue) {
    const double index = platform::roundHalfEven(typeValue);
    // The negated test also sends NaN to the blank text, since NaN fails both comparisons.
    // Out-of-range values such as 14 or -1 print blanks as well, so the array is never read
    // outside its 14 entries.
    if (!(index >= 0 && index < static_cast<double>(tipidocumento.size()))) return std::string(20, ' ');
    return std::string(tipidocumento[static_cast<size_t>(index)]);
}

bool printsCodeText(double codeValue) {
    // Both ends are included, so codes 100 and 300 print their text.
    return codeValue >= 100 && codeValue <= 300;
}

using reports::field;

std::string documentLine(const reports::FieldTable& campo, std::string_view typeText, bool codeText) {
    std::string line = field(campo, 1) + " " + field(campo, 6) + field(campo, 60) + " " + std::string(typeText) + " " +
                       field(campo, 2) + " " + field(campo, 3) + " " + field(campo, 5) + field(campo, 12) + " ";
    // Both branches take 31 characters with the detail layout's widths: 5 + 14 + 12 for the text
    // layout, and 6 + 12 + 1 + 12 for the other. Field 16 therefore always starts in the same
    // column.
    if (codeText)
        line += platform::left(field(campo, 11), 5) + field(campo, 17) + field(campo, 7);
    else
        line += field(campo, 11) + field(campo, 13) + " " + field(campo, 7);
    return line + "   " + field(campo, 16);
}

std::string vatLine(const reports::FieldTable& campo, int codeField, bool codeText) {
    const std::string& code = field(campo, codeField);
    std::string line = field(campo, codeField + 1) + " ";
    // The padding differs so both branches fill 34 characters: 5 + 14 + 15 against 6 + 12 + 16.
    // The description then stays in one column.
    if (codeText)
        line += platform::left(code, 5) + field(campo, codeField + 6) + std::string(15, ' ');
    else
        line += code + field(campo, codeField + 2) + std::string(16, ' ');
    return line + field(campo, codeField + 5);
}

}  // namespace vatregister
