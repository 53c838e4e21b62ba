/*
 * Tests `FrmMain::proponivalori`. It reads the boxes a reading leaves in `Tx`, the company's VAT
 * number and tax code in `Text2` and `Text4`, and the company's chart and link-table files. From
 * them it writes its proposals back into other `Tx` boxes. Each case builds a fresh Proposals
 * fixture, because the proposals both read and overwrite the same boxes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "invoiceimport/FrmMain.h"
#include "platform/Text.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using pellirontest::Account;
using pellirontest::coge;

namespace {

// The company's identifiers, set in `Text2` and `Text4`. The cases put them in the seller's or
// buyer's boxes to make the invoice a sale or a purchase.
const std::string kCompanyVat = "01234567890";
const std::string kCompanyTaxCode = "RSSMRA80A01H501U";

// Company 7 of 2024 chosen, its chart per year; the boxes as a reading leaves them.
struct Proposals : pellirontest::PellironFixture {
    Proposals() {
        // Starts in year 2024, whose suffix ".024" the chart file below carries. Company 7 goes
        // both in `Text8` and in `codazienda`, and its folder is created so the chart can be
        // written.
        start("2024");
        frm.Text8.setText("  7");
        frm.Text2.setText(kCompanyVat);
        frm.Text4.setText(kCompanyTaxCode);
        archivi.codazienda = "7";
        fs::create_directories(coge(driveE()) / "7");
    }
    void chartFile(const std::vector<Account>& accounts) {
        testsupport::writeFile(coge(driveE()) / "7" / "sottg7.024", pellirontest::chart(accounts));
    }
    // The link table lies in the shared coge folder, not in the company's folder.
    void linkTable(const std::string& bytes) { testsupport::writeFile(coge(driveE()) / "racfe.dat", bytes); }
    /// Summary rows from their (VAT code, Natura, taxable, tax) texts.
    void rows(const std::vector<std::array<std::string, 4>>& texts) {
        // Rows not given keep whatever their boxes hold; a fresh fixture leaves them empty.
        for (size_t r = 0; r < texts.size(); ++r)
            for (size_t c = 0; c < 4; ++c) setTx(kRowBoxes[r][c], texts[r][c]);
    }
    // For each of the five summary rows, the boxes of VAT code, Natura, taxable and tax; row 1
    // taxable is box 57. The tests below expect row r's description in box 76+r and its account in
    // box 71+r.
    static constexpr int kRowBoxes[5][4] = {
        {59, 52, 57, 53}, {50, 43, 46, 45}, {39, 32, 38, 36}, {31, 27, 29, 28}, {25, 22, 24, 23}};
};

}  // namespace

TEST(Proposals, DocumentKindAndSide) {
    struct Case {
        const char* name;
        std::string type, sellerVat, sellerTaxCode, buyerVat, buyerTaxCode;
        std::string kind, code;
        int acquisto;
    };
    // The sale test runs first and matches the seller's VAT number or tax code against the
    // company's. The purchase test then matches the buyer's VAT number, or the buyer's tax code,
    // against the company's VAT number. A trailing blank breaks a match. When neither side is the
    // company, TD01 and TD04 count as issued and TD06 is a "Parcella". TD02 matches no rule and
    // leaves everything as set.
    const Case cases[] = {
        {"TD01 between others", "TD01", "111", "", "222", "", "Fattura Emessa", "1", 0},
        {"TD06 between others", "TD06", "111", "", "222", "", "Parcella", "1", 0},
        {"TD06 issued by the company", "TD06", kCompanyVat, "", "222", "", "Fattura Emessa", "1", 0},
        {"TD06 received by the company", "TD06", "111", "", kCompanyVat, "", "Fattura Acquisti", "3", 1},
        {"TD01 received by the company", "TD01", "111", "", kCompanyVat, "", "Fattura Acquisti", "3", 1},
        {"TD04 issued, found by the tax code", "TD04", "111", kCompanyTaxCode, "222", "", "Ns.Nota Credito", "2", 0},
        {"TD04 received", "TD04", "111", "", kCompanyVat, "", "Vs.Nota Credito", "4", 1},
        {"buyer's tax code equal to the company's VAT number", "TD01", "111", "", "", kCompanyVat, "Fattura Acquisti",
         "3", 1},
        {"the sale test wins", "TD04", kCompanyVat, "", kCompanyVat, "", "Ns.Nota Credito", "2", 0},
        // The purchase test compares the buyer's tax code with the company's VAT number only.
        {"buyer's tax code equal to the company's tax code", "TD02", "111", "", "", kCompanyTaxCode, "before", "9", 1},
        {"blanks count", "TD02", kCompanyVat + " ", "", "222", "", "before", "9", 1},
        {"no rule holds", "TD02", "111", "", "222", "", "before", "9", 1},
    };
    for (const Case& c : cases) {
        Proposals f;
        f.setTx(17, c.type);
        f.setTx(1, c.sellerVat);
        f.setTx(2, c.sellerTaxCode);
        f.setTx(9, c.buyerVat);
        f.setTx(16, c.buyerTaxCode);
        // Preset values that the "no rule holds" cases must find unchanged, acquisto included.
        f.setTx(66, "before");
        f.setTx(67, "9");
        f.frm.acquisto = 1;
        f.frm.proponivalori();
        EXPECT_EQ(f.tx(66), c.kind) << c.name;
        EXPECT_EQ(f.tx(67), c.code) << c.name;
        EXPECT_EQ(f.frm.acquisto, c.acquisto) << c.name;
        EXPECT_TRUE(f.messages().empty()) << c.name;
    }
}

TEST(Proposals, WithholdingRowAndDocumentTotal) {
    struct Case {
        const char* name;
        std::vector<std::array<std::string, 4>> rows;
        std::string withholding;
        int withholdingRow;  // 0 for none
        std::string total;
    };
    // The withholding's negated amount replaces the taxable of the first row whose taxable plus
    // tax is zero; an empty row adds up to zero too. The total is summed after that. Case 1:
    // 1000+220+100+10 = 1330, row 3 takes -40, so 1290. Case 2: row 2 sums to 0, takes -40, so
    // 1000+220-40-100 = 1080. With no zero row the withholding is dropped. The total is
    // left-aligned in 12 characters. Whole values get ".00", other values keep only their digits
    // (1220.5, .5), and a comma ends the number read.
    const Case cases[] = {
        {"two rows and a withholding",
         {{"22.00", "", "1000.00", "220.00"}, {"10.00", "", "100.00", "10.00"}},
         "40.00",
         3,
         "1290.00     "},
        {"the first row adding up to 0",
         {{"22.00", "", "1000.00", "220.00"}, {"22.00", "", "100.00", "-100.00"}},
         "40.00",
         2,
         "1080.00     "},
        {"five rows leave no place",
         {{"22", "", "1", "1"}, {"22", "", "1", "1"}, {"22", "", "1", "1"}, {"22", "", "1", "1"}, {"22", "", "1", "1"}},
         "40.00",
         0,
         "10.00       "},
        {"a half", {{"22.00", "", "1000.25", "220.25"}}, "", 0, "1220.5      "},
        {"a credit note", {{"22.00", "", "-100.00", "-22.00"}}, "", 0, "-122.00     "},
        {"below one", {{"22.00", "", "0.25", "0.25"}}, "", 0, ".5          "},
        {"no amounts", {}, "", 0, "0.00        "},
        {"a comma ends the number", {{"22.00", "", "1234,56", "0"}}, "", 0, "1234.00     "},
        {"twelve characters", {{"22.00", "", "123456789", "0"}}, "", 0, "123456789.00"},
    };
    for (const Case& c : cases) {
        Proposals f;
        f.rows(c.rows);
        f.setTx(21, c.withholding);
        f.frm.proponivalori();
        EXPECT_EQ(f.tx(83), c.total) << c.name;
        // The description "Ritenuta Irpef" goes only to the row that took the withholding.
        for (int row = 1; row <= 5; ++row) {
            const bool placed = row == c.withholdingRow;
            if (placed) {
                EXPECT_EQ(f.tx(Proposals::kRowBoxes[row - 1][2]), "-" + c.withholding) << c.name;
                EXPECT_EQ(f.tx(76 + row), "Ritenuta Irpef") << c.name;
            } else {
                EXPECT_NE(f.tx(76 + row), "Ritenuta Irpef") << c.name << " row " << row;
            }
        }
        EXPECT_TRUE(f.messages().empty()) << c.name;
    }
}

TEST(Proposals, ATotalTooLongStopsTheProposalsWithTheErrorBoxes) {
    Proposals f;
    // The total 1234567890.00 has 13 characters, one past the 12 the total box takes.
    f.rows({{"22.00", "", "1234567890", "0"}});
    f.setTx(20, "42/A");
    f.setTx(84, "ROSSI SRL");
    f.setTx(83, "kept");
    f.frm.proponivalori();
    // An overflow shows error 6 in three boxes and stops the proposals before the total is
    // written, so box 83 keeps its old text.
    EXPECT_EQ(f.messages(), (std::vector<std::string>{"errore numero: 6", "descrizione: Overflow",
                                                      "sorgente dell'errore: Pelliron"}));
    EXPECT_EQ(f.tx(83), "kept");
    EXPECT_EQ(f.tx(82), "");                                  // the later steps did not run
    EXPECT_EQ(f.tx(71), "ROSSI SRL" + std::string(11, ' '));  // the extra description still follows
}

TEST(Proposals, ZeroRateRowsTakeTheDescriptionOfTheirNatura) {
    Proposals f;
    // A "0.00" rate with Natura N2 or N1 blanks that row's VAT code and writes the Natura's
    // description. N5 writes none, and the rate "0" is not taken as zero. Row 4's taxable "0" does
    // not stop its N1 description.
    f.rows({{"0.00", "N2", "100.00", "0.00"},
            {"0", "N1", "50.00", "0.00"},
            {"0.00", "N5", "10.00", "0.00"},
            {"0.00", "N1", "0", "0"},
            {"22.00", "", "100.00", "22.00"}});
    // Stale text in row 3's description box, which the proposals must blank.
    f.setTx(79, "from an earlier invoice");
    f.frm.proponivalori();
    EXPECT_EQ(f.tx(59), "");
    EXPECT_EQ(f.tx(77), "Non soggette");
    EXPECT_EQ(f.tx(50), "0");  // "0" is no "0.00": the row stays as it is
    EXPECT_EQ(f.tx(78), "");
    EXPECT_EQ(f.tx(39), "");
    EXPECT_EQ(f.tx(79), "");  // N5 has no description: none from another row either
    EXPECT_EQ(f.tx(31), "");
    EXPECT_EQ(f.tx(80), "Escluse Art.15");
    EXPECT_EQ(f.tx(25), "22.00");
}

TEST(Proposals, NumberAndDates) {
    struct Case {
        std::string date, date2, expected1, expected2;
    };
    // A dd/mm/yyyy date becomes ddmmyy in box 69. Box 95 keeps a date of its own but takes box
    // 69's when it is empty or "000000", and an empty date gives empty boxes.
    const Case cases[] = {
        {"05/01/2023", "", "050123", "050123"},
        {"05/01/2023", "311222", "050123", "311222"},
        {"05/01/2023", "000000", "050123", "050123"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Proposals f;
        f.setTx(19, c.date);
        f.setTx(95, c.date2);
        f.setTx(20, "FT-2023/000123");
        f.frm.proponivalori();
        EXPECT_EQ(f.tx(69), c.expected1) << c.date;
        EXPECT_EQ(f.tx(95), c.expected2) << c.date;
        EXPECT_EQ(f.tx(82), "FT-2023/000123");
    }
}

TEST(Proposals, LinkTableProposesTheCodeAndTheCounterAccount) {
    // Codes and accounts for document kinds 1 to 4 in that order; kind 2 holds "  0" and "   0".
    const std::string table = pellirontest::raccordo({" 1 ", "  0", " 12", "abc"}, {"4105", "   0", "4201", "    "});
    struct Case {
        const char* name;
        std::optional<std::string> file;  // the link table's bytes; none: no file
        std::string sellerVat, buyerVat;  // the company's VAT number makes a sale or a purchase
        std::string type;
        std::string code, account;
    };
    // A purchase of TD01 is kind 3, so " 12" and "4201". A code and account of 0, a missing or
    // empty table, or one whose first byte is not "$" propose no account and leave the code the
    // kind gave.
    const Case cases[] = {
        {"purchase", table, "111", kCompanyVat, "TD01", " 12", "4201"},
        {"code and account 0 propose nothing", table, kCompanyVat, "222", "TD04", "2", ""},
        {"kind 1", table, "111", "222", "TD01", " 1 ", "4105"},
        {"no table", std::nullopt, "111", "222", "TD01", "1", ""},
        {"table never saved", " " + table.substr(1), "111", "222", "TD01", "1", ""},
        {"empty table", "", "111", "222", "TD01", "1", ""},
    };
    for (const Case& c : cases) {
        Proposals f;
        if (c.file) f.linkTable(*c.file);
        // Row 2 sums to zero and takes the withholding, so it too has a taxable and gets the
        // account. No fourth row is given, so box 75 stays empty.
        f.rows({{"22.00", "", "100.00", "22.00"}, {"22.00", "", "0", "0"}, {"0.00", "N1", "50.00", "0"}});
        f.setTx(21, "20.00");
        f.setTx(1, c.sellerVat);
        f.setTx(9, c.buyerVat);
        f.setTx(17, c.type);
        f.frm.proponivalori();
        EXPECT_EQ(f.tx(67), c.code) << c.name;
        // Every row with a taxable amount, the withholding row among them, gets the account.
        EXPECT_EQ(f.tx(72), c.account) << c.name;
        EXPECT_EQ(f.tx(73), c.account) << c.name;  // the withholding row
        EXPECT_EQ(f.tx(74), c.account) << c.name;
        EXPECT_EQ(f.tx(75), "") << c.name;
        EXPECT_TRUE(f.messages().empty()) << c.name;
        // The link table's file is expected closed once the proposals end.
        EXPECT_FALSE(f.archivi.file(8).isOpen());
    }
}

TEST(Proposals, OperationTypeOfTheSide) {
    Proposals f;
    // A sale fills operation type 0 and its description in boxes 85 and 86, and leaves the
    // purchase boxes 87 and 88 as they were.
    f.setTx(17, "TD01");
    f.setTx(87, "21");
    f.setTx(88, "kept");
    f.frm.proponivalori();
    EXPECT_EQ(f.tx(85), "0");
    EXPECT_EQ(f.tx(86), "Normale operazione di vendita");
    EXPECT_EQ(f.tx(87), "21");
    EXPECT_EQ(f.tx(88), "kept");

    Proposals g;
    // A purchase fills boxes 87 and 88 with type 3 and leaves the sale box 85 at "5".
    g.setTx(9, kCompanyVat);
    g.setTx(85, "5");
    g.frm.proponivalori();
    EXPECT_EQ(g.tx(87), "3");
    EXPECT_EQ(g.tx(88), "Acquisti per la rivendita/prod.beni e servizi");
    EXPECT_EQ(g.tx(85), "5");
}

TEST(Proposals, CustomerOrSupplierAccountFromTheChart) {
    const std::string taxCode = "BNCLGU70B02F205X";
    const std::string vat = "09876543210";
    struct Case {
        const char* name;
        bool purchase;
        std::string key;  // buyer's tax code of a sale, seller's VAT number of a purchase
        std::vector<Account> accounts;
        std::string name84, account70;
    };
    // A sale looks up the buyer's tax code and a purchase the seller's VAT number. Kind 1 serves
    // sales, kind 2 purchases and kind 3 both. Identifier kind 0 is compared as a tax code and
    // kind 1 as a VAT number, and any other kind never matches. Accounts not in use are skipped,
    // the first match wins, and records past 6000 are not searched. A match gives its name fitted
    // to 34 characters and the number after one blank; no match gives "Codice inesistente" and an
    // empty account.
    const Case cases[] = {
        {"customer by tax code",
         false,
         taxCode,
         {{5, "GENERALE", 0, 0, taxCode}, {123, "BIANCHI LUIGI", 1, 0, taxCode}},
         platform::fitLeft("BIANCHI LUIGI", 34),
         " 123"},
        {"customer with a VAT number against a tax code",
         false,
         taxCode,
         {{9, "BIANCHI SRL", 1, 1, vat}},
         "Codice inesistente",
         ""},
        {"customer with a VAT number against its digits",
         false,
         vat,
         {{9, "BIANCHI SRL", 1, 1, vat}},
         platform::fitLeft("BIANCHI SRL", 34),
         " 9"},
        {"a supplier is no customer", false, taxCode, {{9, "FORNITORE", 2, 0, taxCode}}, "Codice inesistente", ""},
        {"supplier by VAT number",
         true,
         vat,
         {{1, "CLIENTE", 1, 1, vat}, {2, "SPENTO", 2, 1, vat, false}, {3, "FORNITORE", 2, 1, vat}},
         platform::fitLeft("FORNITORE", 34),
         " 3"},
        {"another kind serves both sides", true, vat, {{4, "ALTRO", 3, 1, vat}}, platform::fitLeft("ALTRO", 34), " 4"},
        {"the first match",
         false,
         taxCode,
         {{6, "PRIMO", 1, 0, taxCode}, {7, "SECONDO", 1, 0, taxCode}},
         platform::fitLeft("PRIMO", 34),
         " 6"},
        {"another identifier kind never matches",
         false,
         taxCode,
         {{6, "PRIMO", 1, 2, taxCode}},
         "Codice inesistente",
         ""},
        {"beyond record 6000", false, taxCode, {{6001, "LONTANO", 1, 0, taxCode}}, "Codice inesistente", ""},
    };
    for (const Case& c : cases) {
        Proposals f;
        f.chartFile(c.accounts);
        if (c.purchase) {
            f.setTx(9, kCompanyVat);
            f.setTx(1, c.key);
        } else {
            f.setTx(17, "TD01");
            f.setTx(16, c.key);
        }
        f.setTx(70, "old");
        f.frm.proponivalori();
        EXPECT_EQ(f.tx(84), c.name84) << c.name;
        EXPECT_EQ(f.tx(70), c.account70) << c.name;
        // Box 71 is box 84 followed by 11 blanks, 45 characters when the name is fitted to 34.
        EXPECT_EQ(f.tx(71), f.tx(84) + std::string(11, ' ')) << c.name;
        EXPECT_TRUE(f.messages().empty()) << c.name;
        // The chart's file is expected closed once the lookup ends.
        EXPECT_FALSE(f.archivi.file(7).isOpen()) << c.name;
    }
}

TEST(Proposals, ChosenInvoiceIsReadAndProposed) {
    Proposals f;
    testsupport::TempDir folder;
    pellirontest::InvoiceXml invoice;  // received by the company (its VAT number as the buyer's)
    invoice.ritenuta = "40.00";
    testsupport::writeFile(folder / "IT09876543210_00042.xml", pellirontest::invoiceXml(invoice));
    // A supplier account matching the invoice's seller VAT number, and a link table that gives
    // kind 3 the code " 3 " and the account 6010.
    f.chartFile({{412, "IDRAULICA BIANCHI S.R.L.", 2, 1, "09876543210"}});
    f.linkTable(pellirontest::raccordo({" 1 ", " 2 ", " 3 ", " 4 "}, {"4105", "4105", "6010", "6010"}));
    f.desktop.fileChoices.push_back(folder / "IT09876543210_00042.xml");
    // Takes the queued path from `fileChoices` as the chosen file, reads it and makes the
    // proposals in one step.
    f.frm.Command2_Click();
    EXPECT_TRUE(f.messages().empty());
    EXPECT_EQ(f.desktop.fileDialogTitles, std::vector<std::string>{"Seleziona il file da aprire"});
    EXPECT_EQ(f.frm.filefattura, folder / "IT09876543210_00042.xml");
    const std::pair<int, std::string> expected[] = {
        {66, "Fattura Acquisti"},
        {67, " 3 "},
        {69, "050324"},
        {95, "050324"},
        {70, " 412"},
        {84, platform::fitLeft("IDRAULICA BIANCHI S.R.L.", 34)},
        {71, platform::fitLeft("IDRAULICA BIANCHI S.R.L.", 45)},
        {82, "42/A"},
        {87, "3"},
        {88, "Acquisti per la rivendita/prod.beni e servizi"},
        {83, "1302.00     "},
        {59, "22.00"},
        {72, "6010"},
        {50, ""},        // the zero-rate row
        {46, "-40.00"},  // took the withholding first
        {78, "Escluse Art.15"},
        {73, "6010"},
        {74, ""},
    };
    for (const auto& [box, text] : expected) EXPECT_EQ(f.tx(box), text) << "Tx " << box;
    EXPECT_EQ(f.frm.acquisto, 1);
}

TEST(Proposals, AnInvoiceThatCannotBeReadProposesNothing) {
    Proposals f;
    testsupport::TempDir folder;
    f.setTx(66, "kept");
    f.setTx(83, "kept");
    f.desktop.fileChoices.push_back(folder / "assente.xml");
    // The chosen file does not exist, so three boxes report the failure and no proposal runs:
    // boxes 66 and 83 keep their texts.
    f.frm.Command2_Click();
    EXPECT_EQ(f.messages().size(), 3u);
    EXPECT_EQ(f.tx(66), "kept");
    EXPECT_EQ(f.tx(83), "kept");
}
