// Whole runs of the two register programs over exports written by the tests, read back
// through qpdf, pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/reports/vatregister/RegisterFixture.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PpmRaster.h"

using registertest::Doc;
using registertest::Header;
using registertest::RegisterFixture;
using reporttest::DrawnText;
using vatregister::RegisterVariant;

namespace {

const std::string kRegisterFile = "reg-iva ALFA COMME .pdf";
const std::string kSubAccountFile = "Reg-iva ALFA COMME .pdf";

// The page and y (cm) of the first text drawn that starts with `prefix`.
std::pair<int, double> whereIs(const std::vector<std::vector<DrawnText>>& pages, const std::string& prefix) {
    for (size_t p = 0; p < pages.size(); ++p)
        for (const DrawnText& t : pages[p])
            if (t.text.starts_with(prefix)) return {static_cast<int>(p) + 1, t.y / 28.346457};
    return {0, -1};
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<Doc> mixedDocs() {
    std::vector<Doc> docs = registertest::plainDocs(40);
    docs[1].vat.push_back({"10", "50.00", "5.00", "IVA 10%", ""});
    docs[2].vat = {{"150", "80.00", "0", "ESENTE ART.10", "ESENTE ART.10"}};
    docs[3].field10 = " 2";
    docs[3].vat = {{"22", "-100.00", "-22.00", "IVA 22%", ""}};
    docs[3].total = "-122.00";
    for (int k = 0; k < 6; ++k) docs[4].vat.push_back({"4", std::to_string(k + 1) + ".00", "0.04", "IVA 4%", ""});
    docs[5].vat.push_back({"22", "100", "-100", "ANNULLA", ""});  // sums to 0: ends the VAT lines
    docs[5].vat.push_back({"22", "5", "1.1", "NON STAMPATA", ""});
    docs[6].customer = "FIRST NEXT PAGE";
    return docs;
}

TEST(RegisterRun, TheRegisterOverTheTemplate) {
    RegisterFixture f;
    f.putTemplate();
    Header header;
    header.documents = 40;
    f.put(header, mixedDocs());
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 0);
    EXPECT_EQ(f.log.str(), "");
    EXPECT_TRUE(f.fake.messages.shown().empty());
    const auto pdf = f.output(kRegisterFile);
    ASSERT_EQ(f.onlyOutput(), pdf);
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(pdf, &report), 0) << report;
    ASSERT_EQ(f.fake.viewer.opened, std::vector<std::filesystem::path>{pdf});

    // 40 documents: 36 of two lines, one of three and one of eight: 87 lines over two pages.
    // The listing ends on line 33, below line 28: the totals take a page of their own.
    ASSERT_EQ(reporttest::pageCount(pdf), 3);
    const std::vector<std::string> page1 = reporttest::pageLines(pdf, 1);
    const std::vector<std::string> expectedHead = {
        "ALFA COMMERCIO S.R.L.",
        "Attivita' INGROSSO",
        "Codice 000042   Partita iva 01234567890   Cod.Fiscale RSSMRA80A01H501U",
        "Sede VIA APPIA 7  ROMA (RM)",
        "Periodo GENNAIO 2024",
        "REGISTRO IVA VENDITE",
        "Pagina n. 13/2024",
        "COLONNE DEL REGISTRO  C/P CONTABILITA'",
    };
    for (const std::string& line : expectedHead) EXPECT_TRUE(reporttest::hasLine(page1, line, true)) << line;
    const std::string sep(153, '-');
    const std::vector<std::pair<std::string, bool>> body = {
        {"15/01/2024 00007ROSSI MARIO          FATTURA EMESSA       14/01/2024      1 A        100.00 22           "
         "22.00       122.00   IVA 22%",
         false},
        {"50.00 10            5.00                IVA 10%", false},
        {"15/01/2024 00007ROSSI MARIO          FATTURA EMESSA       14/01/2024      3 A         80.00 150  ESENTE "
         "ART.10       122.00   ESENTE ART.10",
         false},
        {"NOTA CREDITO CLI     14/01/2024      4 A       -100.00 22          -22.00      -122.00   IVA 22%", true},
        {"6.00 4             0.04                IVA 4%", false},
    };
    for (const auto& [line, partial] : body) EXPECT_TRUE(reporttest::hasLine(page1, line, partial)) << line;
    EXPECT_FALSE(reporttest::hasLine(page1, "NON STAMPATA", true));
    EXPECT_TRUE(reporttest::hasLine(page1, sep));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, page), "MODELLOVUOTO", true)) << page;
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 2), "Pagina n. 14/2024", true));

    // The template is one form object, drawn on every page.
    const std::string bytes = testsupport::readFile(pdf);
    EXPECT_EQ(count(bytes, "/Subtype /Form"), 1);
    EXPECT_EQ(count(bytes, "PDF_1.1 Do"), 3);
}

}  // namespace
