/*
 * Tests the customer importer's window model end to end. It covers CustomerLine's fixed-width
 * cutting and customer-code parsing, then full imports through Importer fixtures into a scratch
 * SQLite file, reached both directly and over ODBC. Each test drives the form through its click
 * handlers and Form_Load, scripting the desktop's answers and file choices. It then checks the
 * message texts shown, the table rows read back by sqlite3, the contents of CONFIG.INI and the
 * recorded progress-bar states. The failure cases check that the table and the config are left
 * exactly as they were.
 */
#include <gtest/gtest.h>

#include "tests/customerimport/CustomerImportFixture.h"

namespace fs = std::filesystem;
using customerimport::CustomerLine;
using customertest::Customer;
using customertest::customerRows;
using customertest::Importer;
using customertest::RecordingHost;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The ending every cancelled-import message must have; it is checked with endsWith because the
// text before it differs from case to case.
const char* kCancelled = "\r\nImportazione annullata: l'archivio di destinazione non \xe8 stato modificato.";

// The three rows kExistingCustomers inserts, as customerRows formats them: IDs 1 to 3 in insert
// order, with ID_CONTAB and ID_UTENTE stored as integers.
std::vector<std::string> existingRows() {
    return {
        "1|12|integer|ROSSI MARIO SRL|2020-01-01 08:00:00|00000000012|RSSMRA|Via Vecchia 1|10100|Torino|TO|IT|"
        "2020-01-01 08:00:00|5|integer|cliente storico",
        "2|12|integer|ROSSI DOPPIO|2020-01-01 08:00:00|00000000012|RSSMRA|Via Vecchia 1|10100|Torino|TO|IT|"
        "2020-01-01 08:00:00|5|integer|secondo",
        "3|7|integer|BIANCHI SPA|2021-06-30 17:45:00|00000000007|00000000007|Piazza Duomo 3|50100|Firenze|FI|IT|"
        "2021-06-30 17:45:00|5|integer|fornitore"};
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size check comes first so that text.size() - end.size() cannot wrap around when the text
    // is shorter than its ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST(CustomerLine, CutsTheFieldsByPositionAndCodesMustBeWholeNumbers) {
    // The fields keep their padding to the widths Customer::line uses. "Rossi" comes back with 29
    // blanks (34 - 5), the address with 16 (26 - 10) and the town with 11 (17 - 6).
    const CustomerLine c = CustomerLine::cut(
        Customer{"Rossi", "  12", "01234567890", "RSSMRA80A01L219X", "Via Roma 1", "20100", "Milano", "MI"}.line());
    EXPECT_EQ(c.ragioneSociale, "Rossi" + std::string(29, ' '));
    EXPECT_EQ(c.codice, "  12");
    EXPECT_EQ(c.partitaIva, "01234567890");
    EXPECT_EQ(c.codiceFiscale, "RSSMRA80A01L219X");
    EXPECT_EQ(c.indirizzo, "Via Roma 1" + std::string(16, ' '));
    EXPECT_EQ(c.cap, "20100");
    EXPECT_EQ(c.citta, "Milano" + std::string(11, ' '));
    EXPECT_EQ(c.provincia, "MI");
    // A line shorter than its first field yields what there is of that field and empty texts for
    // every later field.
    const CustomerLine shortLine = CustomerLine::cut("Verdi");
    EXPECT_EQ(shortLine.ragioneSociale, "Verdi");
    EXPECT_EQ(shortLine.codice, "");
    EXPECT_EQ(shortLine.provincia, "");

    // Blanks around the digits and a single leading sign are accepted. Inner blanks, tabs, a
    // decimal point, an exponent, letters or punctuation after the digits, a lone sign and an
    // all-blank or empty code all give no value.
    const std::pair<const char*, std::optional<int32_t>> codes[] = {{"0012", 12},
                                                                    {"  12", 12},
                                                                    {"12  ", 12},
                                                                    {" 7  ", 7},
                                                                    {"-3", -3},
                                                                    {"+45", 45},
                                                                    {"0000", 0},
                                                                    {"    ", std::nullopt},
                                                                    {"", std::nullopt},
                                                                    {"1 2 ", std::nullopt},
                                                                    {"12a", std::nullopt},
                                                                    {"1.5", std::nullopt},
                                                                    {"1e2", std::nullopt},
                                                                    {"+", std::nullopt},
                                                                    {"0;--", std::nullopt},
                                                                    {"\t12", std::nullopt}};
    // Streaming the code names the failing case in the test output.
    for (const auto& [code, value] : codes) EXPECT_EQ(customerimport::customerCode(code), value) << code;
}

// The parameter is the road handed to Importer, "sqlite" or "odbc".
class CustomerImport : public testing::TestWithParam<std::string> {};

// Both roads to the database give the same table: the expected rows are the same for both.
TEST_P(CustomerImport, AddsNewCustomersAndUpdatesKnownOnes) {
    Importer w(GetParam());
    // Cutting its line at 57 characters keeps 34 name + 4 code + '*' + 11 partita IVA = 50, plus 7
    // characters of the codice fiscale. That is why row 5 below holds "VRDLCU7" and empty fields
    // after it.
    Customer shortOne{"Verdi Luca", "  45", "12345678901", "VRDLCU77B02F205Z"};
    w.prepare({
        Customer{"Rossi Mario S.r.l. nuova", "  12", "01234567890", "RSSMRA80A01L219X", " Via Nuova 2 ", "20100",
                 "Milano", "MI"}
            .line(),
        Customer{"  caff\xe8 del corso snc ", "0030", "02345678901", "02345678901", "Corso Italia 10", "00184", "Roma",
                 "RM"}
            .line(),
        Customer{"Bianchi diversa", "7   ", "00000000007", "BNCGNN", "Piazza Duomo 4", "50121", "Firenze", "FI"}.line(),
        shortOne.line().substr(0, 57),
        Customer{"Neri & Figli", "  46", "34567890123", "34567890123", "Via Po 5", "10124", "Torino", "TO"}.line(),
    });
    // Path texts with blanks behind them are kept as typed; the blanks do not name other files.
    w.form->Text1 += "  ";
    // Both boxes now end in blanks; the config check further down shows they are saved with those
    // blanks.
    w.form->Text2 += " ";
    w.runImport();

    // The confirmation counts all 5 lines. Codes 30, 45 and 46 are new (3 added); codes 12 and 7
    // are known (2 modified).
    ASSERT_EQ(w.texts(), (std::vector<std::string>{"Saranno importati in anagrafica 5 clienti. Continuare?",
                                                   "Sono stati aggiunti 3 e modificati 2 clienti!"}));
    const auto& shown = w.desktop.messages.shown();
    EXPECT_EQ(shown[0].caption, "Razuzez Clienti");
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    // No is the default answer, so only an explicit Yes starts the import.
    EXPECT_EQ(shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(shown[1].caption, "Razuzez Clienti");
    EXPECT_EQ(shown[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(shown[1].icon, MessageIcon::Information);
    // The road chosen decides which driver name the data control reports.
    EXPECT_EQ(w.data1->driverName(), GetParam() == "odbc" ? "QODBC" : "QSQLITE");

    // The fixed clock as datetime() prints it. New rows take it in DATAINS, and every row written
    // takes it in VARUTE.
    const std::string now = "2024-03-05 14:07:09";
    std::vector<std::string> expected = existingRows();
    // Only the first of the two code-12 rows changes. Its name, DATAINS, ID_NAZIONE and NOTE keep
    // their old values, the address arrives trimmed, and ID_UTENTE becomes 999.
    expected[0] =
        "1|12|integer|ROSSI MARIO SRL|2020-01-01 08:00:00|01234567890|RSSMRA80A01L219X|Via Nuova 2|20100|"
        "Milano|MI|IT|" +
        now + "|999|integer|cliente storico";
    // Code "7   " with trailing blanks still matched customer 7. The CF and address are replaced,
    // but the old name stays.
    expected[2] = "3|7|integer|BIANCHI SPA|2021-06-30 17:45:00|00000000007|BNCGNN|Piazza Duomo 4|50121|Firenze|FI|IT|" +
                  now + "|999|integer|fornitore";
    // A new row's name is trimmed and upper-cased, ID_NAZIONE is set to IT, and NOTE takes the
    // column default because the importer never writes it.
    expected.push_back("4|30|integer|CAFF\xc3\x88 DEL CORSO SNC|" + now +
                       "|02345678901|02345678901|Corso Italia 10|00184|Roma|RM|IT|" + now + "|999|integer|nuovo");
    expected.push_back("5|45|integer|VERDI LUCA|" + now + "|12345678901|VRDLCU7|||||IT|" + now + "|999|integer|nuovo");
    expected.push_back("6|46|integer|NERI & FIGLI|" + now + "|34567890123|34567890123|Via Po 5|10124|Torino|TO|IT|" +
                       now + "|999|integer|nuovo");
    EXPECT_EQ(customerRows(w.db), expected);
    // The fields missing from a short line are set to empty texts, not left without a value.
    EXPECT_EQ(customertest::sqlite(w.db, "SELECT typeof(INDIRIZZO), typeof(PROV) FROM CLI_ANAGRAFICA WHERE ID = 5"),
              std::vector<std::string>{"text|text"});

    // Each box is saved as typed, trailing blanks included, and each line ends in a carriage
    // return and line feed.
    EXPECT_EQ(testsupport::readFile(w.config), w.form->Text1 + "\r\n" + w.form->Text2 + "\r\n");
    // Shown at 0 of 5 before the first line, one step a line, hidden after the final box.
    const std::vector<RecordingHost::Seen> progress = {{0, 5, true, 1}, {1, 5, true, 1}, {2, 5, true, 1},
                                                       {3, 5, true, 1}, {4, 5, true, 1}, {5, 5, true, 1},
                                                       {5, 5, false, 2}};
    // The box count of 1 on every visible state shows the bar appears only after the confirmation.
    // The last entry, with 2 boxes, shows it is hidden only after the result box.
    EXPECT_EQ(w.host.progress, progress);
    EXPECT_FALSE(w.form->ProgressBar1.visible);
}

// The trigger refuses the third line, so the first two lines' writes must be rolled back and the
// fourth line is never reached.
TEST_P(CustomerImport, DatabaseFailureUndoesTheWholeImport) {
    Importer w(GetParam());
    w.prepare(
        {Customer{"Rossi", "  12", "01234567890"}.line(), Customer{"Nuovo", "  30", "02345678901"}.line(),
         Customer{"Rifiutato", "  31", "1", "", "", "", "", "XX"}.line(), Customer{"Mai letto", "  32", "3"}.line()},
        "CREATE TRIGGER refuse BEFORE INSERT ON CLI_ANAGRAFICA WHEN NEW.PROV = 'XX' "
        "BEGIN SELECT RAISE(ABORT, 'provincia rifiutata'); END;");
    // A config written beforehand shows that a failed import leaves it untouched.
    testsupport::writeFile(w.config, "vecchia origine\r\nvecchia destinazione\r\n");
    w.runImport();

    ASSERT_EQ(w.texts().size(), 2u);
    const auto& failure = w.desktop.messages.shown()[1];
    // rfind with position 0 checks a prefix; the line number counts from 1.
    EXPECT_EQ(failure.text.rfind("Errore alla riga 3 del file di origine.\r\n", 0), 0u) << failure.text;
    EXPECT_NE(failure.text.find("provincia rifiutata"), std::string::npos) << failure.text;
    EXPECT_TRUE(endsWith(failure.text, kCancelled)) << failure.text;
    EXPECT_EQ(failure.icon, MessageIcon::Critical);
    EXPECT_EQ(customerRows(w.db), existingRows());
    EXPECT_EQ(testsupport::readFile(w.config), "vecchia origine\r\nvecchia destinazione\r\n");
    ASSERT_FALSE(w.host.progress.empty());
    EXPECT_EQ(w.host.progress.back(), (RecordingHost::Seen{2, 4, false, 2}));

    // The database is usable again: the next import, without the refused line, goes through.
    w.desktop.messages.clear();
    // Only the source file changes; both boxes still name the same paths.
    testsupport::writeFile(w.source, customertest::sourceText({Customer{"Nuovo", "  30", "02345678901"}.line()}));
    w.runImport();
    ASSERT_EQ(w.texts().size(), 2u);
    EXPECT_EQ(w.texts().back(), "Sono stati aggiunti 1 e modificati 0 clienti!");
    // The 3 existing rows plus the one new customer.
    EXPECT_EQ(customerRows(w.db).size(), 4u);
}

// Every TEST_P of CustomerImport runs once for each road.
INSTANTIATE_TEST_SUITE_P(Roads, CustomerImport, testing::Values("sqlite", "odbc"));

TEST(CustomerImportInput, ProblemsStopBeforeAnythingChanges) {
    struct Case {
        std::string text1, text2, message;
        MessageIcon icon;
    };
    Importer w;
    w.prepare({Customer{"Rossi", "  30"}.line()});
    const std::string source = w.source.string(), db = w.db.string();
    // A folder stands where a source file is named, to show a directory is not taken as a file.
    fs::create_directories(w.dir / "cartella");
    const Case cases[] = {
        {"", db, "Selezionare i file di origine e destinazione", MessageIcon::None},
        {"   ", db, "Selezionare i file di origine e destinazione", MessageIcon::None},
        {source, "  ", "Selezionare i file di origine e destinazione", MessageIcon::None},
        {"", "", "Selezionare i file di origine e destinazione", MessageIcon::None},
        {(w.dir / "manca.txt").string(), db, "File non presente!", MessageIcon::Exclamation},
        {(w.dir / "cartella").string(), db, "File non presente!", MessageIcon::Exclamation},
        {"q:\\clienti.txt", db, "File non presente!", MessageIcon::Exclamation},
        // The destination is not looked at before the source is found.
        {(w.dir / "manca.txt").string(), "/nonexistent/corvetta.db", "File non presente!", MessageIcon::Exclamation},
    };
    for (const Case& c : cases) {
        w.desktop.messages.clear();
        w.form->Text1 = c.text1;
        w.form->Text2 = c.text2;
        // No answer is scripted. Exactly one Ok box per case therefore shows the check stops
        // before any confirmation is asked.
        w.form->Command3_Click();
        ASSERT_EQ(w.desktop.messages.shown().size(), 1u) << c.text1 << "|" << c.text2;
        EXPECT_EQ(w.desktop.messages.shown()[0].text, c.message);
        EXPECT_EQ(w.desktop.messages.shown()[0].icon, c.icon);
        EXPECT_EQ(w.desktop.messages.shown()[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(w.desktop.messages.shown()[0].caption, "Razuzez Clienti");
    }
    // No case reached the progress bar, the table or CONFIG.INI.
    EXPECT_TRUE(w.host.progress.empty());
    EXPECT_EQ(customerRows(w.db), existingRows());
    EXPECT_FALSE(fs::exists(w.config));
}

TEST(CustomerImportInput, AnythingButYesAtTheConfirmationChangesNothing) {
    // An unanswered box gives its default button, No.
    for (const std::optional<MessageAnswer> answer :
         {std::optional(MessageAnswer::No), std::optional<MessageAnswer>()}) {
        // A fresh fixture each time, so no answer or box carries over between the two runs.
        Importer w;
        w.prepare({Customer{"Rossi", "  12", "99999999999"}.line()});
        testsupport::writeFile(w.config, "a\r\nb\r\n");
        // With no answer scripted, the box takes its default.
        if (answer) w.desktop.messages.answerNext(*answer);
        w.form->Command3_Click();
        EXPECT_EQ(w.texts(), std::vector<std::string>{"Saranno importati in anagrafica 1 clienti. Continuare?"});
        EXPECT_EQ(customerRows(w.db), existingRows());
        EXPECT_EQ(testsupport::readFile(w.config), "a\r\nb\r\n");
        EXPECT_TRUE(w.host.progress.empty());
    }
}

TEST(CustomerImportInput, LinesWhoseCodeIsNotANumberAreSkippedAndCounted) {
    Importer w;
    // A code such as "0;--" would have been SQL text; it is neither run nor bound.
    w.prepare({Customer{"Lettera", "12a ", "1"}.line(), "", Customer{"Punto", "0;--", "2"}.line(),
               Customer{"Buono", "  50", "3"}.line()});
    // Of the four lines, "12a " and "0;--" are not numbers, and the empty line has an empty code,
    // so only "Buono" is written.
    w.runImport();
    ASSERT_EQ(w.texts().size(), 2u);
    // The count asked about includes the lines that are later skipped.
    EXPECT_EQ(w.texts().front(), "Saranno importati in anagrafica 4 clienti. Continuare?");
    EXPECT_EQ(w.texts().back(),
              "Sono stati aggiunti 1 e modificati 0 clienti!\r\n"
              "Righe scartate perch\xe9 il codice cliente non \xe8 un numero: 3");
    const auto rows = customerRows(w.db);
    ASSERT_EQ(rows.size(), 4u);
    // The new customer takes ID 4; the trailing "2" is the start of its DATAINS.
    EXPECT_EQ(rows[3].substr(0, 20), "4|50|integer|BUONO|2");
    // Skipped lines still advance the bar, so it ends at 4 of 4.
    EXPECT_EQ(w.form->ProgressBar1.value, 4);
}

TEST(CustomerImportInput, EmptySourceAsksForNoneAndImportsNothing) {
    Importer w;
    w.prepare({});
    w.runImport();
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Saranno importati in anagrafica 0 clienti. Continuare?",
                                                   "Sono stati aggiunti 0 e modificati 0 clienti!"}));
    EXPECT_EQ(customerRows(w.db), existingRows());
    EXPECT_EQ(testsupport::readFile(w.config), w.form->Text1 + "\r\n" + w.form->Text2 + "\r\n");
    // With nothing to import, the bar is shown at 0 of 0 and then hidden after the result box.
    EXPECT_EQ(w.host.progress, (std::vector<RecordingHost::Seen>{{0, 0, true, 1}, {0, 0, false, 2}}));
}

TEST(CustomerImportInput, UnusableDestinationsAreReportedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<fs::path(Importer&)> make;  // the destination
        const char* said;                         // part of the message
    };
    const Case cases[] = {
        {"missing", [](Importer& w) { return w.dir / "manca.db"; }, "Archivio di destinazione non trovato: "},
        {"not a database",
         [](Importer& w) {
             // A text file with a database's extension.
             testsupport::writeFile(w.dir / "testo.db", "non sono un database\r\n");
             return w.dir / "testo.db";
         },
         "file is not a database"},
        {"no customer table",
         [](Importer& w) {
             // sqlite3 creates a database holding a different table only.
             customertest::sqlite(w.dir / "altro.db", "CREATE TABLE ALTRO (X INTEGER);");
             return w.dir / "altro.db";
         },
         "no such table"},
        {"column missing",
         [](Importer& w) {
             // The table lacks PROV (and ID and NOTE), so the message must name the missing
             // column.
             customertest::sqlite(w.dir / "vecchio.db",
                                  "CREATE TABLE CLI_ANAGRAFICA (ID_CONTAB INTEGER, RAGIONESOCIALE TEXT, DATAINS TEXT,"
                                  " PIVA TEXT, CF TEXT, INDIRIZZO TEXT, CAP TEXT, CITTA TEXT, ID_NAZIONE TEXT,"
                                  " VARUTE TEXT, ID_UTENTE INTEGER);");
             return w.dir / "vecchio.db";
         },
         "PROV"},
        {"Access without its driver",
         [](Importer& w) {
             // The .mdb name sends it to the Access route, and the message names the ODBC driver
             // that route needs.
             testsupport::writeFile(w.dir / "corvetta.mdb", "Standard Jet DB");
             return w.dir / "corvetta.mdb";
         },
         "serve il driver ODBC \"Microsoft Access Driver (*.mdb, *.accdb)\""},
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        Importer w;
        w.prepare({Customer{"Nuovo", "  30", "1"}.line()});
        const fs::path destination = c.make(w);
        // The destination's bytes before the import, or empty when it does not exist, to prove
        // nothing was written.
        const std::string before = fs::exists(destination) ? testsupport::readFile(destination) : "";
        w.form->Text2 = destination.string();
        // Hands the data control the scripted desktop so any wait it announces is recorded in
        // desktop.waits.
        w.data1->setWaiter(w.desktop);
        w.runImport();
        ASSERT_EQ(w.texts().size(), 2u);
        const std::string text = w.texts()[1];
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // Only another program's hold is waited for: none of these failures goes away by waiting.
        EXPECT_EQ(w.desktop.waits, std::vector<std::string>{});
        EXPECT_TRUE(endsWith(text, kCancelled)) << text;
        EXPECT_EQ(fs::exists(destination) ? testsupport::readFile(destination) : "", before);
        EXPECT_FALSE(fs::exists(w.config));
        EXPECT_FALSE(w.form->ProgressBar1.visible);
    }
}

TEST(CustomerImportInput, TheTypedDestinationIsTheOneImportedInto) {
    Importer w;
    w.prepare({Customer{"Nuovo", "  30", "1"}.line()});
    const fs::path other = w.dir / "altra.db";
    customertest::createCustomerTable(other);
    testsupport::writeFile(w.config, w.source.string() + "\r\n" + other.string() + "\r\n");
    // Form_Load reads the remembered paths and points the data control at the remembered
    // destination.
    w.form->Form_Load();
    EXPECT_EQ(w.data1->databaseName(), other.string());
    w.form->Text2 = w.db.string();  // typed over the remembered one
    w.runImport();
    ASSERT_EQ(w.texts().size(), 2u);
    EXPECT_EQ(w.texts().back(), "Sono stati aggiunti 1 e modificati 0 clienti!");
    EXPECT_EQ(customerRows(w.db).size(), 4u);
    // The remembered database stays empty, and the config now remembers the typed one instead.
    EXPECT_TRUE(customerRows(other).empty());
    EXPECT_EQ(testsupport::readFile(w.config), w.source.string() + "\r\n" + w.db.string() + "\r\n");
}

TEST(CustomerImportStart, ReadsBothPathsFromConfig) {
    struct Case {
        std::optional<std::string> config;
        std::string text1, text2;
    };
    // No config file gives two empty boxes. Blanks around a path are kept, a third line is
    // ignored, and a bare line feed ends a line just as a carriage return and line feed does.
    const Case cases[] = {
        {std::nullopt, "", ""},
        {"C:\\dati\\clienti.txt  \r\n d:\\corvetta\\dati.mdb \r\n", "C:\\dati\\clienti.txt  ",
         " d:\\corvetta\\dati.mdb "},
        {"a\r\nb\r\nc\r\n", "a", "b"},
        {"a\nb", "a", "b"},
        {"solo origine\r\n", "solo origine", ""},  // a line missing reads as empty
        {"", "", ""},
        // Paths of this machine keep their bytes; a line that is no UTF-8 was written in the code
        // page, as the file was kept before, and becomes the same path in UTF-8.
        {"/srv/\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b/c.txt\r\n/srv/\xe5\xae\xa2/c.db\r\n",
         "/srv/\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b/c.txt", "/srv/\xe5\xae\xa2/c.db"},
        {"caff\xe8\r\n", "caff\xc3\xa8", ""},
    };
    for (const Case& c : cases) {
        Importer w;
        if (c.config) testsupport::writeFile(w.config, *c.config);
        w.form->Form_Load();
        EXPECT_EQ(w.form->Text1, c.text1);
        EXPECT_EQ(w.form->Text2, c.text2);
        EXPECT_EQ(w.data1->databaseName(), c.text2);
        EXPECT_TRUE(w.desktop.messages.shown().empty());
        EXPECT_FALSE(w.form->ProgressBar1.visible);
    }
}

// fileChoices are used in order, one per dialog; an empty entry stands for a cancelled dialog.
TEST(CustomerImportStart, PickersShareOneDialogAndCancelKeepsTheBox) {
    Importer w;
    w.form->Text2 = "scritta a mano";
    const fs::path source = "/srv/dati/clienti.txt", db = "/srv/corvetta/anagrafica.db";
    w.desktop.fileChoices = {source, std::nullopt, db, std::nullopt};
    w.form->Command1_Click();
    EXPECT_EQ(w.form->Text1, source.string());
    w.form->Command2_Click();  // cancelled
    EXPECT_EQ(w.form->Text2, "scritta a mano");
    // A cancelled pick does not point the data control at the hand-typed text; only a chosen
    // destination or Form_Load does.
    EXPECT_EQ(w.data1->databaseName(), "");
    w.form->Command2_Click();
    EXPECT_EQ(w.form->Text2, db.string());
    EXPECT_EQ(w.data1->databaseName(), db.string());
    w.form->Command1_Click();  // cancelled
    EXPECT_EQ(w.form->Text1, source.string());
    // One dialog: no title, and it opens on the name last chosen in either picker.
    EXPECT_EQ(w.desktop.fileDialogTitles, std::vector<std::string>(4, ""));
    // The four starts in order: nothing before the first pick, then the source for the cancelled
    // pick, the source again since cancelling chose nothing, then the database.
    EXPECT_EQ(w.desktop.fileDialogStarts, (std::vector<fs::path>{"", source, source, db}));
}

TEST(CustomerImportStart, ChiudiUnloadsTheWindow) {
    Importer w;
    w.form->Command4_Click();
    EXPECT_EQ(w.host.unloads, 1);
}

TEST(CustomerImportStart, ConfigThatCannotBeReadOrWrittenIsReported) {
    Importer w;
    // A folder under the config's name makes both reading and writing it fail.
    fs::create_directories(w.config);  // a folder where CONFIG.INI should be
    w.form->Form_Load();
    EXPECT_EQ(w.form->Text1, "");
    ASSERT_EQ(w.texts().size(), 1u);
    EXPECT_EQ(w.texts()[0].rfind("Impossibile leggere " + w.config.string() + ": ", 0), 0u) << w.texts()[0];

    // The import itself has succeeded: both boxes say what happened.
    w.desktop.messages.clear();
    w.prepare({Customer{"Nuovo", "  30", "1"}.line()});
    w.runImport();
    // Three boxes: the confirmation, the write failure, then the result, so the failure to save
    // the paths is shown before the result.
    ASSERT_EQ(w.texts().size(), 3u);
    EXPECT_EQ(w.texts()[1].rfind("Impossibile scrivere " + w.config.string() + ": ", 0), 0u) << w.texts()[1];
    EXPECT_EQ(w.texts()[2], "Sono stati aggiunti 1 e modificati 0 clienti!");
    EXPECT_EQ(customerRows(w.db).size(), 4u);
}

TEST(CustomerImportSample, TheSampleCustomersGoIntoADatabaseMadeWithTheSampleSql) {
    const fs::path samples = fs::path(QORN_SOURCE_DIR) / "samples" / "customers";
    Importer w;
    // As the README makes it: sqlite3 corvetta.db < cli_anagrafica.sql
    customertest::sqlite(w.db, ".read '" + (samples / "cli_anagrafica.sql").string() + "'");
    // The sample script leaves an empty table for the import to fill.
    EXPECT_EQ(customertest::sqlite(w.db, "SELECT COUNT(*) FROM CLI_ANAGRAFICA"), std::vector<std::string>{"0"});
    w.form->Text1 = (samples / "clienti.txt").string();
    w.form->Text2 = w.db.string();

    w.runImport();
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Saranno importati in anagrafica 7 clienti. Continuare?",
                                                   "Sono stati aggiunti 7 e modificati 0 clienti!"}));
    EXPECT_EQ(customertest::sqlite(w.db, "SELECT COUNT(*) FROM CLI_ANAGRAFICA"), std::vector<std::string>{"7"});
    // Accented names arrive as the customers wrote them, upper-cased when new.
    EXPECT_EQ(customertest::sqlite(w.db,
                                   "SELECT ID_CONTAB, RAGIONESOCIALE, CITTA, PROV FROM CLI_ANAGRAFICA "
                                   "WHERE ID_CONTAB IN (24, 26) ORDER BY ID_CONTAB"),
              (std::vector<std::string>{"24|CAFF\u00c8 SOCIET\u00c0 DUCALE SNC|Forl\u00ec|FC",
                                        "26|LIBRERIA L'\u00c0NCORA|Citt\u00e0 di Castello|PG"}));

    // A second run finds every customer in the table.
    w.desktop.messages.clear();
    w.runImport();
    // All 7 codes are now in the table, so each line updates its row and the count stays 7.
    EXPECT_EQ(w.texts().back(), "Sono stati aggiunti 0 e modificati 7 clienti!");
    EXPECT_EQ(customertest::sqlite(w.db, "SELECT COUNT(*) FROM CLI_ANAGRAFICA"), std::vector<std::string>{"7"});
}
