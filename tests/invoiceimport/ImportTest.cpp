/*
 * Drives the import command end to end against a queue file of fixed 600-byte records, kept in the
 * company folder and named from the company code and the year suffix. The Import fixture fills the
 * window with a complete purchase for company 12 in 2024; each test changes a few boxes, clicks
 * import and checks the message boxes, the queue bytes and what the window keeps. expectedPurchase
 * builds the record field by field, so the 1-based positions used by other tests can be traced to
 * it. Checks run in a fixed order before anything is written, and the protocol number is the
 * record place that gets written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "invoiceimport/FrmMain.h"
#include "platform/Text.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using pellirontest::coge;
using pellirontest::queueRecord;
using platform::MessageIcon;

namespace {

// The invoice key written into each queue record; a second import of the same key is refused.
const std::string kKey = "IT09876543210_00042.tmp";

// Pads text with blanks to the given width, as the expected bytes show: pad("42/A", 14) gives
// "42/A" and ten blanks.
std::string pad(const std::string& text, size_t width) {
    return platform::fitLeft(text, static_cast<long long>(width));
}

// Company 12 of 2024 chosen, and a purchase shown in the window as a user would import it.
struct Import : pellirontest::PellironFixture {
    // start("2024") sets the year and so the ".024" suffix. Text8 and codazienda select company
    // 12, and its folder is created so the queue can be. Text5 holds the key, and acquisto 1 makes
    // the seller boxes 1 to 7 the counterparty.
    Import() {
        start("2024");
        frm.Text8.setText(" 12");
        archivi.codazienda = "12";
        fs::create_directories(coge(driveE()) / "12");
        const std::pair<int, std::string> boxes[] = {
            {0, "ELE"},
            {1, "09876543210"},
            {2, "09876543210"},
            {3, "Idraulica Bianchi S.r.l."},
            {4, "Via dei Mille 12"},
            {5, "20121"},
            {6, "Milano"},
            {7, "MI"},
            {9, "01234567890"},
            {11, "FERRAMENTA ESEMPIO SRL"},
            {12, "Corso Garibaldi 5"},
            {13, "37121"},
            {14, "Verona"},
            {15, "VR"},
            {16, "01234567890"},
            {17, "TD01"},
            {19, "05/03/2024"},
            {20, "42/A"},
            {66, "Fattura Acquisti"},
            {67, " 3 "},
            {68, " FATT.ACQUISTI"},
            {69, "050324"},
            {95, "050324"},
            {70, " 412"},
            {84, pad("IDRAULICA BIANCHI S.R.L.", 34)},
            {71, pad("IDRAULICA BIANCHI S.R.L.", 45)},
            {82, "42/A"},
            {83, "1342.00     "},
            {87, "3"},
            {88, "Acquisti per la rivendita/prod.beni e servizi"},
            {59, "222"},
            {57, "1100.00"},
            {53, "242.00"},
            {72, "6010"},
            {77, "IVA 22%"},
            {50, ""},
            {43, "N1"},
            {46, "0.00"},
            {45, "0.00"},
            {78, "Escluse Art.15"},
        };
        for (const auto& [box, text] : boxes) setTx(box, text);
        frm.Text5.setText(kKey);
        frm.acquisto = 1;
    }
    // imfe, the company code and the year suffix: imfe12.024 for company 12 in 2024.
    fs::path queue() { return coge(driveE()) / "12" / "imfe12.024"; }
    std::string queueBytes() { return testsupport::readFile(queue()); }
    /// Record `n` of the queue file.
    std::string queueRecordAt(int n) { return queueBytes().substr(static_cast<size_t>(n - 1) * 600, 600); }
    // A snapshot of every box plus the key, compared before and after a refused import to show the
    // window is untouched.
    std::vector<std::string> allBoxes() const {
        std::vector<std::string> all;
        for (const auto& box : frm.Tx) all.push_back(box.text());
        all.push_back(frm.Text5.text());
        return all;
    }
};

// The record of the fixture's purchase, field by field.
std::string expectedPurchase() {
    // The fields sum to 600 bytes, which the first test asserts. Positions follow from the widths:
    // date 1 at 50, document date at 56, supplier account at 88, total at 92, row 1 at 104,
    // purchase flag at 264, key at 265, seller name at 332, date 2 at 432, then 163 NUL bytes fill
    // the record. Numbers lose leading and trailing zeros: "050324" gives "50324 ", "42/A" gives
    // 42, "1342.00" gives 1342.
    std::string r = "$";
    r += "3  ";                                // transaction code
    r += pad("IDRAULICA BIANCHI S.R.L.", 45);  // extra description
    r += "50324 ";                             // date 1 as a number
    r += "050324";                             // document date
    r += "42    ";                             // document number for the accounts, as a number
    r += "ELE";                                // extra number
    r += pad("42/A", 14);                      // document number
    r += "   ";                                // branch
    r += "412 ";                               // supplier account
    r += "1342" + std::string(8, ' ');         // document total
    // A row is 32 bytes: VAT code 3, ventilazione flag 1, taxable 12, tax 12, counter-account 4,
    // so row k starts at 104 + 32(k-1), row 5 at 232.
    r += "222" + std::string("0") + pad("1100", 12) + pad("242", 12) + "6010";  // row 1
    // Rows without data still take their 32 bytes, filled with zeros in each field.
    for (int row = 2; row <= 5; ++row) r += "0  " + std::string("0") + pad("0", 12) + pad("0", 12) + "0   ";
    r += "1";            // purchase
    r += pad(kKey, 25);  // key
    r += "03-05-2024";   // import date, from the clock
    r += "0";            // waiting
    r += "0 ";           // sales operation type
    r += "3 ";           // purchase operation type
    r += "09876543210";  // the seller
    r += pad("09876543210", 16);
    r += pad("Idraulica Bianchi S.r.l.", 34);
    r += pad("Via dei Mille 12", 26);
    r += "20121";
    r += pad("Milano", 24);
    r += "MI";
    r += "0000";
    r += "00000";
    r += "50324 ";  // date 2
    r += std::string(163, '\0');
    return r;
}

}  // namespace

// A successful import shows one plain box with the protocol, writes exactly the hand-built record
// and leaves slot 9 closed.
TEST(ImportRecord, APurchaseMatchesTheRecordBuiltByHand) {
    Import f;
    f.frm.Command1_Click();
    ASSERT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
    EXPECT_EQ(f.desktop.messages.shown()[0].icon, MessageIcon::None);
    EXPECT_EQ(f.desktop.messages.shown()[0].caption, "Pelliron");
    const std::string expected = expectedPurchase();
    ASSERT_EQ(expected.size(), 600u);
    EXPECT_EQ(f.queueBytes(), expected);
    EXPECT_FALSE(f.archivi.file(9).isOpen());
}

// Each case changes one field of the fixture and reads the bytes back at a 1-based position. As
// traced here, 0.5 becomes ".5", -12.50 becomes "-12.5", and a comma ends the number, so "1234,56"
// gives 1234. Text is trimmed and cut: fifty letters keep 34, and the address follows at 366. An
// empty date 2 gives "0", but an empty document date stays blank. A key longer than 25 characters
// is cut.
TEST(ImportRecord, FieldsAreBroughtToTheirKindAndWidth) {
    struct Case {
        const char* name;
        std::function<void(Import&)> change;
        size_t position;
        std::string bytes;
    };
    const Case cases[] = {
        {"date as a number", [](Import& f) { f.setTx(69, "010123"); }, 50, "10123 "},
        {"a half", [](Import& f) { f.setTx(57, "0.5"); }, 108, ".5" + std::string(10, ' ')},
        {"decimals", [](Import& f) { f.setTx(57, "1234.5"); }, 108, "1234.5" + std::string(6, ' ')},
        {"a comma ends the number", [](Import& f) { f.setTx(57, "1234,56"); }, 108, "1234" + std::string(8, ' ')},
        {"negative", [](Import& f) { f.setTx(83, "-12.50"); }, 92, "-12.5" + std::string(7, ' ')},
        {"transaction code", [](Import& f) { f.setTx(67, "1"); }, 2, "1  "},
        {"text trimmed", [](Import& f) { f.setTx(70, "  412  "); }, 88, "412 "},
        {"text cut", [](Import& f) { f.setTx(3, " " + std::string(50, 'N') + " "); }, 332,
         std::string(34, 'N') + "Via"},
        {"no document date", [](Import& f) { f.setTx(19, ""); }, 56, "      "},
        {"empty date 2", [](Import& f) { f.setTx(95, ""); }, 432, "0     "},
        {"ventilazione flag", [](Import& f) { f.setTx(90, "1"); }, 104, "2221"},
        {"row 5",
         [](Import& f) {
             // Row 5's boxes are 25 VAT code, 94 flag, 24 taxable, 23 tax and 76 account; " 4 " is
             // trimmed, then padded to three.
             f.setTx(25, " 4 ");
             f.setTx(94, "1");
             f.setTx(24, "10");
             f.setTx(23, ".4");
             f.setTx(76, "6010");
         },
         232, "4  1" + pad("10", 12) + pad(".4", 12) + "6010"},
        {"a long key", [](Import& f) { f.frm.Text5.setText("IT01234567890_0000000000042.tmp"); }, 265,
         "IT01234567890_00000000000"},
        {"a sale takes the buyer",
         [](Import& f) {
             // With acquisto 0 the buyer boxes 9 to 16 fill the counterparty fields and box 85
             // gives the sales operation type.
             f.frm.acquisto = 0;
             f.setTx(85, "10");
         },
         264,
         "0" + pad(kKey, 25) + "03-05-2024" + "0" + "10" + "3 " + "01234567890" + pad("01234567890", 16) +
             pad("FERRAMENTA ESEMPIO SRL", 34) + pad("Corso Garibaldi 5", 26) + "37121" + pad("Verona", 24) + "VR"},
    };
    for (const Case& c : cases) {
        Import f;
        c.change(f);
        f.frm.Command1_Click();
        ASSERT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"})
            << c.name;
        const std::string record = f.queueRecordAt(1);
        EXPECT_EQ(record.substr(c.position - 1, c.bytes.size()), c.bytes) << c.name;
        EXPECT_EQ(record.size(), 600u) << c.name;
    }
}

// After a success, boxes 1 to 89 and the key are emptied. Box 0 is written back in its record form
// "AB ", an empty box 90 becomes "0", and boxes 92 and 95 keep their values. The title loses the
// document suffix but keeps a trailing blank, and company and acquisto stay for the next invoice.
TEST(ImportRecord, AfterTheImportTheWindowIsEmptiedButForTheKeptBoxes) {
    Import f;
    f.setTx(0, " AB ");
    f.setTx(89, "FI1");
    f.setTx(92, "1");
    f.frm.Label4 += " N.42/A Del 05/03/2024";
    f.frm.Command1_Click();
    for (int i = 1; i <= 89; ++i) EXPECT_EQ(f.tx(i), "") << "Tx " << i;
    EXPECT_EQ(f.frm.Text5.text(), "");
    EXPECT_EQ(f.tx(0), "AB ");  // written back as it went into the record
    EXPECT_EQ(f.tx(90), "0");   // an empty ventilazione box became 0
    EXPECT_EQ(f.tx(92), "1");
    EXPECT_EQ(f.tx(95), "050324");
    EXPECT_EQ(f.frm.Label4, "Valmora  Razuzez Fatture Elettroniche ");
    EXPECT_EQ(f.frm.Text8.text(), " 12");
    EXPECT_EQ(f.frm.acquisto, 1);
}

// The checks run in numbered order, and each refusal is a single OK box, critical for the year
// check and exclamation otherwise. No queue is written and the key stays. For each of the five
// rows, a nonzero taxable amount (a negative one counts) with a VAT code but no account fails
// check 5+k. With VAT code " 0 ", which counts as none, and an account given, it fails check 10+k.
TEST(ImportChecks, EachCheckRefusesWithItsMessage) {
    const std::string operazione = "Premere il pulsante apposito e seleziona la tipologia";
    auto account = [](int k) {
        return "Non e' stato specificato il sottoconto della " + std::to_string(k) +
               "^ contropartita contabile in presenza di operazioni imponibili!\r\nPremere il pulsante apposito e "
               "selezionare il sottoconto";
    };
    auto vatCode = [](int k) {
        return "Non e' stato specificato il " + std::to_string(k) +
               "^ codice Iva in presenza di operazioni imponibili!\r\nPremere il pulsante apposito e selezionare il "
               "codice";
    };
    // Row k's boxes: VAT code, taxable, counter-account.
    const int rows[5][3] = {{59, 57, 72}, {50, 46, 73}, {39, 38, 74}, {31, 29, 75}, {25, 24, 76}};
    struct Case {
        const char* name;
        std::function<void(Import&)> change;
        std::string message;
        MessageIcon icon = MessageIcon::Exclamation;
    };
    std::vector<Case> cases = {
        {"1 a document of a later year", [](Import& f) { f.setTx(19, "05/03/2025"); },
         "La fattura selezionata ha una data incompatibile con l'esercizio !\r\nControlla ed eventualmente cambia "
         "l'anno di gestione nel Menu' Ferravel",
         MessageIcon::Critical},
        {"2 no company", [](Import& f) { f.frm.Text8.setText("   "); },
         "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda"},
        {"3 no sales operation type",
         [](Import& f) {
             f.frm.acquisto = 0;
             f.setTx(85, "");
         },
         "Non e' stata specificata la tipologia di Operazione di Vendita!\r\n" + operazione},
        {"4 no purchase operation type", [](Import& f) { f.setTx(87, ""); },
         "Non e' stata specificata la tipologia di Operazione di Acquisto!\r\n" + operazione},
        {"5 no transaction code", [](Import& f) { f.setTx(67, "   "); },
         "Occorre specificare la causale della registrazione contabile!\r\nPremere il pulsante apposito e seleziona"},
        {"5 a transaction code that is no number", [](Import& f) { f.setTx(67, "A3"); },
         "Occorre specificare la causale della registrazione contabile!\r\nPremere il pulsante apposito e seleziona"},
    };
    // Each lambda copies the pointer to its row's boxes, so the cases added in this loop stay
    // valid after it ends.
    for (int k = 1; k <= 5; ++k) {
        const int* boxes = rows[k - 1];
        cases.push_back({"6-10 a taxable row without counter-account",
                         [boxes](Import& f) {
                             f.setTx(boxes[0], "222");
                             f.setTx(boxes[1], "-10");
                             f.setTx(boxes[2], "");
                         },
                         account(k)});
        cases.push_back({"11-15 a taxable row without VAT code",
                         [boxes](Import& f) {
                             f.setTx(boxes[0], " 0 ");
                             f.setTx(boxes[1], "10");
                             f.setTx(boxes[2], "6010");
                         },
                         vatCode(k)});
    }
    // Every case begins from a fresh fixture, so one change never leaks into the next.
    for (const Case& c : cases) {
        Import f;
        c.change(f);
        f.frm.Command1_Click();
        ASSERT_EQ(f.desktop.messages.shown().size(), 1u) << c.name;
        const auto& box = f.desktop.messages.shown()[0];
        EXPECT_EQ(box.text, c.message) << c.name;
        EXPECT_EQ(box.icon, c.icon) << c.name;
        EXPECT_EQ(box.caption, "Pelliron") << c.name;
        EXPECT_EQ(box.buttons, platform::MessageButtons::Ok) << c.name;
        EXPECT_FALSE(fs::exists(f.queue())) << c.name;
        EXPECT_EQ(f.frm.Text5.text(), kKey) << c.name;
    }
}

// An earlier year is accepted, since only a later one is refused. A single blank in box 85 counts
// as given, and a purchase ignores box 85. A row whose taxable box is empty needs neither code nor
// account, and a VAT code between blanks passes.
TEST(ImportChecks, PassingCases) {
    const std::pair<const char*, std::function<void(Import&)>> cases[] = {
        {"a document of an earlier year", [](Import& f) { f.setTx(19, "05/03/2021"); }},
        {"a blank sales operation type is not empty",
         [](Import& f) {
             f.frm.acquisto = 0;
             f.setTx(85, " ");
         }},
        {"a purchase needs no sales operation type", [](Import& f) { f.setTx(85, ""); }},
        {"a row without amounts needs nothing", [](Import& f) { f.setTx(39, ""); }},
        {"a VAT code between blanks", [](Import& f) { f.setTx(59, " 222 "); }},
    };
    for (const auto& [name, change] : cases) {
        Import f;
        change(f);
        f.frm.Command1_Click();
        EXPECT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"}) << name;
    }
}

// VAT codes are trimmed and written back only after check 4 passes: the first import stops at
// check 4 and keeps " 222 ", while the second fails check 6 after the box already became "222".
TEST(ImportChecks, VatCodesAreTrimmedFromTheSixthCheckOn) {
    Import f;
    f.setTx(59, " 222 ");
    f.setTx(87, "");
    f.frm.Command1_Click();
    EXPECT_EQ(f.tx(59), " 222 ");  // refused by check 4, before the trimming

    Import g;
    g.setTx(59, " 222 ");
    g.setTx(72, "");
    g.frm.Command1_Click();
    EXPECT_EQ(g.tx(59), "222");
}

// The protocol is the 1-based place of the first free record, or one past the end. Three used
// records give 4. A blank record at place 4 is taken even with the same key at place 5, and a
// cancelled record is not reused. A short last record counts as free and is overwritten, so the
// file grows to full length. Bytes before and after the written record are unchanged.
TEST(ImportQueue, TheFirstFreePlaceIsTheProtocol) {
    const std::string other = queueRecord("IT00000000001_00001.tmp");
    const std::string same = queueRecord(kKey);
    const std::string free = std::string(600, ' ');
    struct Case {
        const char* name;
        std::optional<std::string> file;
        int protocol;
    };
    const Case cases[] = {
        {"no queue file yet", std::nullopt, 1},
        {"an empty queue", "", 1},
        {"three in use", other + other + other, 4},
        {"a free place before the same key", other + other + other + free + same, 4},
        {"cancelled records are passed over", pellirontest::cancelledRecord() + other, 3},
        {"a short last record is written over", other + other + "$" + std::string(99, 'p'), 3},
    };
    for (const Case& c : cases) {
        Import f;
        if (c.file) testsupport::writeFile(f.queue(), *c.file);
        const std::string before = c.file.value_or("");
        f.frm.Command1_Click();
        EXPECT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. " +
                                                         std::to_string(c.protocol)})
            << c.name;
        const std::string after = f.queueBytes();
        // Byte offset of the written record: protocol 4 starts at 1800.
        const size_t at = static_cast<size_t>(c.protocol - 1) * 600;
        EXPECT_EQ(after.substr(0, at), before.substr(0, at)) << c.name;
        EXPECT_EQ(after.substr(at, 600), expectedPurchase()) << c.name;
        if (before.size() > at + 600) {
            EXPECT_EQ(after.substr(at + 600), before.substr(at + 600)) << c.name;
        }
        EXPECT_EQ(after.size(), std::max(before.size(), at + 600)) << c.name;
    }
}

// The key is compared by its first 25 characters, so the match found in record 2 gives protocol 2.
// The queue, every box and slot 9 are left as they were.
TEST(ImportQueue, AnInvoiceAlreadyInTheQueueIsRefused) {
    Import f;
    // A long name is cut to the key's 25 characters, which the record holds.
    const std::string name = "IT01234567890_0000000000042.tmp";
    const std::string bytes =
        queueRecord("IT00000000001_00001.tmp") + queueRecord(name.substr(0, 25)) + std::string(600, ' ');
    testsupport::writeFile(f.queue(), bytes);
    f.frm.Text5.setText(name);
    const std::vector<std::string> boxes = f.allBoxes();
    f.frm.Command1_Click();
    ASSERT_EQ(f.desktop.messages.shown().size(), 1u);
    const auto& box = f.desktop.messages.shown()[0];
    EXPECT_EQ(box.text,
              "Il documento e' gia stato importato !! protocollo n. 2 \r\nSelezionare altro File Fattura Elettronica");
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(f.queueBytes(), bytes);
    EXPECT_EQ(f.allBoxes(), boxes);
    EXPECT_FALSE(f.archivi.file(9).isOpen());
}

// Each fixture has its own drive tree, so the first queue is copied into the second before the
// repeated import.
TEST(ImportQueue, ASecondImportOfTheSameInvoiceIsRefused) {
    Import f;
    f.frm.Command1_Click();
    Import g;
    testsupport::writeFile(g.queue(), f.queueBytes());
    g.frm.Command1_Click();
    EXPECT_EQ(g.messages(), std::vector<std::string>{
                                "Il documento e' gia stato importato !! protocollo n. 1 \r\nSelezionare altro File "
                                "Fattura Elettronica"});
    EXPECT_EQ(g.queueBytes(), expectedPurchase());
}

// When the company folder is missing, creation fails with type 76 and no box changes. A symlink to
// /dev/full makes every write fail with no space, reported as type 61 at record 1. The spaced box
// 71 is not trimmed, and slot 9 is closed. Without /dev/full the second half is skipped.
TEST(ImportQueue, AQueueThatCannotBeCreatedOrWrittenIsNeverAnnounced) {
    // No company folder: the queue cannot be created.
    Import f;
    fs::remove_all(coge(f.driveE()) / "12");
    const std::vector<std::string> boxes = f.allBoxes();
    f.frm.Command1_Click();
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Errore tipo  76 nella creazione del file "
                                                     "E:\\qorn\\coge\\12\\imfe12.024 (una cartella del percorso non esiste)"});
    EXPECT_EQ(f.allBoxes(), boxes);

    // A queue whose write fails: the disk is full.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Import g;
    fs::create_symlink("/dev/full", g.queue());
    g.setTx(71, "  spaced  ");
    const std::vector<std::string> before = g.allBoxes();
    g.frm.Command1_Click();
    EXPECT_EQ(g.messages(),
              std::vector<std::string>{
                  "Errore di lettura tipo  61 nel file binario E:\\qorn\\coge\\12\\imfe12.024 al record  1 (il disco "
                  "\xe8 pieno)"});
    EXPECT_EQ(g.allBoxes(), before);  // the ventilazione boxes and the trimmed texts as they were
    EXPECT_FALSE(g.archivi.file(9).isOpen());
}

// A queue that this user may not write is read, and the write is refused as the system refuses
// it (error 75) with its cause: nothing is written and the window keeps the invoice.
TEST(ImportQueue, AQueueThatMayNotBeWrittenSaysWhy) {
    Import f;
    const std::string queued = queueRecord("IT01234567890_00001.tmp");
    testsupport::writeFile(f.queue(), queued);
    ::chmod(f.fake.root.path().c_str(), 0755);
    ::chmod(f.queue().c_str(), 0444);
    const std::vector<std::string> before = f.allBoxes();
    // Root bypasses file permissions, so the click runs as an ordinary user; if that cannot be
    // arranged the test is skipped. Record 2 is named because record 1 is used and the write goes
    // to the next place.
    if (!testsupport::asOrdinaryUser([&] { f.frm.Command1_Click(); }))
        GTEST_SKIP() << "root cannot act as an ordinary user here";
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Errore di lettura tipo  75 nel file binario "
                                                     "E:\\qorn\\coge\\12\\imfe12.024 al record  2 (permesso negato)"});
    EXPECT_EQ(f.queueBytes(), queued);
    EXPECT_EQ(f.allBoxes(), before);
}

// "1E999" is too large to read as a number. When box 57 is read by a check or box 83 for the
// record, the overflow error goes to the general error boxes, the queue is absent or empty, the
// boxes are unchanged and slot 9 is closed. Box 21 is never read, so that import succeeds.
TEST(ImportQueue, ANumberTooLargeToReadIsAnUnexpectedErrorAndWritesNothing) {
    for (int box : {57, 83, 21}) {  // read by a check, by the record, by no step
        Import f;
        f.setTx(box, "1E999");
        const std::vector<std::string> before = f.allBoxes();
        f.frm.Command1_Click();
        if (box == 21) {
            EXPECT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
            continue;
        }
        EXPECT_EQ(f.messages(), (std::vector<std::string>{"errore numero: 6", "descrizione: Overflow",
                                                          "sorgente dell'errore: Pelliron"}))
            << box;
        EXPECT_EQ(f.allBoxes(), before) << box;
        EXPECT_TRUE(!fs::exists(f.queue()) || fs::file_size(f.queue()) == 0) << box;
        EXPECT_FALSE(f.archivi.file(9).isOpen()) << box;
    }
}

// Command2 takes the file offered in fileChoices. The chart sottg12.024 and the link table
// racfe.dat hold the supplier's account and the counter-accounts. The XML entity &apos; must reach
// box 3 and the record as a plain apostrophe.
TEST(ImportEndToEnd, ASupplierNameWithAnApostropheReachesTheQueueAsMeant) {
    // Company 12 receives an invoice whose supplier writes its name with a reference.
    pellirontest::PellironFixture f;
    f.start("2024");
    f.frm.Text8.setText(" 12");
    f.frm.Text2.setText("01234567890");
    f.archivi.codazienda = "12";
    const fs::path company = coge(f.driveE()) / "12";
    testsupport::writeFile(company / "sottg12.024",
                           pellirontest::chart({{412, "SOCIETA' ALPHA SRL", 2, 1, "09876543210"}}));
    testsupport::writeFile(coge(f.driveE()) / "racfe.dat",
                           pellirontest::raccordo({" 1 ", " 2 ", " 3 ", " 4 "}, {"4105", "4105", "6010", "6010"}));
    pellirontest::InvoiceXml invoice;
    invoice.seller.denominazione = "SOCIETA&apos; ALPHA SRL";
    invoice.seller.indirizzo = "Via Sant&apos;Anna 4";
    testsupport::TempDir folder;
    testsupport::writeFile(folder / "IT09876543210_00042.xml", pellirontest::invoiceXml(invoice));
    f.desktop.fileChoices.push_back(folder / "IT09876543210_00042.xml");

    f.frm.Command2_Click();
    EXPECT_EQ(f.tx(3), "SOCIETA' ALPHA SRL");
    f.frm.Command1_Click();
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
    const std::string record = testsupport::readFile(company / "imfe12.024");
    ASSERT_EQ(record.size(), 600u);
    // Zero-based offsets: 263 is the purchase flag at position 264, 331 the name, 365 the address.
    EXPECT_EQ(record.substr(263, 1), "1");  // a purchase: the supplier is the counterparty
    EXPECT_EQ(record.substr(331, 34), pad("SOCIETA' ALPHA SRL", 34));
    EXPECT_EQ(record.substr(365, 26), pad("Via Sant'Anna 4", 26));
}
