/*
 * Exercises the main window's load, its command buttons, the status-bar help and the box length
 * limits, each through a fixture that supplies a fake drive tree, a scripted desktop and a
 * recording host. The load tests follow the order in which the window reads: first the drive
 * record from disco.ute on drive c, then the year record anno1.dat under RIVUV on that drive. The
 * year text and the three-character suffix come from that second record. Command tests check what
 * reaches the desktop or host (dialogs, started programs, shown forms, unloads) and what stays in
 * the boxes.
 */
#include <gtest/gtest.h>

#include "invoiceimport/FrmMain.h"
#include "platform/Text.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using invoiceimport::Form;
using pellirontest::PellironFixture;

// The year record is ten bytes, "2023" and six blanks; only its first four characters are the
// year, and the suffix is a dot plus the last three digits, so 2023 gives ".023". After loading,
// file slot 10 is expected to be closed again.
TEST(FrmMainLoad, ReadsTheDriveThenTheYearOfThatDrive) {
    PellironFixture f;
    f.driveFile("E:");
    f.yearFile('e', "2023      ");
    f.frm.Form_Load();
    EXPECT_EQ(f.archivi.unita, "E:");
    EXPECT_EQ(f.frm.Text6.text(), "E:");
    EXPECT_EQ(f.archivi.esercizio, "2023");
    EXPECT_EQ(f.frm.Text3.text(), "2023");
    EXPECT_EQ(f.archivi.suffissoesercizio, ".023");
    EXPECT_EQ(f.frm.StatusBar1, " Seleziona l'azienda e la fattura tramite i pulsanti verdi");
    EXPECT_TRUE(f.messages().empty());
    EXPECT_FALSE(f.archivi.file(10).isOpen());
}

// When the folder exists but the year file does not, load writes a full ten-byte record "2022
// " and then reads it back like any existing file, so the window shows 2022 and the suffix ".022"
// with no message.
TEST(FrmMainLoad, MissingYearFileIsCreatedWithTheFullRecordAndReadBack) {
    PellironFixture f;
    f.driveFile("D:");
    fs::create_directories(f.fake.drive('d') / "RIVUV");
    f.frm.Form_Load();
    EXPECT_EQ(testsupport::readFile(f.fake.drive('d') / "RIVUV" / "anno1.dat"), "2022      ");
    EXPECT_EQ(f.frm.Text3.text(), "2022");
    EXPECT_EQ(f.archivi.suffissoesercizio, ".022");
    EXPECT_TRUE(f.messages().empty());
}

// The folder and file differ in case from the names in the messages and are still found; the
// trailing "xxxxxx" is ignored because only four characters count.
TEST(FrmMainLoad, YearFolderFoundWithoutRegardToCase) {
    PellironFixture f;
    f.driveFile("D:");
    testsupport::writeFile(f.fake.drive('d') / "rivuv" / "ANNO1.DAT", "2024xxxxxx");
    f.frm.Form_Load();
    EXPECT_EQ(f.frm.Text3.text(), "2024");
    EXPECT_TRUE(f.messages().empty());
}

// With no RIVUV folder each step fails in turn and each failure gives its own message: creation,
// opening, then two refused reads. Load still finishes, leaving the year empty, the suffix only
// "." and the start hint in the status bar.
TEST(FrmMainLoad, MissingYearFolderReportsCreationOpenAndRead) {
    PellironFixture f;
    f.driveFile("D:");
    f.fake.drive('d');
    f.frm.Form_Load();
    EXPECT_EQ(f.messages(), (std::vector<std::string>{
                                "Errore tipo  76 nella creazione del file D:\\RIVUV\\anno1.dat (una cartella del percorso non esiste)",
                                "Errore tipo  76 nell'apertura del  file binarioD:\\RIVUV\\anno1.dat",
                                // the move and the read of the record, each refused
                                "Errore di lettura tipo  52 nel file binario D:\\RIVUV\\anno1.dat al record  1",
                                "Errore di lettura tipo  52 nel file binario D:\\RIVUV\\anno1.dat al record  1",
                            }));
    EXPECT_EQ(f.frm.Text3.text(), "");
    EXPECT_EQ(f.archivi.suffissoesercizio, ".");
    EXPECT_EQ(f.frm.StatusBar1, " Seleziona l'azienda e la fattura tramite i pulsanti verdi");
}

// A four-byte year file is shorter than one record, so the read fails with type 62, and the year
// must stay empty instead of taking the ten bytes of the drive record left in the shared buffer.
TEST(FrmMainLoad, ShortYearFileGivesNoYearRatherThanTheDriveRecord) {
    PellironFixture f;
    f.driveFile("D:");
    f.yearFile('d', "2023");
    f.frm.Form_Load();
    EXPECT_EQ(f.messages(), std::vector<std::string>{
                                "Errore di lettura tipo  62 nel file binario D:\\RIVUV\\anno1.dat al record  1"});
    // The slot's buffer still holds the drive record "D:        "; it is not a year.
    EXPECT_EQ(f.archivi.esercizio, "");
    EXPECT_EQ(f.archivi.suffissoesercizio, ".");
}

// A missing disco.ute is reported as a type 62 read failure but is left created on drive c; the
// drive stays empty, so the year path starts with a bare backslash.
TEST(FrmMainLoad, MissingDriveFileLeavesTheDriveEmpty) {
    PellironFixture f;
    f.fake.drive('c');
    f.frm.Form_Load();
    ASSERT_GE(f.messages().size(), 2u);
    EXPECT_EQ(f.messages()[0], "Errore di lettura tipo  62 nel file binario c:\\disco.ute al record  1");
    EXPECT_TRUE(fs::exists(f.fake.drive('c') / "disco.ute"));
    EXPECT_EQ(f.archivi.unita, "");
    EXPECT_EQ(f.frm.Text6.text(), "");
    // Without a drive the year file is looked for at \RIVUV of this machine, which the test
    // machine does not have: its creation fails.
    EXPECT_EQ(f.messages()[1], "Errore tipo  76 nella creazione del file \\RIVUV\\anno1.dat (una cartella del percorso non esiste)");
}

TEST(FrmMainCommands, ExitUnloadsTheWindow) {
    PellironFixture f;
    f.frm.Command3_Click();
    EXPECT_EQ(f.host.unloads, 1);
}

// The host records forms in call order, so the list form shown by Command19 comes before the
// link-table form of Command25.
TEST(FrmMainCommands, ListAndLinkTableFormsAreShownModally) {
    PellironFixture f;
    f.frm.Command19_Click();
    f.frm.Command25_Click();
    EXPECT_EQ(f.host.shown, (std::vector<Form>{Form::Scheda, Form::Raccordo}));
}

// The first printer dialog is declined, so nothing prints and the boxes stay as typed; the second
// is accepted and prints exactly once, with no error message.
TEST(FrmMainCommands, PrintAsksForAPrinterAndPrintsOnlyWhenConfirmed) {
    PellironFixture f;
    f.frm.Tx[3].setText("ROSSI SRL");
    f.desktop.printerAnswers = {false, true};
    f.frm.Command16_Click();
    EXPECT_EQ(f.desktop.printerDialogs, 1);
    EXPECT_EQ(f.desktop.printed, 0);
    EXPECT_EQ(f.frm.Tx[3].text(), "ROSSI SRL");
    f.frm.Command16_Click();
    EXPECT_EQ(f.desktop.printed, 1);
    EXPECT_TRUE(f.messages().empty());
}

// Every open file is closed before the editor starts, here slot 10 opened on disco.ute. The
// invoice path holds blanks, a dollar sign, parentheses and a semicolon and must arrive unchanged
// as a single argument, both to xdg-open when QORN_EDITOR is unset and to the program it names
// when set.
TEST(FrmMainCommands, EditorStartsOnTheInvoiceAsOneArgumentAfterClosingEveryFile) {
    PellironFixture f;
    unsetenv("QORN_EDITOR");
    f.driveFile("E:");
    f.archivi.numfile = 10;
    f.archivi.nomefile[10] = "c:\\disco.ute";
    f.archivi.apriarchivio();
    const fs::path invoice = "/home/utente/Fatture ricevute/IT01234567890_$(id); x.xml";
    f.frm.filefattura = invoice;
    f.frm.Command26_Click();
    ASSERT_EQ(f.desktop.started.size(), 1u);
    EXPECT_EQ(f.desktop.started[0].program, "xdg-open");
    EXPECT_EQ(f.desktop.started[0].args, std::vector<std::string>{invoice.string()});
    EXPECT_FALSE(f.archivi.file(10).isOpen());

    // The third argument 1 overwrites any earlier value; the variable is unset right after so
    // later tests see the default.
    setenv("QORN_EDITOR", "/usr/bin/mousepad", 1);
    f.frm.Command26_Click();
    unsetenv("QORN_EDITOR");
    ASSERT_EQ(f.desktop.started.size(), 2u);
    EXPECT_EQ(f.desktop.started[1].program, "/usr/bin/mousepad");
    EXPECT_EQ(f.desktop.started[1].args, std::vector<std::string>{invoice.string()});
}

// Before any invoice is chosen the editor gets an empty argument list, not one empty-string
// argument.
TEST(FrmMainCommands, EditorBeforeAnyInvoiceStartsWithoutAFile) {
    PellironFixture f;
    unsetenv("QORN_EDITOR");
    f.frm.Command26_Click();
    ASSERT_EQ(f.desktop.started.size(), 1u);
    EXPECT_TRUE(f.desktop.started[0].args.empty());
}

namespace {
// A desktop whose programs cannot be started.
struct NoPrograms : platform::ScriptedDesktop {
    // Every start throws a runtime error carrying the platform's file-not-found code.
    void startProgram(const std::string&, const std::vector<std::string>&) override {
        throw platform::RuntimeError(platform::kFileNotFound);
    }
};
}  // namespace

// The window is built by hand so that one desktop both refuses programs and receives the message
// boxes; the refusal arrives as three boxes giving error number, description and source.
TEST(FrmMainCommands, EditorThatCannotStartIsReportedInTheErrorBoxes) {
    testsupport::FakePlatform fake("Pelliron");
    NoPrograms desktop;
    platform::Services services = fake.services();
    services.messageBox = &desktop;
    invoiceimport::Archivi archivi(services);
    pellirontest::RecordingHost host;
    invoiceimport::FrmMain frm(archivi, desktop, host);
    frm.Command26_Click();
    EXPECT_EQ(desktop.messages.texts(), (std::vector<std::string>{"errore numero: 53", "descrizione: File not found",
                                                                  "sorgente dell'errore: Pelliron"}));
}

// Each case starts from a fresh fixture showing the start hint and applies its focus events in
// order. A box without help (17, 1, 2, 3, 94) blanks the status only while the start hint is
// shown; after any help text it leaves that text, so {70, 17} still shows the help of box 70.
TEST(FrmMainStatus, FieldHelpFollowsTheFocus) {
    const std::string start = " Seleziona l'azienda e la fattura tramite i pulsanti verdi";
    const std::string help0 = " Descrizione aggiuntiva numero 3 caratteri ";
    const std::string help69 =
        " Data di ricezione del documento da parte del destinatario - Data di registrazione - ggmmaa";
    const std::string help70 =
        " Codice Sottoconto Cliente/Fornitore intercettato nel Piano dei Conti. Se inesistente sara' possibile "
        "crearlo in contabilita'";
    const std::string help71 = " Descrizione aggiuntiva di 45 caratteri ";
    const std::string help95 = " Data relativa al periodo di liquidazione iva del documento - ggmmaa";
    struct Case {
        std::vector<int> focus;
        std::string status;
    };
    const Case cases[] = {
        {{}, start},        {{17}, ""},  // the first box without help replaces the start hint by an empty line
        {{70, 17}, help70}, {{0}, help0},         {{69, 3, 95}, help95}, {{71, 1, 2, 3}, help71},
        {{95, 69}, help69}, {{70, 0, 94}, help0},
    };
    for (const Case& c : cases) {
        PellironFixture f;
        f.frm.Messaggio(start);
        for (int index : c.focus) f.frm.Tx_GotFocus(index);
        EXPECT_EQ(f.frm.StatusBar1, c.status) << "after " << c.focus.size() << " focus events";
    }
}

// Indices -1 and 300 lie outside the boxes, so the help of box 71 remains.
TEST(FrmMainStatus, HelpForAnIndexOutsideTheGroupKeepsTheLastText) {
    PellironFixture f;
    f.frm.messaggi(71);
    f.frm.messaggi(-1);
    f.frm.messaggi(300);
    EXPECT_EQ(f.frm.StatusBar1, " Descrizione aggiuntiva di 45 caratteri ");
}

// Focus trims blanks at both ends of boxes 1 to 95 and selects what remains, so "  123 " becomes
// "123" with selection 0 and length 3. Box 0 is neither trimmed nor selected, and a leading tab is
// not a blank, so it survives.
TEST(FrmMainStatus, FocusTrimsAndSelectsBoxesOneToNinetyFive) {
    PellironFixture f;
    f.frm.Tx[33].setText("  123 ");
    f.frm.Tx_GotFocus(33);
    EXPECT_EQ(f.frm.Tx[33].text(), "123");
    EXPECT_EQ(f.frm.Tx[33].selStart, 0);
    EXPECT_EQ(f.frm.Tx[33].selLength, 3);

    f.frm.Tx[0].setText(" EL");
    f.frm.Tx_GotFocus(0);
    EXPECT_EQ(f.frm.Tx[0].text(), " EL");
    EXPECT_EQ(f.frm.Tx[0].selLength, 0);

    f.frm.Tx[3].setText(" \tROSSI ");  // blanks only: a tab stays
    f.frm.Tx_GotFocus(3);
    EXPECT_EQ(f.frm.Tx[3].text(), "\tROSSI");
}

// Each box cuts text to its maximum: 3 for box 0, 14 for box 20, 6 for the dates 69 and 95, 45 for
// 71 and 84, while box 3 keeps all 60 characters. The title label keeps its starting text.
TEST(FrmMainBoxes, BoxesKeepAtMostTheirMaximumLength) {
    PellironFixture f;
    struct Case {
        int index;
        size_t kept;
    };
    for (const Case c : {Case{0, 3}, Case{20, 14}, Case{69, 6}, Case{95, 6}, Case{71, 45}, Case{84, 45}, Case{3, 60}}) {
        f.frm.Tx[static_cast<size_t>(c.index)].setText(std::string(60, 'x'));
        EXPECT_EQ(f.frm.Tx[static_cast<size_t>(c.index)].text().size(), c.kept) << "Tx " << c.index;
    }
    EXPECT_EQ(f.frm.Label4, "Valmora  Razuzez Fatture Elettroniche");
}
