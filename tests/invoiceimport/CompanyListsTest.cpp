/*
 * Tests of the main form's lookups. The company selection reads the year's company files and loads
 * the chosen company into the window. The lists of accounts, VAT codes, transaction codes and
 * fixed choices fill their text boxes. Fixtures write company files, charts and tables on fake
 * drive E, pick sets the line the list dialog answers with (an empty pick acting as a cancel), and
 * a Command*_Click runs the lookup. Each test then checks listed (the lines of each list shown),
 * host.shown (the forms shown), the Tx boxes and the message boxes.
 */
#include <gtest/gtest.h>

#include "invoiceimport/FrmMain.h"
#include "platform/Text.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using invoiceimport::Form;
using pellirontest::Account;
using pellirontest::coge;
using pellirontest::Company;

namespace {

// The lines the tests expect hold this name padded to 34 columns, not at its own length.
const std::string kName12 = "STUDIO ROSSI SRL";  // 16 characters

// Writes five companies for 2024. Choosing 12 sets chart kind 1 and choosing 3 sets kind 0. Of the
// five, only 3, 12 and 250 are expected in the list: 40 is marked out of use and 77 carries the
// .023 suffix.
struct Companies : pellirontest::PellironFixture {
    Companies() {
        start("2024");
        pellirontest::writeCompanies(driveE(), {
                                                   {3, "FERRAMENTA ESEMPIO SRL", "01234567890", "RSSMRA80A01H501U"},
                                                   {12, kName12, "09876543210", "09876543210     ", true, 1},
                                                   {40, "CESSATA SPA", "", "", false},
                                                   {77, "ALTRO ANNO SNC", "", "", true, 0, ".023"},
                                                   {250, std::string(34, 'Z'), "11111111111", "2222222222222222"},
                                               });
    }
};

// The account lists read the chart of the chosen company (12, one chart for all years).
struct Lookups : pellirontest::PellironFixture {
    // Acts as if company 12 had been chosen: the code box, archivi.codazienda and chart kind 1,
    // which reads the chart with no year suffix.
    Lookups() {
        start("2024");
        frm.Text8.setText(" 12");
        archivi.codazienda = "12";
        frm.tipopianoconti = 1;
    }
    // Writes company 12's chart without a year suffix, the file that kind 1 reads.
    void chartFile(const std::vector<Account>& accounts) {
        testsupport::writeFile(coge(driveE()) / "12" / "sottg12", pellirontest::chart(accounts));
    }
};

// How the lists below split these accounts: 4 is out of use and never listed, 2 is the only
// customer, 5 and 123 are the suppliers, and 1, 3 and 12 are the general accounts.
const std::vector<Account> kChart = {
    {1, "CASSA", 0},
    {2, "ROSSI MARIO", 1, 0, "RSSMRA80A01H501U"},
    {3, "BANCA POPOLARE", 0},
    {4, "VECCHIO CONTO", 0, 0, "", false},
    {5, "IDRAULICA BIANCHI SRL", 2, 1, "09876543210"},
    {12, "MERCI C/VENDITE", 0},
    {123, "FORNITORE ESTERO", 2},
};

// A list line as the account dialogs show it: the number padded to 4 columns, a space, then the
// name padded to 34. For example, 12 gives "12  " followed by a space and the name.
std::string accountLine(int number, const std::string& name) {
    return platform::fitLeft(std::to_string(number), 4) + " " + platform::fitLeft(name, 34);
}

}  // namespace

// Cancelling still records the one list shown, on the Scrol form. The lines hold codes
// right-aligned in 3 columns, a space, then the name in 34 columns. Slot 1 is closed afterwards.
TEST(CompanySelection, ListsTheCompaniesInUseOfTheYearInOrder) {
    Companies f;
    f.pick("");
    f.frm.Command4_Click();
    ASSERT_EQ(f.listed.size(), 1u);
    EXPECT_EQ(f.listed[0],
              (std::vector<std::string>{"  3 " + platform::fitLeft("FERRAMENTA ESEMPIO SRL", 34),
                                        " 12 " + platform::fitLeft(kName12, 34), "250 " + std::string(34, 'Z')}));
    EXPECT_EQ(f.host.shown, std::vector<Form>{Form::Scrol});
    EXPECT_TRUE(f.messages().empty());
    EXPECT_FALSE(f.archivi.file(1).isOpen());
}

TEST(CompanySelection, ChoosingACompanyLoadsItIntoTheWindow) {
    Companies f;
    f.pick(" 12");
    f.frm.Command4_Click();
    EXPECT_EQ(f.frm.Text8.text(), " 12");
    EXPECT_EQ(f.frm.Text1.text(), kName12);
    EXPECT_EQ(f.archivi.codazienda, "12");
    EXPECT_EQ(f.frm.Text2.text(), "09876543210");
    EXPECT_EQ(f.frm.Text4.text(), "09876543210     ");
    EXPECT_EQ(f.frm.tipopianoconti, 1);
    // The title line is the fixed text followed by the chosen company's name padded to 34.
    EXPECT_EQ(f.frm.Label4, "Valmora  Razuzez Fatture Elettroniche " + platform::fitLeft(kName12, 34));
    EXPECT_TRUE(f.messages().empty());
    EXPECT_FALSE(f.archivi.file(1).isOpen());

    // A second company: the title line holds both names, in the order chosen.
    f.pick("  3");
    f.frm.Command4_Click();
    // codazienda keeps the code without the spaces of the list line, while Text8 keeps them.
    EXPECT_EQ(f.archivi.codazienda, "3");
    EXPECT_EQ(f.frm.Text1.text(), "FERRAMENTA ESEMPIO SRL");
    EXPECT_EQ(f.frm.Text4.text(), "RSSMRA80A01H501U");
    EXPECT_EQ(f.frm.tipopianoconti, 0);
    EXPECT_EQ(f.frm.Label4, "Valmora  Razuzez Fatture Elettroniche " + platform::fitLeft(kName12, 34) + " " +
                                platform::fitLeft("FERRAMENTA ESEMPIO SRL", 34));
}

// The 34-character name of company 250 is cut to 30 in Text1 but kept whole in the title.
TEST(CompanySelection, AFullNameShowsThirtyCharactersAndTheTitleAllOfThem) {
    Companies f;
    f.pick("250");
    f.frm.Command4_Click();
    EXPECT_EQ(f.frm.Text1.text(), std::string(30, 'Z'));
    EXPECT_EQ(f.frm.Label4, "Valmora  Razuzez Fatture Elettroniche " + std::string(34, 'Z'));
}

TEST(CompanySelection, CancelKeepsThePreviousCompany) {
    Companies f;
    f.pick(" 12");
    f.frm.Command4_Click();
    // The title is saved so the cancel below can be shown to change nothing that the first choice
    // set.
    const std::string title = f.frm.Label4;
    f.pick("");
    f.frm.Command4_Click();
    EXPECT_EQ(f.archivi.codazienda, "12");
    EXPECT_EQ(f.frm.Text8.text(), " 12");
    EXPECT_EQ(f.frm.Text1.text(), kName12);
    EXPECT_EQ(f.frm.Text2.text(), "09876543210");
    EXPECT_EQ(f.frm.tipopianoconti, 1);
    EXPECT_EQ(f.frm.Label4, title);

    // With no company chosen before, a cancel leaves everything empty.
    Companies g;
    g.pick("");
    g.frm.Command4_Click();
    EXPECT_EQ(g.archivi.codazienda, "");
    EXPECT_EQ(g.frm.Text8.text(), "");
    EXPECT_EQ(g.frm.Label4, "Valmora  Razuzez Fatture Elettroniche");
}

TEST(CompanySelection, UnreadableRecordsAreReportedAndNeverTakenFromAnotherCompany) {
    Companies f;
    // Company 5's file is shorter than one record: it is not listed (the buffer still holds
    // company 3). Company 7 has no tenth record: its chart counts as a per-year one.
    testsupport::writeFile(coge(f.driveE()) / "5" / "dittg5.024", "$ CORTO");
    // Company 7 is written as in use with kind 1 and only one record. Reading its record 10 fails
    // with code 62, and the chart kind stays 0.
    pellirontest::writeCompanies(f.driveE(), {{7, "SENZA DECIMO RECORD", "", "", true, 1, ".024", 1}});
    f.pick("  7");
    f.frm.Command4_Click();
    ASSERT_EQ(f.listed.size(), 1u);
    // Four lines are expected: 3, 7, 12 and 250, in order of code. Company 5 is missing because
    // its record could not be read.
    ASSERT_EQ(f.listed[0].size(), 4u);
    EXPECT_EQ(f.listed[0][1].substr(0, 4), "  7 ");
    EXPECT_EQ(f.messages(),
              (std::vector<std::string>{
                  "Errore di lettura tipo  62 nel file binario E:\\qorn\\coge\\5\\dittg5.024 al record  1",
                  "Errore di lettura tipo  62 nel file binario E:\\qorn\\coge\\7\\dittg7.024 al record  10",
              }));
    EXPECT_EQ(f.archivi.codazienda, "7");
    EXPECT_EQ(f.frm.tipopianoconti, 0);
}

TEST(CompanySelection, NoCompanyFileGivesAnEmptyList) {
    // No company file is written at all. The dialog still shows, empty, and no box is shown.
    pellirontest::PellironFixture f;
    f.start();
    f.pick("");
    f.frm.Command4_Click();
    ASSERT_EQ(f.listed.size(), 1u);
    EXPECT_TRUE(f.listed[0].empty());
    EXPECT_TRUE(f.messages().empty());
}

TEST(LookupLists, AccountListsOfferTheAccountsOfTheirKind) {
    struct Case {
        const char* name;
        std::function<void(invoiceimport::FrmMain&)> click;
        std::string transactionCode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"counter-account",
         [](auto& m) { m.Command10_Click(); },
         "3",
         {accountLine(1, "CASSA"), accountLine(3, "BANCA POPOLARE"), accountLine(12, "MERCI C/VENDITE")}},
        {"customers for code 1", [](auto& m) { m.Command27_Click(); }, "1", {accountLine(2, "ROSSI MARIO")}},
        {"customers for code 2", [](auto& m) { m.Command27_Click(); }, " 2 ", {accountLine(2, "ROSSI MARIO")}},
        {"suppliers for code 3",
         [](auto& m) { m.Command27_Click(); },
         "3",
         {accountLine(5, "IDRAULICA BIANCHI SRL"), accountLine(123, "FORNITORE ESTERO")}},
        {"suppliers for code 4",
         [](auto& m) { m.Command27_Click(); },
         "4",
         {accountLine(5, "IDRAULICA BIANCHI SRL"), accountLine(123, "FORNITORE ESTERO")}},
        {"general accounts for code 12",
         [](auto& m) { m.Command27_Click(); },
         "12",
         {accountLine(1, "CASSA"), accountLine(3, "BANCA POPOLARE"), accountLine(12, "MERCI C/VENDITE")}},
        {"general accounts for a code that is no number",
         [](auto& m) { m.Command27_Click(); },
         "A1",
         {accountLine(1, "CASSA"), accountLine(3, "BANCA POPOLARE"), accountLine(12, "MERCI C/VENDITE")}},
    };
    for (const Case& c : cases) {
        Lookups f;
        f.chartFile(kChart);
        // Box 67 holds the transaction code that Command27 reads: 1 or 2 lists customers, 3 or 4
        // suppliers, and any other code, even one that is no number, the general accounts. The " 2
        // " case shows spaces around the code are ignored. Command10 always lists the general
        // accounts.
        f.setTx(67, c.transactionCode);
        f.pick("");
        c.click(f.frm);
        ASSERT_EQ(f.listed.size(), 1u) << c.name;
        EXPECT_EQ(f.listed[0], c.lines) << c.name;
        EXPECT_EQ(f.host.shown, std::vector<Form>{Form::Scrol2}) << c.name;
        // The chart ends before record 8000: its end is no read failure.
        EXPECT_TRUE(f.messages().empty()) << c.name;
        // After each lookup, slot 7 (the chart) is expected to be closed again.
        EXPECT_FALSE(f.archivi.file(7).isOpen()) << c.name;
    }
}

TEST(LookupLists, ConfirmedLinesFillTheirBoxes) {
    struct Case {
        const char* name;
        std::function<void(invoiceimport::FrmMain&)> click;
        std::string pick;
        std::vector<std::pair<int, std::string>> boxes;
    };
    const std::string desc7 = "FATTURA VEND.";  // 13 characters
    // How the expected boxes are derived. A chosen account line is cut to 4 columns: "3 " gives "3
    // ". VAT descriptions are cut or padded to 14: 203, the third peivg entry, gives "ESENTE
    // ART.10 ", and 322 gives "IVA INDETRAIBI". The fixed codes 4 and 10 take "ALIQUOTA IVA".
    const Case cases[] = {
        {"counter-account of row 1",
         [](auto& m) { m.Command10_Click(); },
         "3 ",
         {{72, "3   "}, {77, platform::fitLeft("BANCA POPOLARE", 34)}}},
        {"counter-account of row 2",
         [](auto& m) { m.Command5_Click(); },
         "12 ",
         {{73, "12  "}, {78, platform::fitLeft("MERCI C/VENDITE", 34)}}},
        {"counter-account of row 5",
         [](auto& m) { m.Command8_Click(); },
         "1 ",
         {{76, "1   "}, {81, "CASSA" + std::string(29, ' ')}}},
        {"VAT code of row 1", [](auto& m) { m.Command9_Click(); }, "203", {{59, "203"}, {77, "ESENTE ART.10 "}}},
        {"VAT code of row 4", [](auto& m) { m.Command13_Click(); }, "322", {{31, "322"}, {80, "IVA INDETRAIBI"}}},
        {"one-digit VAT code of row 5",
         [](auto& m) { m.Command14_Click(); },
         "4 ",
         {{25, "4  "}, {81, "ALIQUOTA IVA"}}},
        {"VAT code of row 2", [](auto& m) { m.Command11_Click(); }, "10 ", {{50, "10 "}, {78, "ALIQUOTA IVA"}}},
        {"VAT code of row 3", [](auto& m) { m.Command12_Click(); }, "201", {{39, "201"}, {79, "IVA 22%       "}}},
        {"ventilazione of row 1", [](auto& m) { m.Command20_Click(); }, "1 =", {{90, "1"}}},
        {"ventilazione of row 5", [](auto& m) { m.Command24_Click(); }, "0 =", {{94, "0"}}},
        {"transaction code of one digit",
         [](auto& m) { m.Command15_Click(); },
         " 7",
         {{67, " 7 "}, {68, "  FATTURA VEN"}}},
        {"transaction code of two digits",
         [](auto& m) { m.Command15_Click(); },
         "12",
         {{67, "12 "}, {68, " " + desc7}}},
        {"sales operation type",
         [](auto& m) { m.Command17_Click(); },
         "10=",
         {{85, "10"}, {86, "Cessioni art.17,comma 6, lett.B"}}},
        {"first sales operation type",
         [](auto& m) { m.Command17_Click(); },
         "0 =",
         {{85, "0 "}, {86, "Normale operazione di vendita"}}},
        {"purchase operation type",
         [](auto& m) { m.Command18_Click(); },
         "24=",
         {{87, "24"}, {88, "Acquisti servizi art.17,comma 6 lett.C"}}},
        {"customer or supplier account", [](auto& m) { m.Command27_Click(); }, "123", {{70, "123 "}}},
    };
    for (const Case& c : cases) {
        Lookups f;
        f.chartFile(kChart);
        // The transaction table describes codes 7 and 12 alike. The VAT table gives codes 201 to
        // 203 in the order listed.
        testsupport::writeFile(coge(f.driveE()) / "causa", pellirontest::causali({{7, desc7}, {12, desc7}}, 12));
        testsupport::writeFile(coge(f.driveE()) / "peivg",
                               pellirontest::codiciIva({"IVA 22%", "IVA 10%", "ESENTE ART.10"}));
        // Code 3 makes Command27 list suppliers, the group account 123 belongs to.
        f.setTx(67, "3");
        f.pick(c.pick);
        c.click(f.frm);
        for (const auto& [box, text] : c.boxes) EXPECT_EQ(f.tx(box), text) << c.name << ", Tx " << box;
        EXPECT_TRUE(f.messages().empty()) << c.name;
    }
}

// A cancel on each of these lookups must leave all kBoxes boxes as they were. Only Command27,
// checked after the loop, clears account box 70.
TEST(LookupLists, CancelLeavesEveryBoxButTheAccountOfCommand27) {
    using Click = void (invoiceimport::FrmMain::*)();
    const Click clicks[] = {
        &invoiceimport::FrmMain::Command10_Click, &invoiceimport::FrmMain::Command9_Click,
        &invoiceimport::FrmMain::Command20_Click, &invoiceimport::FrmMain::Command15_Click,
        &invoiceimport::FrmMain::Command17_Click, &invoiceimport::FrmMain::Command18_Click,
    };
    for (Click click : clicks) {
        Lookups f;
        f.chartFile(kChart);
        for (int i = 0; i < invoiceimport::FrmMain::kBoxes; ++i) f.setTx(i, "kept " + std::to_string(i));
        std::vector<std::string> before;
        for (const auto& box : f.frm.Tx) before.push_back(box.text());
        f.pick("");
        (f.frm.*click)();
        for (int i = 0; i < invoiceimport::FrmMain::kBoxes; ++i)
            EXPECT_EQ(f.tx(i), before[static_cast<size_t>(i)]) << "Tx " << i;
    }
    Lookups f;
    f.chartFile(kChart);
    f.setTx(67, "3");
    f.setTx(70, " 5");
    f.pick("");
    f.frm.Command27_Click();
    EXPECT_EQ(f.tx(70), "");
}

TEST(LookupLists, AccountListsNeedACompany) {
    for (auto click : {&invoiceimport::FrmMain::Command10_Click, &invoiceimport::FrmMain::Command27_Click}) {
        Lookups f;
        // A code of "  0" in Text8 counts as no company. Each account lookup then shows one
        // exclamation box and no list, and leaves boxes 70 and 72 as set.
        f.frm.Text8.setText("  0");
        f.setTx(70, " 5");
        f.setTx(72, "41");
        (f.frm.*click)();
        ASSERT_EQ(f.desktop.messages.shown().size(), 1u);
        EXPECT_EQ(f.messages()[0],
                  "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda");
        EXPECT_EQ(f.desktop.messages.shown()[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_TRUE(f.host.shown.empty());
        EXPECT_EQ(f.tx(70), " 5");
        EXPECT_EQ(f.tx(72), "41");
    }
}

TEST(LookupLists, ChartOfTheYearOrOfAllYears) {
    // Kind 0 (and any kind other than 1) reads the chart with the year suffix.
    for (int16_t kind : {0, 48}) {
        Lookups f;
        f.frm.tipopianoconti = kind;
        // Both charts exist, so the account listed shows which file was read: 9 comes only from
        // the 2024 file.
        testsupport::writeFile(coge(f.driveE()) / "12" / "sottg12.024", pellirontest::chart({{9, "DEL 2024", 0}}));
        f.chartFile({{8, "DI TUTTI GLI ANNI", 0}});
        f.pick("");
        f.frm.Command10_Click();
        EXPECT_EQ(f.listed.at(0), std::vector<std::string>{accountLine(9, "DEL 2024")}) << kind;
    }
}

TEST(LookupLists, AChartEndingInsideARecordAndAMissingChart) {
    Lookups f;
    std::string bytes = pellirontest::chart({{1, "CASSA", 0}, {2, "BANCA", 0}});
    bytes.resize(bytes.size() - 10);  // record 2 is cut short: beyond the end
    // The file chartFile writes is at once replaced by the cut bytes at the same path.
    f.chartFile({});
    testsupport::writeFile(coge(f.driveE()) / "12" / "sottg12", bytes);
    f.pick("");
    f.frm.Command10_Click();
    EXPECT_EQ(f.listed.at(0), std::vector<std::string>{accountLine(1, "CASSA")});
    EXPECT_TRUE(f.messages().empty());

    // A missing chart is created empty by the open and lists nothing.
    Lookups g;
    // Only the folder exists, so the open that lists the accounts is what creates sottg12.
    fs::create_directories(coge(g.driveE()) / "12");
    g.pick("");
    g.frm.Command10_Click();
    EXPECT_TRUE(g.listed.at(0).empty());
    EXPECT_TRUE(fs::exists(coge(g.driveE()) / "12" / "sottg12"));
    EXPECT_TRUE(g.messages().empty());
}

// Of 2100 accounts the dialog loads the first 2000. The filter "zanz" still finds account 2050,
// even though the filter is lowercase and the name uppercase. numvoci keeps the full count.
TEST(LookupLists, MoreThanTwoThousandAccountsAreCutWithTheRestReachedByTheFilter) {
    Lookups f;
    std::vector<Account> accounts;
    for (int n = 1; n <= 2100; ++n) accounts.push_back({n, "CONTO " + std::to_string(n), 0});
    accounts[2049].name = "ZANZARIERE SPA";
    f.chartFile(accounts);
    // onShow runs a real ListSelection on the shown form, loads it, filters, selects the one line
    // and confirms, so the click ends with 2050 in box 72.
    f.host.onShow = [&](Form form) {
        invoiceimport::ListSelection dialog(f.archivi, form == Form::Scrol2);
        dialog.Form_Load();
        ASSERT_EQ(dialog.lines().size(), 2000u);
        EXPECT_EQ(dialog.lines().back(), accountLine(2000, "CONTO 2000"));
        dialog.filter = "zanz";
        dialog.Filtra_Click();
        ASSERT_EQ(dialog.lines(), std::vector<std::string>{accountLine(2050, "ZANZARIERE SPA")});
        dialog.List1_Click(0);
        EXPECT_TRUE(dialog.Conferma_Click());
    };
    f.frm.Command10_Click();
    EXPECT_EQ(f.archivi.numvoci, 2100);
    EXPECT_EQ(f.tx(72), "2050");
}

TEST(LookupLists, VatCodesFromThePackageTableAndTheFixedCodes) {
    Lookups f;
    std::vector<std::string> descriptions;
    for (int i = 1; i <= 15; ++i) descriptions.push_back("DESCRIZIONE " + platform::fitRight(std::to_string(i), 2));
    // The 15 package descriptions become codes 201 to 215. The 8 fixed codes follow, making 23
    // lines. The table's slot 8 is closed afterwards.
    testsupport::writeFile(coge(f.driveE()) / "peivg", pellirontest::codiciIva(descriptions));
    f.pick("");
    f.frm.Command9_Click();
    ASSERT_EQ(f.listed.at(0).size(), 23u);
    EXPECT_EQ(f.listed[0][0], "201 DESCRIZIONE  1");
    EXPECT_EQ(f.listed[0][14], "215 DESCRIZIONE 15");
    EXPECT_EQ(std::vector<std::string>(f.listed[0].begin() + 15, f.listed[0].end()),
              (std::vector<std::string>{"4   ALIQUOTA IVA", "5   ALIQUOTA IVA", "10  ALIQUOTA IVA", "22  ALIQUOTA IVA",
                                        "304 IVA INDETRAIBILE 4%", "305 IVA INDETRAIBILE 5%",
                                        "310 IVA INDETRAIBILE 10%", "322 IVA INDETRAIBILE 22%"}));
    EXPECT_FALSE(f.archivi.file(8).isOpen());

    // Without the package's table only the fixed codes are offered, never an earlier list.
    Lookups g;
    g.pick("");
    // The Command17 list comes first, so the VAT list is listed[1]. It has to hold the 8 fixed
    // codes only, with nothing carried over and no peivg file created.
    g.frm.Command17_Click();
    g.pick("");
    g.frm.Command9_Click();
    ASSERT_EQ(g.listed.size(), 2u);
    ASSERT_EQ(g.listed[1].size(), 8u);
    EXPECT_EQ(g.listed[1][0], "4   ALIQUOTA IVA");
    EXPECT_FALSE(fs::exists(coge(g.driveE()) / "peivg"));
    EXPECT_TRUE(g.messages().empty());
}

TEST(LookupLists, TransactionCodesAsFarAsTheTableGoes) {
    Lookups f;
    // The table written reaches code 10, so the list has 10 lines. Codes without a description
    // show 13 blanks, and longer descriptions are cut to 13: FATTURA VENDITA becomes FATTURA
    // VENDI.
    testsupport::writeFile(coge(f.driveE()) / "causa",
                           pellirontest::causali({{1, "FATTURA VENDITA"}, {10, "NOTA CREDITO"}}, 10));
    f.pick("");
    f.frm.Command15_Click();
    ASSERT_EQ(f.listed.at(0).size(), 10u);
    EXPECT_EQ(f.listed[0][0], " 1  FATTURA VENDI");
    EXPECT_EQ(f.listed[0][1], " 2  " + std::string(13, ' '));
    EXPECT_EQ(f.listed[0][9], "10  NOTA CREDITO ");
    EXPECT_TRUE(f.messages().empty());

    // With no causa file the list is empty, and opening it does not create the file.
    Lookups g;
    g.pick("");
    g.frm.Command15_Click();
    EXPECT_TRUE(g.listed.at(0).empty());
    EXPECT_FALSE(fs::exists(coge(g.driveE()) / "causa"));
}

TEST(LookupLists, FixedListsInTheirOrder) {
    Lookups f;
    f.pick("");
    f.frm.Command17_Click();
    f.pick("");
    f.frm.Command18_Click();
    f.pick("");
    f.frm.Command21_Click();
    // The sales list has 10 lines, purchases 13 and ventilazione 2, each shown on the Scrol form.
    ASSERT_EQ(f.listed.size(), 3u);
    EXPECT_EQ(f.listed[0].size(), 10u);
    EXPECT_EQ(f.listed[0][6], "8 =Cessioni art.17,comma 6, lett.A");
    EXPECT_EQ(f.listed[1].size(), 13u);
    EXPECT_EQ(f.listed[1][3], "3 =Acquisti per la rivendita/prod.beni e servizi");
    EXPECT_EQ(f.listed[1][9], "21=Acquisti servizi art.17,comma 6 lett.A");
    EXPECT_EQ(f.listed[2], (std::vector<std::string>{
                               "0 = Operazione esclusa dalla Ventilazione Corrispettivi",
                               "1 = Operazione che rientra nel Monte Acquisti per la Ventilazione dei Corrispettivi"}));
    EXPECT_EQ(f.host.shown, (std::vector<Form>{Form::Scrol, Form::Scrol, Form::Scrol}));
}

TEST(LookupLists, NaturaDescriptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"N1", "Escluse Art.15"}, {"N2", "Non soggette"}, {"N3", "Non Imponibili"}, {"N4", "Esesenti"},
        {"N2.1", "before"},       {"N5", "before"},       {"", "before"},           {"n1", "before"},
    };
    // valore picks box 52 as the source. Only the exact codes N1 to N4 replace testo; N2.1, N5, an
    // empty code and lowercase n1 leave "before" in place.
    for (const auto& [code, description] : cases) {
        pellirontest::PellironFixture f;
        f.setTx(52, code);
        f.frm.testo = "before";
        f.frm.valore = 52;
        f.frm.descrizionenatura();
        EXPECT_EQ(f.frm.testo, description) << code;
    }
}
