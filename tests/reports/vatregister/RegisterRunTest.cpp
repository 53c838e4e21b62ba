// Whole runs of the two register programs over exports written by the tests, read back
// through qpdf, pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "tests/reports/vatregister/RegisterFixture.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PpmRaster.h"
#include "tests/support/TestSupport.h"

using registertest::Doc;
using registertest::Header;
using registertest::RegisterFixture;
using reporttest::DrawnText;
using vatregister::RegisterVariant;

namespace {

using testsupport::countOf;

const std::string kRegisterFile = "reg-iva ALFA COMME .pdf";
const std::string kSubAccountFile = "Reg-iva ALFA COMME .pdf";

// The page and y (cm) of the first text drawn that starts with `prefix`.
std::pair<int, double> whereIs(const std::vector<std::vector<DrawnText>>& pages, const std::string& prefix) {
    for (size_t p = 0; p < pages.size(); ++p)
        for (const DrawnText& t : pages[p])
            if (t.text.starts_with(prefix)) return {static_cast<int>(p) + 1, reporttest::centimetres(t.y)};
    return {0, -1};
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
    EXPECT_EQ(countOf(bytes, "/Subtype /Form"), 1);
    EXPECT_EQ(countOf(bytes, "PDF_1.1 Do"), 3);
}

// `n` plain documents and one of three lines: a listing that ends on line 2n + 3.
std::vector<Doc> docsEndingOn(int line) {
    std::vector<Doc> docs = registertest::plainDocs(line / 2 - (line % 2 ? 1 : 0));
    if (line % 2) {
        docs.emplace_back();
        docs.back().vat.push_back({"10", "50.00", "5.00", "IVA 10%", ""});
    }
    return docs;
}

TEST(RegisterRun, WhereTheTotalsStart) {
    struct Case {
        bool subAccount;
        int listingEnd;  // riga after the listing
        int totalsLines;
        int page;
        double titleY;
    };
    const Case cases[] = {
        {false, 28, 6, 1, 14.2},                            // one empty line, then the totals on the same page
        {false, 29, 6, 2, 2.6},                             // beyond line 28: a new page
        {false, 20, 6, 1, 11.0}, {false, 24, 20, 1, 12.6},  // lines 25 to 44
        {false, 25, 20, 2, 2.6},                            // lines 26 to 45 would run off the page: a new page
        {true, 44, 6, 2, 2.6},                              // from line 44 six lines would run off the page
        {true, 39, 6, 1, 18.2},                             // lines 39 to 44 fit
        {true, 40, 6, 2, 2.6},   {true, 45, 6, 2, 2.6},
        {true, 10, 6, 1, 6.6},  // no empty line in the sub-account register
    };
    for (const Case& c : cases) {
        RegisterFixture f;
        const std::vector<Doc> docs = docsEndingOn(c.listingEnd);
        Header header;
        header.documents = static_cast<int>(docs.size());
        for (int n = 57; n < 57 + c.totalsLines - 6; ++n) header.amounts.push_back({n, "1.00"});
        const RegisterVariant variant = c.subAccount ? RegisterVariant::sreg1() : RegisterVariant::sreg();
        f.put(header, docs, c.subAccount ? "regi1.tmp" : "regi.tmp");
        EXPECT_EQ(f.run(variant), 0);
        const auto pages = reporttest::drawnTexts(f.onlyOutput());
        const auto [page, y] = whereIs(pages, "Totali Registro");
        EXPECT_EQ(page, c.page) << c.listingEnd;
        EXPECT_NEAR(y, c.titleY, 0.001) << c.listingEnd;
        ASSERT_EQ(static_cast<int>(pages.size()), c.page);
        // Every line of the totals lies on the page: at most line 44 (y 20.2 cm).
        for (const DrawnText& t : pages.back()) EXPECT_LE(reporttest::centimetres(t.y), 20.2 + 1e-3) << t.text;
        EXPECT_EQ(whereIs(pages, "TOTALI COMPLESSIVI").first, c.page);
    }
}

TEST(RegisterRun, PagesHold54LinesAndNumbersContinueFromTheHeader) {
    RegisterFixture f;
    // 27 documents of two lines fill a page; the 28th starts the next one.
    const std::vector<Doc> docs = registertest::plainDocs(28);
    Header header;
    header.documents = 28;
    header.lastPage = "  41";
    f.put(header, docs);
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 0);
    const auto pages = reporttest::drawnTexts(f.onlyOutput());
    ASSERT_EQ(pages.size(), 2u);
    auto bodyYs = [](const std::vector<DrawnText>& page) {
        std::vector<double> ys;
        for (const DrawnText& t : page)
            if (t.size == 9 && t.y > reporttest::points(2.5)) ys.push_back(reporttest::centimetres(t.y));
        return ys;
    };
    const std::vector<double> first = bodyYs(pages[0]);
    ASSERT_EQ(first.size(), 54u);
    EXPECT_NEAR(first.front(), 2.6, 1e-3);
    EXPECT_NEAR(first.back(), 18.5, 1e-3);
    EXPECT_EQ(whereIs(pages, "15/01/2024 00007ROSSI MARIO").first, 1);
    // Document 28 on line 0 of page 2.
    const auto [page, y] =
        whereIs(pages, "15/01/2024 00007ROSSI MARIO          FATTURA EMESSA       14/01/2024     28");
    EXPECT_EQ(page, 2);
    EXPECT_NEAR(y, 2.6, 1e-3);
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(f.onlyOutput(), 1), "Pagina n. 42/2024", true));
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(f.onlyOutput(), 2), "Pagina n. 43/2024", true));
}

TEST(RegisterRun, PageNumbersOnlyWithAnS) {
    for (const std::string& flag : {std::string("s"), std::string(" "), std::string("N")}) {
        RegisterFixture f;
        Header header;
        header.pageNumbers = flag;
        f.put(header, registertest::plainDocs(1));
        EXPECT_EQ(f.run(RegisterVariant::sreg()), 0);
        EXPECT_FALSE(reporttest::hasLine(reporttest::pageLines(f.onlyOutput(), 1), "Pagina", true)) << flag;
    }
}

TEST(RegisterRun, WhatTheTwoProgramsDoDifferently) {
    // The same documents in both exports; record 2 is of another sub-account.
    std::vector<Doc> docs = registertest::plainDocs(3);
    for (Doc& d : docs) d.field10 = " 3";  // the register's type field; the sub-account one reads field 9
    docs[1].subCode = "9999";
    docs[1].subName = "ALTRO";
    docs[0].fallback = "500";
    docs[2].fallback = "-7";
    docs[1].vat[0] = {"22", "-100.00", "-22.00", "IVA 22%", ""};
    docs[1].total = "-122.00";
    Header header;
    header.documents = 3;
    header.deferredVat = "     10.00";

    RegisterFixture reg;
    reg.put(header, docs);
    EXPECT_EQ(reg.run(RegisterVariant::sreg()), 0);
    RegisterFixture sub;
    sub.put(header, docs, "regi1.tmp");
    EXPECT_EQ(sub.run(RegisterVariant::sreg1()), 0);

    ASSERT_EQ(reg.onlyOutput(), reg.output(kRegisterFile));
    ASSERT_EQ(sub.onlyOutput(), sub.output(kSubAccountFile));
    const auto r = reporttest::pageLines(reg.onlyOutput(), 1);
    const auto s = reporttest::pageLines(sub.onlyOutput(), 1);
    EXPECT_TRUE(reporttest::hasLine(r, "Periodo GENNAIO 2024"));
    EXPECT_TRUE(reporttest::hasLine(s, "Periodo GENNAIO 2024   Sottoconto da elaborare 0412 CLIENTI ITALIA"));
    EXPECT_FALSE(reporttest::hasLine(s, "ALTRO", true));
    EXPECT_TRUE(reporttest::hasLine(r, "REGISTRO IVA VENDITE", true));
    EXPECT_FALSE(reporttest::hasLine(r, "REGISTRO IVA VENDITE *", true));
    EXPECT_TRUE(reporttest::hasLine(s, "REGISTRO IVA VENDITE *", true));
    // Type from field 10 (3) in the register, field 9 (1) in the sub-account register.
    EXPECT_TRUE(reporttest::hasLine(r, "FATTURA ACQUISTI....", true));
    EXPECT_TRUE(reporttest::hasLine(s, "FATTURA EMESSA", true));
    // Both print negative amounts with their sign.
    EXPECT_TRUE(reporttest::hasLine(r, "-100.00 22 -22.00 -122.00", true));
    EXPECT_TRUE(reporttest::hasLine(s, "-100.00 22 -22.00 -122.00", true));
    // The fallback total (500, the last positive one) fills the empty grand total in both; only
    // the register prints the deferred VAT.
    EXPECT_TRUE(reporttest::hasLine(r, "TOTALI COMPLESSIVI 0.00 0.00 500.00"));
    EXPECT_TRUE(reporttest::hasLine(s, "TOTALI COMPLESSIVI 0.00 0.00 500.00"));
    EXPECT_TRUE(reporttest::hasLine(r, "IVA DIFFERITA X CASSA 10.00"));
    EXPECT_FALSE(reporttest::hasLine(s, "IVA DIFFERITA", true));
}

TEST(RegisterRun, TheListingEndsAtTheCountAtAZeroMarkOrAtTheEndOfTheExport) {
    struct Case {
        int count;       // header field 16
        int records;     // records in the export
        int zeroMarkAt;  // 1-based document whose field 9 is 0 (0: none)
        int printed;
        int status;
        std::vector<std::string> messages;
        std::string said;  // on the log: where the listing stopped before the count
    };
    const std::string unread = ", che non si è potuto leggere";
    const Case cases[] = {
        {3, 5, 0, 3, 0, {}, ""},
        {3, 3, 0, 3, 0, {}, ""},  // the count is tested before reading: no read past the end
        {5, 3, 0, 3, 1, {"Errore di lettura tipo  62 nel file binario C:\\qorn\\regi.tmp al record  4"},
         "al record 4 di C:\\qorn\\regi.tmp" + unread + ": stampati 3 record dei 5"},
        // A mark of 0 ends the listing all the same, but with counted records after it it fails
        // the run.
        {5, 5, 3, 2, 1, {},
         "al record 3 di C:\\qorn\\regi.tmp, che ha il campo 9 a 0, il segno della fine: stampati 2 record dei 5"},
        {4, 5, 3, 2, 1, {},
         "al record 3 di C:\\qorn\\regi.tmp, che ha il campo 9 a 0, il segno della fine: stampati 2 record dei 4"},
        // The package counts its closing record: a mark on the last counted record is the
        // normal end, whatever follows in the export.
        {3, 3, 3, 2, 0, {}, ""},
        {3, 5, 3, 2, 0, {}, ""},
        {0, 2, 0, 0, 0, {}, ""},  // no documents: the register is the page header and the totals
        {1, 0, 0, 0, 1, {"Errore di lettura tipo  62 nel file binario C:\\qorn\\regi.tmp al record  1"},
         "al record 1 di C:\\qorn\\regi.tmp" + unread + ": stampati 0 record dei 1"},
    };
    for (const Case& c : cases) {
        RegisterFixture f;
        std::vector<Doc> docs = registertest::plainDocs(c.records);
        for (size_t i = 0; i < docs.size(); ++i) docs[i].fallback = std::to_string(100 * (i + 1));
        if (c.zeroMarkAt > 0) docs[static_cast<size_t>(c.zeroMarkAt - 1)].field9 = " 0";
        Header header;
        header.documents = c.count;
        f.put(header, docs);
        EXPECT_EQ(f.run(RegisterVariant::sreg()), c.status) << c.count << " " << c.records;
        EXPECT_EQ(f.fake.messages.texts(), c.messages);
        EXPECT_EQ(f.fake.viewer.opened.size(), c.status == 0 ? 1u : 0u);
        const std::string stopped = "marsolt: il listato si è fermato ";
        if (c.said.empty()) {
            EXPECT_EQ(f.log.str().find(stopped), std::string::npos) << f.log.str();
        } else {
            EXPECT_NE(f.log.str().find(stopped + c.said + " che la testata conta (C:\\qorn\\regd.tmp, campo 16)."),
                      std::string::npos)
                << f.log.str();
        }
        const auto lines = reporttest::pageLines(f.onlyOutput(), 1);
        int printed = 0;
        for (const std::string& line : lines) printed += line.starts_with("15/01/2024") ? 1 : 0;
        EXPECT_EQ(printed, c.printed) << c.count << " " << c.records;
        EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI COMPLESSIVI", true));
        if (c.zeroMarkAt > 0) {  // the marked record's fallback total still counts
            EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI COMPLESSIVI 0.00 0.00 300.00"));
        }
    }
}

TEST(RegisterRun, AMissingExportStillPrintsTheRegisterButFails) {
    RegisterFixture f;
    f.putExport("regd.tmp", Header{}.record());
    EXPECT_EQ(f.run(RegisterVariant::sreg1()), 1);
    ASSERT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario C:\\qorn\\regi1.tmp al record  1"});
    EXPECT_EQ(f.fake.messages.shown()[0].caption, "Marsolt1");
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    EXPECT_EQ(testsupport::qpdfCheck(f.onlyOutput()), 0);
    const auto lines = reporttest::pageLines(f.onlyOutput(), 1);
    EXPECT_TRUE(reporttest::hasLine(lines, "Periodo GENNAIO 2024   Sottoconto da elaborare"));
    EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI COMPLESSIVI 0.00 0.00 0.00"));
    EXPECT_NE(f.log.str().find("con i problemi detti sopra; nessun visualizzatore avviato\n"), std::string::npos)
        << f.log.str();
}

TEST(RegisterRun, AMissingTemplatePrintsWithoutBackgroundAndSaysSo) {
    RegisterFixture f;
    const std::filesystem::path disk = f.fake.drive('d') / "qorn" / "coge" / "vuoto.pdf";
    f.put(Header{}, registertest::plainDocs(1));
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 0);
    EXPECT_EQ(f.log.str(), "marsolt: il modello D:\\\\qorn\\coge\\vuoto.pdf (file \"" + disk.string() +
                               "\") non si può leggere (il file non esiste): le pagine sono stampate senza sfondo\n");
    EXPECT_EQ(f.fake.viewer.opened.size(), 1u);
    EXPECT_EQ(testsupport::qpdfCheck(f.onlyOutput()), 0);
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(f.onlyOutput(), 1), "ALFA COMMERCIO S.R.L.", true));
}

TEST(RegisterRun, AnOutputFolderThatCannotBeMadeFailsWithoutViewer) {
    RegisterFixture f;
    f.putTemplate();
    f.put(Header{}, registertest::plainDocs(1));
    std::filesystem::remove_all(f.programDir);
    testsupport::writeFile(f.programDir, "not a folder");
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const std::string folder = (f.programDir / "COPIEPDF").string();
    EXPECT_TRUE(f.log.str().starts_with("marsolt: il PDF \"" + folder + "/" + kRegisterFile +
                                        "\" non si può scrivere: la cartella \"" + folder +
                                        "\" non si può creare (nel percorso c'è un file al posto di una cartella)\n"))
        << f.log.str();
    EXPECT_TRUE(f.log.str().ends_with("\nmarsolt: 1 passo saltato in tutto\nmarsolt: PDF non scritto; nessun visualizzatore avviato\n"))
        << f.log.str();
}

TEST(RegisterRun, TheTextRunsAlongTheLongSide) {
    RegisterFixture f;  // no template: only the register's own ink
    f.put(Header{}, registertest::plainDocs(20));
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 0);
    testsupport::Raster page(f.onlyOutput());
    ASSERT_EQ(page.width(), 596);
    ASSERT_EQ(page.height(), 842);
    auto inked = [&](int x, int y) { return page.at(x, y).r < 128; };
    int longestColumn = 0, longestRow = 0;
    for (int x = 0; x < page.width(); ++x) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y) n += inked(x, y);
        longestColumn = std::max(longestColumn, n);
    }
    for (int y = 0; y < page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < page.width(); ++x) n += inked(x, y);
        longestRow = std::max(longestRow, n);
    }
    // The rules of 153 "-" run up the page over nearly its whole height; across it no row
    // meets that much ink.
    EXPECT_GT(longestColumn, page.height() / 2);
    EXPECT_LT(longestRow, page.width() / 3);
}

}  // namespace

namespace {

// Answers nothing: the program dies at the first message it shows.
class DyingMessageBox : public platform::MessageBox {
public:
    platform::MessageAnswer show(const std::string&, const std::string&, platform::MessageButtons,
                                 platform::MessageIcon) override {
        std::abort();
    }
};

TEST(RegisterRunDeathTest, ARunThatDiesMidwayLeavesTheEarlierPdfAsItWas) {
    RegisterFixture f;
    f.putTemplate();
    Header header;
    header.documents = 40;  // the export holds 30: the read of document 31 shows a message
    f.put(header, registertest::plainDocs(30));
    const std::string earlier = "the register of an earlier run";
    testsupport::writeFile(f.output(kRegisterFile), earlier);
    DyingMessageBox dying;
    reports::ReportEnvironment environment = f.environment();
    environment.services.messageBox = &dying;
    EXPECT_DEATH(
        {
            vatregister::RegisterForm form(RegisterVariant::sreg(), environment);
            form.run();
        },
        "");
    EXPECT_EQ(testsupport::readFile(f.output(kRegisterFile)), earlier);
}

TEST(RegisterRunDeathTest, ARunWhoseWritesFailMidwayLeavesTheEarlierPdfAndNothingBesideIt) {
    RegisterFixture f;
    f.putTemplate();
    Header header;
    header.documents = 400;
    f.put(header, registertest::plainDocs(400));
    const std::string earlier = "the register of an earlier run";
    testsupport::writeFile(f.output(kRegisterFile), earlier);
    // The file may grow to 20 kB: a write beyond fails as on a full disk.
    const auto runLimited = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int status = f.run(RegisterVariant::sreg());
        std::cerr << f.log.str();
        std::_Exit(status);
    };
    EXPECT_EXIT(runLimited(), testing::ExitedWithCode(1),
        "marsolt: il PDF \"[^\n]*\" non si può scrivere: la scrittura del file non è riuscita \\(il disco è "
        "pieno, o il file supera la grandezza ammessa\\)\n"
        "marsolt: 1 passo saltato in tutto\n"
        "marsolt: PDF non scritto: questa esecuzione non ha cambiato \"[^\n]*\"; nessun visualizzatore avviato\n");
    EXPECT_EQ(testsupport::readFile(f.output(kRegisterFile)), earlier);
    EXPECT_EQ(f.onlyOutput(), f.output(kRegisterFile));
}

TEST(RegisterRun, AnOutputThatCannotBeWrittenIsSaidOnceHoweverLongTheRegister) {
    RegisterFixture f;
    f.putTemplate();
    Header header;
    header.documents = 300;
    f.put(header, registertest::plainDocs(300));
    testsupport::writeFile(f.programDir / "COPIEPDF", "a file where the folder should be");
    EXPECT_EQ(f.run(RegisterVariant::sreg()), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    std::vector<std::string> lines;
    std::istringstream in(f.log.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string folder = (f.programDir / "COPIEPDF").string();
    ASSERT_EQ(lines.size(), 3u) << f.log.str();
    EXPECT_EQ(lines[0], "marsolt: il PDF \"" + folder + "/" + kRegisterFile + "\" non si può scrivere: la cartella \"" +
                            folder + "\" non si può creare (c'è già un file con quel nome)");
    EXPECT_EQ(lines[1], "marsolt: 1 passo saltato in tutto");
    EXPECT_EQ(lines[2], "marsolt: PDF non scritto; nessun visualizzatore avviato");
}

}  // namespace
