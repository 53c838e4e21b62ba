/*
 * Tests how an invoice file is read into the window's boxes. Reading writes the file into a
 * temporary folder and calls leggifattura directly; other tests go through Command2_Click with the
 * file queued as the dialog's choice. The tests then compare the Tx boxes, the title line in
 * Label4, the name in Text5 and the working copy left beside the invoice with a .tmp extension.
 * Failures are checked through the three error boxes, read with messages or messageLines, and
 * through the files and boxes they leave behind. Two tests place the folder on a small disk of
 * their own, or hold the reading at a system call in a followed child.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <functional>

#include "invoiceimport/FrmMain.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"
#include "tests/support/FollowedChild.h"

namespace fs = std::filesystem;
using pellirontest::InvoiceXml;
using pellirontest::invoiceXml;

namespace {

// The fixture's window together with a temporary folder that holds one test's invoice files.
struct Reading : pellirontest::PellironFixture {
    testsupport::TempDir folder;

    // Text8 gets a company before any reading. With blanks only, Command2_Click stops at a warning
    // and shows no dialog.
    Reading() { frm.Text8.setText("  7"); }
    /// Writes an invoice file into the folder and reads it into the window, as the invoice
    /// button does once the file has been chosen (the proposals that follow are not made).
    void read(const std::string& text, const std::string& name = "IT09876543210_00042.xml") {
        // The file is written first. Then filefattura and Text5 are set as a choice in the dialog
        // would leave them, before leggifattura is called.
        testsupport::writeFile(folder / name, text);
        frm.filefattura = folder / name;
        frm.Text5.setText(name);
        frm.leggifattura();
    }
    void read(const InvoiceXml& invoice) { read(invoiceXml(invoice)); }
    const std::string& tx(int index) const { return frm.Tx[static_cast<size_t>(index)].text(); }
    /// Every box of the group, for comparing two readings.
    std::vector<std::string> boxes() const {
        std::vector<std::string> all;
        // Comparing the whole group catches a box that one layout fills and another does not.
        for (const auto& box : frm.Tx) all.push_back(box.text());
        return all;
    }
};

struct Expected {
    int box;
    std::string text;
};

// Each mismatch names its box index, so one call checks many boxes and reports every one that
// differs.
void expectBoxes(const Reading& r, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) EXPECT_EQ(r.tx(e.box), e.text) << "Tx " << e.box;
}

}  // namespace

TEST(InvoiceReading, CompanyInvoiceFillsEveryBox) {
    Reading r;
    InvoiceXml invoice;
    // A withholding and a pension-fund amount make DatiRitenuta and DatiCassaPrevidenziale appear,
    // so boxes 21 and 26 are filled as well.
    invoice.ritenuta = "40.00";
    invoice.cassa = "44.00";
    r.read(invoice);
    // An empty messages() means no error box was shown.
    EXPECT_TRUE(r.messages().empty());
    expectBoxes(r, {
                       {1, "09876543210"},
                       {2, "09876543210"},
                       {3, "Idraulica Bianchi S.r.l."},
                       {4, "Via dei Mille 12"},
                       {5, "20121"},
                       {6, "Milano"},
                       {7, "MI"},
                       {8, "amministrazione@idraulicabianchi.it"},
                       {64, "RF01"},
                       {65, "Ordinario"},
                       {9, "01234567890"},
                       {10, "ABC1234"},
                       {11, "FERRAMENTA ESEMPIO SRL"},
                       {12, "Corso Garibaldi 5"},
                       {13, "37121"},
                       {14, "Verona"},
                       {15, "VR"},
                       {16, "01234567890"},
                       {17, "TD01"},
                       {18, "Fattura"},
                       {19, "05/03/2024"},
                       {20, "42/A"},
                       {21, "40.00"},
                       {26, "44.00"},
                       {60, "1342.00"},
                       {0, "ELE"},
                       // detail lines
                       {30, "Raccordi in ottone 3/4 pollice"},
                       {33, "600.00"},
                       {34, "22.00"},
                       {35, ""},
                       {37, "Valvole a sfera DN20"},
                       {40, "500.00"},
                       {41, "22.00"},
                       {42, ""},
                       {44, "Trasporto"},
                       {47, "0.00"},
                       {48, "0.00"},
                       {49, "N1"},
                       {51, ""},
                       {58, ""},
                       // VAT summary
                       {59, "22.00"},
                       {52, ""},
                       {57, "1100.00"},
                       {53, "242.00"},
                       {50, "0.00"},
                       {43, "N1"},
                       {46, "0.00"},
                       {45, "0.00"},
                       {39, ""},
                       {25, ""},
                   });
    // The title line gains the invoice number and the date, turned from year-month-day into
    // day/month/year.
    EXPECT_EQ(r.frm.Label4, "Valmora  Razuzez Fatture Elettroniche N.42/A Del 05/03/2024");
    // After the reading, Text5 names the working copy: the invoice's name with .tmp in place of
    // .xml.
    EXPECT_EQ(r.frm.Text5.text(), "IT09876543210_00042.tmp");
}

TEST(InvoiceReading, TheWorkingCopyLiesBesideTheInvoiceAndStays) {
    Reading r;
    r.read(invoiceXml(InvoiceXml{}), "IT01234567890_FPA01.xml");
    const std::string copy = testsupport::readFile(r.folder / "IT01234567890_FPA01.tmp");
    // The first 40 bytes are the 38-character declaration plus CR LF.
    EXPECT_EQ(copy.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    EXPECT_NE(copy.find("\r\n<Numero>42/A</Numero>\r\n"), std::string::npos);
    // The last 27 bytes are the 25-character body end tag plus CR LF, so the copy ends with the
    // body, not with the root's end tag.
    EXPECT_EQ(copy.substr(copy.size() - 27), "</FatturaElettronicaBody>\r\n");
    // A name with two points keeps the part before the first.
    r.read(invoiceXml(InvoiceXml{}), "a.b.xml");
    // "a.b.xml" gives "a.tmp", and the earlier reading's copy is not removed.
    EXPECT_TRUE(fs::exists(r.folder / "a.tmp"));
    EXPECT_EQ(r.frm.Text5.text(), "a.tmp");
    EXPECT_TRUE(fs::exists(r.folder / "IT01234567890_FPA01.tmp"));
}

// The copy is named after the invoice: an invoice whose name is as long as the folder takes
// gets its copy as for any other name.
TEST(InvoiceReading, AnInvoiceWithANameUpToTheLongestHasItsWorkingCopy) {
    for (const size_t length : {234u, 240u, 251u, 255u}) {
        SCOPED_TRACE(length);
        Reading r;
        // The stem is the 14-character prefix plus length - 18 sevens, so with ".xml" the name is
        // exactly length characters long. For example, 255 gives a 251-character stem.
        const std::string stem = "IT01234567890_" + std::string(length - 18, '7');
        r.read(invoiceXml(InvoiceXml{}), stem + ".xml");
        EXPECT_TRUE(r.messages().empty());
        EXPECT_EQ(r.frm.Text5.text(), stem + ".tmp");
        EXPECT_EQ(r.tx(20), "42/A");
        EXPECT_NE(testsupport::readFile(r.folder / (stem + ".tmp")).find("<Numero>42/A</Numero>"), std::string::npos);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(r.folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Only the invoice and its copy are in the folder, so the reading leaves no other file
        // behind, however long the name.
        EXPECT_EQ(names, (std::vector<std::string>{stem + ".tmp", stem + ".xml"}));
    }
}

// The working copy takes its name only when it is whole: a reading that fails on a full disk
// shows the three error boxes, leaves the window and the earlier copy (which may be the key of
// an invoice already queued) as they were, and leaves no file of its own beside them. The full
// disk is a small disk of the test's own, with room for the invoice and the earlier copy only.
TEST(InvoiceReading, AReadingThatFailsOnAFullDiskLeavesTheEarlierCopyAsItWas) {
    Reading r;
    InvoiceXml large;
    for (int n = 4; n <= 3000; ++n)
        large.lines.push_back(
            {std::to_string(n), "Articolo di ferramenta numero " + std::to_string(n), "1.00", "22.00", ""});
    const std::string invoice = invoiceXml(large);
    const std::string earlier = "<?xml version=\"1.0\"?>\r\n<Numero>41</Numero>\r\n";  // an earlier reading's copy
    constexpr size_t kPage = 4096;
    // The disk gets the invoice's pages, rounded up, plus two. An invoice of 300000 bytes needs 74
    // pages, so 76, and the option reads size=304k.
    const size_t pages = (invoice.size() + kPage - 1) / kPage + 2;
    // The window as an earlier reading left it; both values must survive the failed reading.
    r.frm.Tx[3].setText("the invoice read before");
    r.frm.Text5.setText("IT09876543210_00041.tmp");
    const std::string outcome =
        testsupport::onSmallDisk(r.folder.path(), "size=" + std::to_string(pages * 4) + "k", [&] {
            testsupport::writeFile(r.folder / "IT09876543210_00042.xml", invoice);
            testsupport::writeFile(r.folder / "IT09876543210_00042.tmp", earlier);
            r.desktop.fileChoices.push_back(r.folder / "IT09876543210_00042.xml");
            // The click takes the queued choice as if it had been picked in the dialog.
            r.frm.Command2_Click();
            std::string seen = r.messageLines();
            // Each file in the folder is listed, and marked when its content is still exactly the
            // earlier copy.
            for (const auto& entry : fs::directory_iterator(r.folder.path()))
                seen += entry.path().filename().string() +
                        (testsupport::readFile(entry.path()) == earlier ? " (earlier)" : "") + "\n";
            return seen + r.frm.Text5.text() + "\n" + r.tx(3);
        });
    // The listing's order is the disk's: the two files are compared as a set.
    const std::string boxes = "errore numero: 61\ndescrizione: Disk full\nsorgente dell'errore: Pelliron\n";
    const std::string window = "IT09876543210_00041.tmp\nthe invoice read before";
    // A full disk shows as error 61, while Text5 and box 3 keep what they held before the click.
    EXPECT_TRUE(outcome == boxes + "IT09876543210_00042.xml\nIT09876543210_00042.tmp (earlier)\n" + window ||
                outcome == boxes + "IT09876543210_00042.tmp (earlier)\nIT09876543210_00042.xml\n" + window)
        << outcome;
}

// The invoice's folder moved away while the working copy is written (the test holds the reading
// as it flushes the copy, and moves the folder): the copy takes no name in the moved folder, and
// the error boxes give the system's cause, a file not found where it was looked for.
TEST(InvoiceReading, AFolderMovedWhileTheCopyIsWrittenIsAFileNotFound) {
    Reading r;
    const fs::path moved = r.folder.path().string() + "-spostata";
    // The first function runs the reading in a child; the second follows its system calls.
    // runUntil stops at the child's first entry into fsync, and the folder is renamed while the
    // child is held there.
    const std::string boxes = testsupport::inFollowedChild(
        [&] {
            r.read(invoiceXml(InvoiceXml{}));
            return r.messageLines();
        },
        [&](testsupport::FollowedChild& followed) {
            ASSERT_TRUE(followed.runUntil([](const testsupport::SystemCall& call) {
                return call.entry && call.number == SYS_fsync;
            })) << "the copy was never flushed";
            fs::rename(r.folder.path(), moved);
        });
    if (HasFatalFailure()) return;  // the folder was not moved
    EXPECT_EQ(boxes, "errore numero: 53\ndescrizione: File not found\nsorgente dell'errore: Pelliron\n");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(moved)) files.push_back(entry.path().filename().string());
    // The moved folder holds only the invoice: neither a copy nor any file the reading started.
    EXPECT_EQ(files, std::vector<std::string>{"IT09876543210_00042.xml"});
    fs::rename(moved, r.folder.path());  // removed with the test's folder
}

TEST(InvoiceReading, PersonsAndForeignParties) {
    Reading r;
    InvoiceXml invoice;
    // The values follow PartyXml's members in order: country, VAT code, tax code, company name,
    // first name, last name, address, postcode, town, province and regime. The seller is a foreign
    // person with no tax code and no province. The buyer is a private person with a tax code but
    // no VAT code.
    invoice.seller = {"DE", "123456789", "", "", "Mario", "Rossi", "Hauptstrasse 3", "80331", "Muenchen", "", "RF18"};
    invoice.buyer = {"IT", "", "RSSMRA80A01H501U", "", "Anna", "Verdi", "Via Po 2", "10121", "Torino", "TO", ""};
    // These preset values show which boxes the reading overwrites and which it leaves alone.
    r.frm.Tx[2].setText("earlier tax code");
    r.frm.Tx[9].setText("earlier VAT");
    r.read(invoice);
    expectBoxes(r, {{1, "123456789"},
                    {2, "earlier tax code"},  // the seller has none; the buyer's is not taken
                    {3, "Mario Rossi"},
                    {11, "Anna Verdi"},
                    {16, "RSSMRA80A01H501U"},
                    {9, ""},    // a private buyer has no VAT number
                    {7, "TO"},  // the seller has no province: the next one in the file is taken
                    {64, "RF18"},
                    {65, "altro"}});
}

TEST(InvoiceReading, BuyerVatNumberComesFromTheBuyersOwnIdentityOnly) {
    Reading r;
    InvoiceXml invoice;
    invoice.buyer.idCodice = "";
    invoice.buyer.codiceFiscale = "VRDNNA80A41L219X";
    // A tax representative of the buyer carries a VAT number of its own.
    invoice.buyer.provincia = "TO";
    r.read(invoice);
    EXPECT_EQ(r.tx(9), "");
    EXPECT_EQ(r.tx(16), "VRDNNA80A41L219X");

    std::string withRepresentative = invoiceXml(invoice);
    // Indented as the builder indents elements inside the buyer, so the text keeps the layout
    // invoiceXml gives it.
    const std::string representative =
        "    <RappresentanteFiscale>\r\n      <IdFiscaleIVA>\r\n        <IdPaese>IT</IdPaese>\r\n"
        "        <IdCodice>05555555555</IdCodice>\r\n      </IdFiscaleIVA>\r\n    </RappresentanteFiscale>\r\n";
    // The two blanks match the buyer's end tag at depth 1, so the representative lands inside the
    // buyer.
    const size_t at = withRepresentative.find("  </CessionarioCommittente>");
    withRepresentative.insert(at, representative);
    r.frm.Tx[9].setText("stale");
    r.read(withRepresentative);
    // The representative's IdCodice is not taken for the buyer's, and the stale value is cleared.
    EXPECT_EQ(r.tx(9), "");

    InvoiceXml company;
    company.buyer.idCodice = "07777777777";
    r.read(company);
    EXPECT_EQ(r.tx(9), "07777777777");
}

TEST(InvoiceReading, BuyerWithoutProvinceAndNoLaterOne) {
    Reading r;
    InvoiceXml invoice;
    invoice.buyer.provincia = "";
    r.frm.Tx[15].setText("XX");
    r.read(invoice);
    // The buyer's province box is cleared rather than left at "XX", and the seller's province is
    // still read.
    EXPECT_EQ(r.tx(15), "");
    EXPECT_EQ(r.tx(7), "MI");
}

TEST(InvoiceReading, DetailLines) {
    struct Case {
        const char* name;
        std::vector<std::string> numbers;
        std::vector<std::string> rows;  // descriptions of rows 1 to 5
    };
    const Case cases[] = {
        {"one line", {"1"}, {"d1", "", "", "", ""}},
        {"lines 1, 2 and 10: no row for 10, the reading goes on", {"1", "2", "10", "4"}, {"d1", "d2", "", "d4", ""}},
        {"seven lines fill five rows", {"1", "2", "3", "4", "5", "6", "7"}, {"d1", "d2", "d3", "d4", "d5"}},
        {"a line above 5 ends the reading", {"1", "6", "2"}, {"d1", "", "", "", ""}},
        {"05 and 0 select no row", {"05", "0", "3"}, {"", "", "d3", "", ""}},
    };
    for (const Case& c : cases) {
        Reading r;
        InvoiceXml invoice;
        invoice.lines.clear();
        for (const std::string& n : c.numbers) invoice.lines.push_back({n, "d" + n, n + "0.00", "22.00", ""});
        // Every checked box starts as "old", so a row the reading skips must still come out empty.
        for (int box : {30, 37, 44, 51, 58, 33}) r.frm.Tx[static_cast<size_t>(box)].setText("old");
        r.read(invoice);
        // The description boxes of rows 1 to 5 lie seven apart; row 1's price is in box 33.
        const int descriptions[] = {30, 37, 44, 51, 58};
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(r.tx(descriptions[row]), c.rows[static_cast<size_t>(row)]) << c.name << ", row " << row + 1;
        EXPECT_EQ(r.tx(33), c.rows[0].empty() ? "" : "10.00") << c.name;
    }
}

TEST(InvoiceReading, DetailLineWithoutNaturaLeavesItEmptyAndTheNextIsRead) {
    Reading r;
    InvoiceXml invoice;
    invoice.lines = {{"1", "Consulenza", "100.00", "0.00", ""}, {"2", "Bollo", "2.00", "0.00", "N1"}};
    r.read(invoice);
    expectBoxes(r, {{30, "Consulenza"}, {35, ""}, {37, "Bollo"}, {40, "2.00"}, {41, "0.00"}, {42, "N1"}});
}

TEST(InvoiceReading, SummaryRows) {
    auto summaries = [](int count) {
        std::vector<pellirontest::SummaryXml> s;
        for (int i = 1; i <= count; ++i)
            s.push_back({std::to_string(i) + ".00", "", std::to_string(i) + "00.00", std::to_string(i) + ".00"});
        return s;
    };
    // Box indices of the five summary rows, row 1 first. The account and flag boxes are filled
    // beforehand and must come out empty.
    const int rate[] = {59, 50, 39, 31, 25};
    const int taxable[] = {57, 46, 38, 29, 24};
    const int account[] = {72, 73, 74, 75, 76};
    const int flag[] = {90, 91, 92, 93, 94};
    // Three rows leave rows 4 and 5 empty; six rows still fill only five.
    for (int count : {3, 6}) {
        Reading r;
        for (int k = 0; k < 5; ++k) {
            r.frm.Tx[static_cast<size_t>(account[k])].setText("1234");
            r.frm.Tx[static_cast<size_t>(flag[k])].setText("1");
        }
        InvoiceXml invoice;
        invoice.summaries = summaries(count);
        r.read(invoice);
        for (int k = 0; k < 5; ++k) {
            const bool filled = k < count;
            EXPECT_EQ(r.tx(rate[k]), filled ? std::to_string(k + 1) + ".00" : "") << count << " rows, row " << k + 1;
            EXPECT_EQ(r.tx(taxable[k]), filled ? std::to_string(k + 1) + "00.00" : "");
            EXPECT_EQ(r.tx(account[k]), "");
            EXPECT_EQ(r.tx(flag[k]), "");
        }
    }
}

TEST(InvoiceReading, ZeroRateWithNaturaAndASummaryThatDoesNotAddUp) {
    Reading r;
    InvoiceXml invoice;
    invoice.summaries = {{"22.00", "", "100.00", "30.00"}, {"0.00", "N2.2", "55.10", "0.00"}};
    invoice.totale = "999.99";
    r.read(invoice);
    // Values are shown as written: nothing is computed or checked.
    expectBoxes(r, {{59, "22.00"},
                    {52, ""},
                    {57, "100.00"},
                    {53, "30.00"},
                    {50, "0.00"},
                    {43, "N2.2"},
                    {46, "55.10"},
                    {45, "0.00"},
                    {60, "999.99"}});
}

TEST(InvoiceReading, EveryLayoutReadsTheSame) {
    InvoiceXml invoice;
    // The seller's name carries two accented letters in UTF-8. Box 3 must show them as single
    // code-page bytes, the same in every layout.
    invoice.seller.denominazione = "Caff\xC3\xA8 Societ\xC3\xA0 & C.";
    const std::string crlfText = invoiceXml(invoice);
    Reading reference;
    reference.read(crlfText);
    ASSERT_TRUE(reference.messages().empty());
    EXPECT_EQ(reference.tx(3), "Caff\xE8 Societ\xE0 & C.");

    InvoiceXml otherPrefix = invoice;
    otherPrefix.root = "ns3:FatturaElettronica";
    InvoiceXml twoBodies = invoice;
    twoBodies.bodies = 2;
    std::string secondBodyDiffers = invoiceXml(twoBodies);
    // rfind finds the second body's number, and 21 is the length of "<Numero>42/A</Numero>". Only
    // the first body is read, so the change must not show in any box.
    const size_t second = secondBodyDiffers.rfind("<Numero>42/A</Numero>");
    secondBodyDiffers.replace(second, 21, "<Numero>99/B</Numero>");
    InvoiceXml attachments = invoice;
    // 100000 characters of attachment in a single element after the summaries.
    attachments.afterBody =
        "  <Allegati>\r\n    <NomeAttachment>ordine.pdf</NomeAttachment>\r\n"
        "    <Attachment>" +
        std::string(100000, 'A') + "</Attachment>\r\n  </Allegati>\r\n";
    const std::string layouts[] = {
        pellirontest::withLf(crlfText),
        pellirontest::withTabs(crlfText),
        pellirontest::onOneLine(crlfText),
        "\xEF\xBB\xBF" + crlfText,
        invoiceXml(otherPrefix),
        secondBodyDiffers,
        pellirontest::onOneLine(secondBodyDiffers),
        invoiceXml(attachments),
        pellirontest::onOneLine(invoiceXml(attachments)),  // one line far beyond 32,767 characters
    };
    int n = 0;
    for (const std::string& text : layouts) {
        Reading r;
        r.read(text);
        EXPECT_TRUE(r.messages().empty()) << "layout " << n;
        // Every box and the title line must match the reference reading.
        EXPECT_EQ(r.boxes(), reference.boxes()) << "layout " << n;
        EXPECT_EQ(r.frm.Label4, reference.frm.Label4) << "layout " << n;
        ++n;
    }
}

TEST(InvoiceReading, ValuesAreCutAsWritten) {
    Reading r;
    InvoiceXml invoice;
    // The number's leading blanks are dropped and its trailing one kept. TD24 leaves box 18 at its
    // earlier text.
    invoice.numero = "  A/12 ";
    invoice.tipoDocumento = "TD24";
    invoice.seller.regime = "RF19";
    invoice.seller.denominazione = "Rossi &amp; Figli";
    // A description of 120 characters is cut to 79.
    invoice.lines[0].descrizione = std::string(120, 'x');
    invoice.ritenuta = "";
    r.frm.Tx[18].setText("previous type");
    r.frm.Tx[21].setText("previous");
    r.read(invoice);
    expectBoxes(r, {{20, "A/12 "},
                    {17, "TD24"},
                    {18, "previous type"},
                    {64, "RF19"},
                    {65, "Regime forfettario (art.1, c.54-89, L. 190/2014"},
                    {3, "Rossi & Figli"},
                    {30, std::string(79, 'x')},
                    {21, ""}});
    EXPECT_EQ(r.frm.Label4, "Valmora  Razuzez Fatture Elettroniche N.A/12  Del 05/03/2024");

    // A 19-character number is cut to 14, and RF20 shows the same text as RF19.
    invoice.numero = "FATTURA-2024-000123";
    invoice.seller.regime = "RF20";
    // A right single quotation mark in UTF-8 becomes byte 0x92 in Windows-1252.
    invoice.seller.denominazione =
        "Vendite all\xE2\x80\x99"
        "asta";
    r.read(invoice);
    expectBoxes(r, {{20, "FATTURA-2024-0"},
                    {65, "Regime forfettario (art.1, c.54-89, L. 190/2014"},
                    {3,
                     "Vendite all\x92"
                     "asta"}});
    // Each reading appends to the title line again.
    EXPECT_EQ(r.frm.Label4,
              "Valmora  Razuzez Fatture Elettroniche N.A/12  Del 05/03/2024 N.FATTURA-2024-0 Del "
              "05/03/2024");
}

TEST(InvoiceReading, CharacterReferencesAreReplacedBeforeTheCut) {
    // 75 characters as meant, 95 as written: the whole name fits the 79 characters.
    const std::string meant75 = "SOCIETA' D'ANGELO & FIGLI DI SANT'ANNA - COMMERCIO ALL'INGROSSO SRL UNIPERS";
    const std::string written75 =
        "SOCIETA&apos; D&apos;ANGELO &amp; FIGLI DI SANT&apos;ANNA - COMMERCIO ALL&apos;INGROSSO SRL UNIPERS";
    ASSERT_EQ(meant75.size(), 75u);
    // The name as written exceeds 79 characters, so the whole name fits only if the references are
    // replaced before the cut.
    ASSERT_GT(written75.size(), 79u);
    // 84 characters as meant: the cut keeps 79 of them and never stops inside a reference.
    const std::string meant84 = std::string(77, 'A') + "'&'BCDE";
    // "&apos;&amp;&#39;" stands for three characters, so the meant text is 84 long. The cut at 79
    // keeps the 77 A's and "'&".
    const std::string written84 = std::string(77, 'A') + "&apos;&amp;&#39;BCDE";

    Reading r;
    InvoiceXml invoice;
    invoice.seller.denominazione = written75;
    invoice.buyer.denominazione = written84;
    // A hexadecimal reference and a decimal one, both with a byte in the code page: 0xEC and 0x92.
    invoice.seller.comune = "Forl&#xEC;";
    invoice.buyer.indirizzo = "Via Sant&#8217;Anna 3";
    invoice.numero = "A&amp;B/2024-000123";  // 15 characters as meant; the box keeps 14
    // "&#x4E2D;" has no byte in the code page and becomes "?". "&apos" without its semicolon is
    // not a reference and stays as written.
    invoice.lines[0].descrizione = "Tubi &lt;DN20&gt; &quot;rame&quot; &#x4E2D; &apos";
    r.read(invoice);
    EXPECT_TRUE(r.messages().empty());
    expectBoxes(r, {{3, meant75},
                    {11, meant84.substr(0, 79)},
                    {6, "Forl\xEC"},
                    {12,
                     "Via Sant\x92"
                     "Anna 3"},
                    {20, "A&B/2024-00012"},
                    {30, "Tubi <DN20> \"rame\" ? &apos"}});
    EXPECT_EQ(r.frm.Label4, "Valmora  Razuzez Fatture Elettroniche N.A&B/2024-00012 Del 05/03/2024");
}

// A value is decoded once between the file and its box, whichever reading finds it: what the
// invoice wrote as "&amp;lt;" means the four characters "&lt;", not "<".
TEST(InvoiceReading, ValuesAreDecodedOnceOnTheirWayToTheBox) {
    Reading r;
    InvoiceXml invoice;
    // Each value writes its ampersand as &amp;, so a single decoding leaves a reference that must
    // reach the box as plain text.
    invoice.seller.denominazione = "A&amp;lt;B&amp;gt;";             // the parties' names
    invoice.seller.codiceFiscale = "&amp;#65;X";                     // the tax codes
    invoice.seller.indirizzo = "Via &amp;amp; 1";                    // a tag looked for in a section
    invoice.numero = "&amp;#x41;&amp;apos;2";                        // the number, also in the title line
    invoice.lines[0].descrizione = "Tubi &amp;quot;rame&amp;quot;";  // the detail lines
    invoice.lines[2].natura = "N&amp;lt;1";                          // line 3: its Natura box is 49
    r.read(invoice);
    EXPECT_TRUE(r.messages().empty());
    expectBoxes(r, {{3, "A&lt;B&gt;"},
                    {2, "&#65;X"},
                    {4, "Via &amp; 1"},
                    {20, "&#x41;&apos;2"},
                    {30, "Tubi &quot;rame&quot;"},
                    {49, "N&lt;1"}});
    EXPECT_EQ(r.frm.Label4, "Valmora  Razuzez Fatture Elettroniche N.&#x41;&apos;2 Del 05/03/2024");
}

TEST(InvoiceReading, FiscalRegimeDescriptionsInTheCodePage) {
    Reading r;
    InvoiceXml invoice;
    invoice.seller.regime = "RF14";
    r.read(invoice);
    // The description uses code-page bytes: 0x92 for the apostrophe, and 0xE0 in the next case for
    // the accented a.
    EXPECT_EQ(r.tx(65),
              "Rivendita beni usati, oggetti d\x92"
              "arte, d\x92"
              "antiquariato o da collezione (art.36, DL 41/95)");
    invoice.seller.regime = "RF04";
    r.read(invoice);
    EXPECT_EQ(r.tx(65), "Agricoltura e attivit\xE0 connesse e pesca (artt.34 e 34-bis, DPR 633/72)");
}

TEST(InvoiceReading, PrefixedElementsAreNotFound) {
    Reading r;
    std::string text = invoiceXml(InvoiceXml{});
    for (const std::string tag : {"Numero", "Data", "ImportoTotaleDocumento"}) {
        // Only start tags are rewritten; each search resumes at the replaced tag, which no longer
        // matches.
        for (size_t at = text.find("<" + tag + ">"); at != std::string::npos; at = text.find("<" + tag + ">", at))
            text.replace(at, tag.size() + 2, "<ns2:" + tag + ">");
    }
    r.read(text);
    // The prefixed elements are not found: the number and the total are empty, and the date shows
    // only its two slashes. The unprefixed elements are still read.
    expectBoxes(r, {{20, ""}, {19, "//"}, {60, ""}, {3, "Idraulica Bianchi S.r.l."}});
}

TEST(InvoiceReading, NoCompanyChosenWarnsAndShowsNoDialog) {
    Reading r;
    // Blanks only count as no company chosen.
    r.frm.Text8.setText("   ");
    r.frm.Command2_Click();
    ASSERT_EQ(r.desktop.messages.shown().size(), 1u);
    const auto& box = r.desktop.messages.shown()[0];
    EXPECT_EQ(box.text,
              "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda");
    EXPECT_EQ(box.caption, "Pelliron");
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    // No file dialog was opened.
    EXPECT_TRUE(r.desktop.fileDialogTitles.empty());
}

TEST(InvoiceReading, CancelledDialogChangesNothing) {
    Reading r;
    r.frm.Text5.setText("before.tmp");
    r.frm.filefattura = "/earlier/invoice.xml";
    // With no choice queued, the dialog ends as cancelled.
    r.frm.Command2_Click();
    EXPECT_EQ(r.desktop.fileDialogTitles.size(), 1u);
    EXPECT_EQ(r.frm.Text5.text(), "before.tmp");
    EXPECT_EQ(r.frm.filefattura, "/earlier/invoice.xml");
    EXPECT_TRUE(r.messages().empty());
}

TEST(InvoiceReading, FailuresEndTheReadingWithTheThreeErrorBoxes) {
    struct Case {
        const char* name;
        std::function<fs::path(Reading&)> setUp;  // the file to choose
        std::vector<std::string> boxes;
    };
    // Each case makes the chosen file impossible to read or its copy impossible to write: a
    // missing file; a name without a point; an invoice already ending in .tmp, whose copy would be
    // itself; and a symbolic link in the copy's place.
    const Case cases[] = {
        {"missing invoice",
         [](Reading& r) { return r.folder / "assente.xml"; },
         {"errore numero: 53", "descrizione: File not found", "sorgente dell'errore: Pelliron"}},
        {"name without a point",
         [](Reading& r) {
             testsupport::writeFile(r.folder / "fattura", invoiceXml(InvoiceXml{}));
             return r.folder / "fattura";
         },
         {"errore numero: 52", "descrizione: Bad file name or number", "sorgente dell'errore: Pelliron"}},
        {"invoice named like its copy",
         [](Reading& r) {
             testsupport::writeFile(r.folder / "fattura.tmp", invoiceXml(InvoiceXml{}));
             return r.folder / "fattura.tmp";
         },
         {"errore numero: 55", "descrizione: File already open", "sorgente dell'errore: Pelliron"}},
        {"copy's place taken by a symbolic link",
         [](Reading& r) {
             testsupport::writeFile(r.folder / "altro.txt", "do not touch");
             fs::create_symlink(r.folder / "altro.txt", r.folder / "fattura.tmp");
             testsupport::writeFile(r.folder / "fattura.xml", invoiceXml(InvoiceXml{}));
             return r.folder / "fattura.xml";
         },
         {"errore numero: 75", "descrizione: Path/File access error", "sorgente dell'errore: Pelliron"}},
    };
    for (const Case& c : cases) {
        Reading r;
        // These boxes are set before the click and must be left as they were.
        r.frm.Tx[0].setText("N1");
        r.frm.Tx[3].setText("kept");
        const fs::path chosen = c.setUp(r);
        // A missing file has no content to compare, so its check below is skipped.
        const std::string before = fs::exists(chosen) ? testsupport::readFile(chosen) : "";
        r.desktop.fileChoices.push_back(chosen);
        r.frm.Command2_Click();
        EXPECT_EQ(r.messages(), c.boxes) << c.name;
        for (const auto& box : r.desktop.messages.shown()) {
            EXPECT_EQ(box.caption, "Pelliron");
            // Error boxes carry the program's caption and no icon.
            EXPECT_EQ(box.icon, platform::MessageIcon::None);
        }
        EXPECT_EQ(r.tx(0), "N1") << c.name;
        EXPECT_EQ(r.tx(3), "kept") << c.name;
        if (!before.empty()) {
            EXPECT_EQ(testsupport::readFile(chosen), before) << c.name;
        }
        // The link's target must be left untouched.
        if (fs::exists(r.folder / "altro.txt")) {
            EXPECT_EQ(testsupport::readFile(r.folder / "altro.txt"), "do not touch");
        }
    }
}
