/*
 * Tests two windows over files on the fake drive E: the link table (Raccordo), which keeps one
 * 30-character record in racfe.dat, and the queue list (Scheda), which shows the 600-byte records
 * of company 12's queue for 2024 and deletes one on request. Each test builds its own fixture,
 * writes the files it needs, then calls the windows' handlers in the order a user would: Form_Load
 * first, then the edits, picks or buttons. Boxes the code shows are answered from a script filled
 * beforehand with answerNext, in the order they appear.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "invoiceimport/Raccordo.h"
#include "invoiceimport/Scheda.h"
#include "platform/Text.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using invoiceimport::Raccordo;
using invoiceimport::Scheda;
using pellirontest::coge;
using pellirontest::queueRecord;
using platform::MessageAnswer;
using platform::MessageIcon;

namespace {

// Fixture for the link table. The constructor calls start() and creates the coge folder, so
// Raccordo can create racfe.dat there on its first load. The box helpers turn the window's 1-based
// box numbers into indexes of Tx.
struct LinkTable : pellirontest::PellironFixture {
    Raccordo raccordo{archivi, host};
    LinkTable() {
        start();
        fs::create_directories(coge(driveE()));
    }
    fs::path file() { return coge(driveE()) / "racfe.dat"; }
    void box(int index, const std::string& text) { raccordo.Tx[static_cast<size_t>(index)].setText(text); }
    const std::string& box(int index) const { return raccordo.Tx[static_cast<size_t>(index)].text(); }
};

// Fixture for the queue list. Year "2024" and company "12" lead to the file coge/12/imfe12.024,
// the path that file() rebuilds. The ListsTheRecordsInUse test shows the ".024" suffix coming from
// the year.
struct Queue : pellirontest::PellironFixture {
    Scheda scheda{archivi};
    Queue() {
        start("2024");
        archivi.codazienda = "12";
        fs::create_directories(coge(driveE()) / "12");
    }
    fs::path file() { return coge(driveE()) / "12" / "imfe12.024"; }
};

// A waiting sale and a processed purchase, as the package holds them.
const std::string kSale = queueRecord("IT01234567890_00001.tmp", {{2, "1  "},
                                                                  {56, "310124"},
                                                                  {62, "42    "},
                                                                  {92, "1220.00     "},
                                                                  {264, "0"},
                                                                  {290, "03-05-2024"},
                                                                  {305, "01234567890"},
                                                                  {332, "FERRAMENTA ESEMPIO SRL"}});
// The offsets follow the queue record's layout. Field 264 holds "1" here and "0" in kSale, which
// riga shows as "Elaborata" and "In attesa". Field 427 "   12" appears as "00012" at the end of
// the line.
const std::string kPurchase = queueRecord("IT09876543210_00042.tmp", {{2, "3  "},
                                                                      {56, "050324"},
                                                                      {62, "42    "},
                                                                      {92, "-40.5       "},
                                                                      {264, "1"},
                                                                      {290, "03-06-2024"},
                                                                      {300, "1"},
                                                                      {305, "09876543210"},
                                                                      {332, std::string(34, 'B')},
                                                                      {427, "   12"}});

}  // namespace

// On a missing file Form_Load creates it empty and leaves every box empty. Command5_Click then
// writes "$", four 3-character codes and four 4-character codes, then a space: 1 + 12 + 16 + 1 =
// 30.
TEST(LinkTable, FirstUseCreatesTheFileAndStoresThirtyCharacters) {
    LinkTable f;
    f.raccordo.Form_Load();
    EXPECT_TRUE(fs::exists(f.file()));
    EXPECT_EQ(fs::file_size(f.file()), 0u);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(f.box(i), "") << i;
    EXPECT_TRUE(f.messages().empty());
    EXPECT_FALSE(f.archivi.file(1).isOpen());

    f.box(1, "5");
    f.box(2, "12");
    f.box(3, " 7 ");
    f.box(9, "123");
    f.box(10, "12345");
    f.box(11, "4105");
    // File 10 is opened only to show that saving closes whatever is still open.
    f.archivi.numfile = 10;  // any file still open is closed by Esci
    f.archivi.nomefile[10] = "c:\\disco.ute";
    f.archivi.apriarchivio();
    f.raccordo.Command5_Click();
    // Traced: "5" becomes "  5", "12" becomes " 12", " 7 " stays, the empty box 4 becomes "   ".
    // Then "123" becomes " 123", "12345" is cut to "1234", "4105" stays and the empty box 12
    // becomes "    ".
    EXPECT_EQ(testsupport::readFile(f.file()), "$  5 12 7    " + std::string(" 1231234") + "4105" + "    " + " ");
    EXPECT_EQ(testsupport::readFile(f.file()).size(), 30u);
    EXPECT_FALSE(f.archivi.file(10).isOpen());
    EXPECT_TRUE(f.messages().empty());
}

TEST(LinkTable, EachCodeIsStoredRightAlignedAndCut) {
    struct Case {
        const char* typed;
        int box;
        const char* stored;
    };
    // Short values are padded on the left ("7" becomes "   7"). Long ones keep their first
    // characters ("1234" in a 3-character box becomes "123"). Empty ones become all spaces.
    const Case cases[] = {
        {"123", 9, " 123"}, {"12345", 12, "1234"}, {"", 10, "    "},   {"7", 11, "   7"},
        {"5", 1, "  5"},    {"", 4, "   "},        {"1234", 2, "123"}, {" 5 ", 3, " 5 "},
    };
    for (const Case& c : cases) {
        LinkTable f;
        f.raccordo.Form_Load();
        f.box(c.box, c.typed);
        f.raccordo.Command5_Click();
        const std::string stored = testsupport::readFile(f.file());
        // Codes 1-4 start at 1, 4, 7 and 10, and codes 9-12 at 13, 17, 21 and 25. Box 3, for
        // example, starts at 1 + 3·2 = 7, and box 11 at 13 + 4·2 = 21.
        const size_t position =
            c.box <= 4 ? 1 + 3 * static_cast<size_t>(c.box - 1) : 13 + 4 * static_cast<size_t>(c.box - 9);
        ASSERT_EQ(stored.size(), 30u) << c.typed;
        EXPECT_EQ(stored.substr(position, std::string(c.stored).size()), c.stored) << c.typed;
        EXPECT_EQ(stored.back(), ' ');
    }
}

TEST(LinkTable, LoadShowsTheStoredTableOrEmptyBoxes) {
    LinkTable f;
    testsupport::writeFile(f.file(),
                           pellirontest::raccordo({" 1 ", "  2", "12 ", " 4 "}, {"4105", " 412", "  70", "1234"}));
    f.box(5, "old description");
    f.raccordo.Form_Load();
    // Index 0 is unused. Boxes 5-8 come back empty even though box 5 held text before, so loading
    // clears them too.
    const std::vector<std::string> expected = {"", " 1 ", "  2",  "12 ",  " 4 ",  "",    "",
                                               "", "",    "4105", " 412", "  70", "1234"};
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(f.box(i), expected[static_cast<size_t>(i)]) << i;

    // A record without "$" counts as empty.
    LinkTable g;
    std::string unsaved = pellirontest::raccordo({" 1 ", "  2", "12 ", " 4 "}, {"4105", " 412", "  70", "1234"});
    // Overwriting the leading "$" makes the record count as unsaved.
    unsaved[0] = ' ';
    testsupport::writeFile(g.file(), unsaved);
    g.raccordo.Form_Load();
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(g.box(i), "") << i;
    EXPECT_TRUE(g.messages().empty());
}

TEST(LinkTable, PickersTakeTheCausaleFromTheTableOfCausali) {
    const std::string desc = "FATTURA VEND.";  // 13 characters
    struct Case {
        int kind;
        std::string pick;
        std::string code, description;
    };
    // In the kind 3 case the pick is empty, so both boxes keep what they held. In every case the
    // list shows all 20 entries of the causali table, and entry 4 is code 5's.
    const Case cases[] = {
        {1, " 5", " 5 ", "  FATTURA VEN"},
        {2, "12", "12 ", " FATTURA VEND."},
        {4, " 5", " 5 ", "  FATTURA VEN"},
        {3, "", "kept", "kept too"},
    };
    for (const Case& c : cases) {
        LinkTable f;
        testsupport::writeFile(coge(f.driveE()) / "causa", pellirontest::causali({{5, desc}, {12, desc}}, 20));
        f.raccordo.Form_Load();
        f.box(c.kind, "kept");
        f.box(c.kind + 4, "kept too");
        f.pick(c.pick);
        f.raccordo.sceglicausale(c.kind);
        EXPECT_EQ(f.box(c.kind), c.code) << c.kind;
        EXPECT_EQ(f.box(c.kind + 4), c.description) << c.kind;
        ASSERT_EQ(f.listed.size(), 1u);
        EXPECT_EQ(f.listed[0].size(), 20u);
        EXPECT_EQ(f.listed[0][4], " 5  " + desc);
        EXPECT_TRUE(f.messages().empty());
        // File 6 is where the causali table is read; each pick closes it again.
        EXPECT_FALSE(f.archivi.file(6).isOpen());
    }
}

// With no causa file the list opens empty and no error box appears.
TEST(LinkTable, WithoutTheTableOfCausaliThePickerListIsEmpty) {
    LinkTable f;
    f.raccordo.Form_Load();
    f.pick("");
    f.raccordo.sceglicausale(1);
    EXPECT_TRUE(f.listed.at(0).empty());
    EXPECT_TRUE(f.messages().empty());
}

TEST(QueueList, LineOfARecordHasItsFieldsAtTheirColumns) {
    struct Case {
        const char* name;
        std::string record;
        int32_t number;
        std::string line;
    };
    // Cancelled records show X in every field except the kind's name and the state. The number is
    // printed with four digits, so 12 becomes "0012".
    const Case cases[] = {
        {"waiting sale", kSale, 1,
         "0001 1  Fatture Emesse     31/01/24   42       1220.00      " +
             platform::fitLeft("FERRAMENTA ESEMPIO SRL", 34) + " 01234567890 " +
             platform::fitLeft("IT01234567890_00001.tmp", 25) + " 03-05-2024" + std::string(10, ' ') + "In attesa" +
             std::string(10, ' ') + "00000"},
        {"processed purchase", kPurchase, 12,
         "0012 3  Registro Acquisti  05/03/24   42       -40.5        " + std::string(34, 'B') + " 09876543210 " +
             platform::fitLeft("IT09876543210_00042.tmp", 25) + " 03-06-2024" + std::string(10, ' ') + "Elaborata" +
             std::string(10, ' ') + "00012"},
        {"cancelled", pellirontest::cancelledRecord(), 2,
         "0002 XXXFatture Emesse     XX/XX/XX   XXXXXX   XXXXXXXXXXXX " + std::string(34, 'X') + " " +
             std::string(11, 'X') + " " + std::string(25, 'X') + " " + std::string(10, 'X') + std::string(10, ' ') +
             "In attesa" + std::string(10, ' ') + "XXXXX"},
    };
    for (const Case& c : cases) {
        const std::string line = Scheda::riga(c.record, c.number);
        EXPECT_EQ(line, c.line) << c.name;
        // Every line is 177 characters long, whatever the record holds.
        EXPECT_EQ(line.size(), 177u) << c.name;
    }
}

// The 600 spaces form a free record, so the kSale after it is not listed. The cancelled record
// before it is still listed. Form_Load replaces the stale suffix with one built from the year, and
// closes file 1 once it has read the records.
TEST(QueueList, ListsTheRecordsInUseUpToTheFirstFreeOne) {
    Queue f;
    testsupport::writeFile(f.file(),
                           kSale + pellirontest::cancelledRecord() + kPurchase + std::string(600, ' ') + kSale);
    f.archivi.suffissoesercizio = "stale";
    f.scheda.Form_Load();
    EXPECT_EQ(f.archivi.suffissoesercizio, ".024");
    ASSERT_EQ(f.scheda.lines().size(), 3u);
    EXPECT_EQ(f.scheda.lines()[0].substr(0, 5), "0001 ");
    EXPECT_EQ(f.scheda.lines()[1].substr(0, 8), "0002 XXX");
    EXPECT_EQ(f.scheda.lines()[2], Scheda::riga(kPurchase, 3));
    EXPECT_TRUE(f.messages().empty());
    EXPECT_FALSE(f.archivi.file(1).isOpen());
}

// A trailing record shorter than 600 bytes ends the list without an error box. A queue that does
// not exist yet is created empty.
TEST(QueueList, EndsAtTheEndOfTheFileWithoutAReadFailure) {
    Queue f;
    testsupport::writeFile(f.file(), kSale + kSale + kPurchase + "$ a short last record");
    f.scheda.Form_Load();
    EXPECT_EQ(f.scheda.lines().size(), 3u);
    EXPECT_TRUE(f.messages().empty());

    Queue g;
    g.scheda.Form_Load();
    EXPECT_TRUE(g.scheda.lines().empty());
    EXPECT_TRUE(fs::exists(g.file()));
    EXPECT_EQ(fs::file_size(g.file()), 0u);
    EXPECT_TRUE(g.messages().empty());
}

// Command19_Click takes the line's index, so index 1 is record n. 2. The two scripted answers go
// to the box that names the record (Ok) and to the confirmation (Yes). The record is overwritten
// in its place with the cancelled record, and the file is closed.
TEST(QueueList, DeleteOverwritesTheRecordAfterConfirmation) {
    Queue f;
    testsupport::writeFile(f.file(), kSale + kPurchase + kSale);
    f.scheda.Form_Load();
    f.desktop.messages.answerNext(MessageAnswer::Ok);
    f.desktop.messages.answerNext(MessageAnswer::Yes);
    EXPECT_TRUE(f.scheda.Command19_Click(1));
    EXPECT_EQ(testsupport::readFile(f.file()), kSale + pellirontest::cancelledRecord() + kSale);
    const auto& shown = f.desktop.messages.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Hai selezionato il record n. 2");
    EXPECT_EQ(shown[0].icon, MessageIcon::None);
    EXPECT_EQ(shown[1].text, "Conferma ");
    EXPECT_EQ(shown[1].caption, "Cancella dati");
    EXPECT_EQ(shown[2].text, "Hai cancellato il Record n. 2 \r\nPuoi selezionare altro record da cancellare");
    EXPECT_EQ(shown[2].icon, MessageIcon::Critical);
    EXPECT_EQ(shown[2].caption, "Pelliron");
    EXPECT_FALSE(f.archivi.file(1).isOpen());

    // Opened again, the list goes on past the cancelled record, which keeps its place.
    f.scheda.Form_Load();
    // Three lines, not two: the cancelled record is listed, so reading does not stop there.
    ASSERT_EQ(f.scheda.lines().size(), 3u);
    EXPECT_EQ(f.scheda.lines()[1], Scheda::riga(pellirontest::cancelledRecord(), 2));
}

// A queue that this user may not write is listed, and a delete is refused as the system
// refuses it (error 75) with its cause; nothing is announced as deleted.
TEST(QueueList, DeleteInAQueueThatMayNotBeWrittenSaysWhy) {
    Queue f;
    testsupport::writeFile(f.file(), kSale + kPurchase);
    ::chmod(f.fake.root.path().c_str(), 0755);
    ::chmod(f.file().c_str(), 0444);
    f.desktop.messages.answerNext(MessageAnswer::Ok);
    f.desktop.messages.answerNext(MessageAnswer::Yes);
    // asOrdinaryUser returns false when the test cannot run without root's rights; the test is
    // then skipped.
    if (!testsupport::asOrdinaryUser([&] {
            f.scheda.Form_Load();
            EXPECT_EQ(f.scheda.lines().size(), 2u);
            EXPECT_TRUE(f.scheda.Command19_Click(1));
        }))
        GTEST_SKIP() << "root cannot act as an ordinary user here";
    EXPECT_EQ(f.messages(),
              (std::vector<std::string>{"Hai selezionato il record n. 2", "Conferma ",
                                        "Errore di lettura tipo  75 nel file binario "
                                        "E:\\qorn\\coge\\12\\imfe12.024 al record  2 (permesso negato)"}));
    // The queue is unchanged, and no "Hai cancellato" box appears.
    EXPECT_EQ(testsupport::readFile(f.file()), kSale + kPurchase);
}

TEST(QueueList, DeleteAnsweredNoOrWithoutASelectionChangesNothing) {
    Queue f;
    testsupport::writeFile(f.file(), kSale + kPurchase);
    f.scheda.Form_Load();
    f.desktop.messages.answerNext(MessageAnswer::Ok);
    f.desktop.messages.answerNext(MessageAnswer::No);
    // Index 0 is record 1. Answering No returns false and leaves the queue open until
    // Command2_Click closes the window.
    EXPECT_FALSE(f.scheda.Command19_Click(0));
    EXPECT_EQ(f.messages(), (std::vector<std::string>{"Hai selezionato il record n. 1", "Conferma "}));
    EXPECT_TRUE(f.archivi.file(1).isOpen());  // the window stays open, and so does the file
    f.scheda.Command2_Click();
    EXPECT_FALSE(f.archivi.file(1).isOpen());

    // No line selected: no record is named, asked for or written.
    f.desktop.messages.clear();
    // -1 is below the list and 2 is past its two lines: no box is shown for either.
    EXPECT_FALSE(f.scheda.Command19_Click(-1));
    EXPECT_FALSE(f.scheda.Command19_Click(2));
    EXPECT_TRUE(f.messages().empty());
    EXPECT_EQ(testsupport::readFile(f.file()), kSale + kPurchase);
}

TEST(QueueList, AFailedDeleteIsReportedAndNotAnnounced) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Queue f;
    testsupport::writeFile(f.file(), kSale);
    f.scheda.Form_Load();
    // The queue now lies on a full disk: the write fails.
    fs::remove(f.file());
    // The list was loaded from a real file first. Only the delete's write reaches /dev/full, which
    // fails with "disk full".
    fs::create_symlink("/dev/full", f.file());
    f.desktop.messages.answerNext(MessageAnswer::Ok);
    f.desktop.messages.answerNext(MessageAnswer::Yes);
    // The call still returns true, as after a confirmed delete. The error box takes the place of
    // the announcement.
    EXPECT_TRUE(f.scheda.Command19_Click(0));
    EXPECT_EQ(f.messages(),
              (std::vector<std::string>{
                  "Hai selezionato il record n. 1", "Conferma ",
                  "Errore di lettura tipo  61 nel file binario E:\\qorn\\coge\\12\\imfe12.024 al record  1 (il disco "
                  "\xe8 pieno)"}));
}
