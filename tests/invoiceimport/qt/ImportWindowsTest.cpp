/*
 * Drives the program's Qt windows with simulated clicks and key presses, then checks what the
 * boxes, lists, message boxes and record files hold afterward. Most tests build a
 * pellirontest::Window, press a button, and act on the dialog it opens through
 * testsupport::withNextModal: the first callback works on that dialog, and the second is what
 * opens it. The queue files are sequences of 600-byte records, so tests check them by byte offset.
 * An import writes one record, and the list dialog (scheda) reads the records back as lines.
 * SampleWindow starts the program on a copy of the bundled samples instead. Two tests run the
 * import under a limit: no new threads in one, a file-size cap in the other.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "invoiceimport/Scheda.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "tests/invoiceimport/qt/PellironWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QtTestSupport.h"

namespace fs = std::filesystem;
using pellirontest::coge;
using pellirontest::queueRecord;
using pellirontest::Window;

namespace {

// Clicks the first line of the modal's List1 whose text starts with `start`, aiming at the centre
// of that line's visual rectangle. The line is scrolled into view first, because the rectangle of
// a line outside the viewport gives a point the click cannot reach. A missing list or no matching
// line fails the test, but ASSERT and FAIL only leave this function, so the caller goes on after
// the failure.
void clickLine(QWidget& modal, const QString& start) {
    auto* list = modal.findChild<QListWidget*>("List1");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(start)) {
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    }
    FAIL() << "no line starts with " << start.toStdString();
}

/// Confirms, in the list dialog that `trigger` opens, the line that starts with `start`.
void chooseInList(const QString& start, const std::function<void()>& trigger) {
    // The first lambda runs on the dialog once `trigger` has opened it. Command1 is the dialog's
    // confirm button (Conferma, as the refusal test shows), and it is clicked after the line so
    // that the clicked line is what gets confirmed.
    testsupport::withNextModal(
        [&](QWidget& modal) {
            clickLine(modal, start);
            QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
        },
        trigger);
}

// A line edit is looked up by object name. A missing one yields "<missing>" instead of a null
// dereference, so a renamed box shows up as a failed comparison rather than a crash.
QString text(QWidget& parent, const char* name) {
    auto* edit = parent.findChild<QLineEdit*>(name);
    return edit ? edit->text() : QStringLiteral("<missing>");
}

// Pads or cuts `text` to `width` columns through platform::fitLeft, for building expected
// fixed-width fields. For example, pad("IT09876543210_00042.tmp", 25) is the 23-character name
// followed by two spaces, which is the literal another test spells out for the same key.
std::string pad(const std::string& text, size_t width) {
    return platform::fitLeft(text, static_cast<long long>(width));
}

/// What `widget` paints as text, as it hands it to the painter.
QString paintedText(QWidget& widget) {
    // Joins the pieces of text that testsupport::paintedTexts records the widget handing to its
    // painter. This lets a test see what a label actually draws, such as an elided caption, rather
    // than its text() property.
    QString joined;
    for (const testsupport::PaintedText& piece : testsupport::paintedTexts(widget)) joined += piece.text;
    return joined;
}

}  // namespace

// Opens the link table dialog from Command25 with no stored file, fills two boxes through the
// pickers and three by typing, and saves with Command5. It then checks the exact bytes stored in
// racfe.dat, that no message box was shown, and that Archivi has no slot left open.
TEST(LinkTableWindow, PickersTypedAccountsAndEsciStoreTheTable) {
    Window w;
    const fs::path file = coge(w.driveE()) / "racfe.dat";
    // Removing the file makes every box start empty (checked for Tx1 to Tx12 below), so the stored
    // bytes come only from this test's entries.
    fs::remove(file);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            EXPECT_EQ(modal.objectName(), "raccordo");
            EXPECT_EQ(modal.windowTitle(), "Raccordo Causali Contabilita'");
            for (const char* label :
                 {"1 - Parcella/Fattura emessa", "2 - Nota credito emessa", "3 - Fattura di acquisto ricevuta",
                  "4 - Nota credito da Fornitore", "Documento importato", "Contropartita"}) {
                bool found = false;
                for (QLabel* l : modal.findChildren<QLabel*>()) found = found || l->text() == label;
                EXPECT_TRUE(found) << label;
            }
            for (int i = 1; i <= 12; ++i) EXPECT_EQ(text(modal, ("Tx" + std::to_string(i)).c_str()), "") << i;
            // Picking transaction code 3 fills Tx3, and also fills Tx7 with that code's
            // description.
            chooseInList(" 3", [&] { QTest::mouseClick(modal.findChild<QToolButton*>("Command3"), Qt::LeftButton); });
            EXPECT_EQ(text(modal, "Tx3"), " 3 ");
            EXPECT_EQ(text(modal, "Tx7"), "  FATT.ACQUIS");
            chooseInList("12", [&] { QTest::mouseClick(modal.findChild<QToolButton*>("Command4"), Qt::LeftButton); });
            EXPECT_EQ(text(modal, "Tx4"), "12 ");
            // keyClicks appends to what a box already holds. These boxes start empty, so the typed
            // text is the whole value.
            QTest::keyClicks(modal.findChild<QLineEdit*>("Tx1"), "1");
            QTest::keyClicks(modal.findChild<QLineEdit*>("Tx9"), "4105");
            QTest::keyClicks(modal.findChild<QLineEdit*>("Tx11"), "12345");
            testsupport::saveScreenshot(modal, "pelliron-raccordo");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command5"), Qt::LeftButton);
        },
        [&] { w.click("Command25"); });
    // The file is read back only after the dialog has closed through Command5. Of the typed 12345,
    // the stored line keeps 1234, so a change in how that box is stored shows up here.
    EXPECT_EQ(testsupport::readFile(file), "$  1    3 12 4105    1234     ");
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    // Each of the Archivi::kSlots record files must be closed once the dialog is gone.
    for (int slot = 0; slot < invoiceimport::Archivi::kSlots; ++slot)
        EXPECT_FALSE(w.program->archivi().file(slot).isOpen());
}

// Typing into Tx9 and then closing the dialog with its close box must leave racfe.dat byte for
// byte as it was read before the dialog opened.
TEST(LinkTableWindow, TheCloseBoxStoresNothing) {
    Window w;
    const fs::path file = coge(w.driveE()) / "racfe.dat";
    const std::string before = testsupport::readFile(file);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            EXPECT_EQ(text(modal, "Tx9"), "4105");
            QTest::keyClicks(modal.findChild<QLineEdit*>("Tx9"), "9");
            modal.close();
        },
        [&] { w.click("Command25"); });
    EXPECT_EQ(testsupport::readFile(file), before);
}

// Writes three queue records (a sale, a purchase, the sale again) and lists them in the scheda
// dialog. It then picks the second line and deletes it with the dialog's Command19, answering the
// two boxes Ok and then Yes. Only that record may change, and it must become the cancelled record.
TEST(QueueListWindow, ListsTheQueueAndDeletesTheSelectedRecord) {
    Window w;
    w.company7();
    const fs::path queue = coge(w.driveE()) / "7" / "imfe7.023";
    // queueRecord places each text at a position counted from 1, so position 264 is byte 263 in
    // the substr offsets used elsewhere. This matches the field layout of the expected record
    // built in the import test.
    const std::string sale = queueRecord("IT01234567890_00001.tmp", {{2, "1  "},
                                                                     {56, "310123"},
                                                                     {62, "17    "},
                                                                     {92, "1220.00     "},
                                                                     {290, "02-01-2023"},
                                                                     {305, "05555555555"},
                                                                     {332, "BAR CENTRALE DI ROSSI MARIO"}});
    const std::string purchase = queueRecord("IT09876543210_00042.tmp", {{2, "3  "},
                                                                         {56, "050323"},
                                                                         {62, "42    "},
                                                                         {92, "1342.00     "},
                                                                         {264, "1"},
                                                                         {290, "03-06-2023"},
                                                                         {300, "1"},
                                                                         {305, "09876543210"},
                                                                         {332, "IDRAULICA BIANCHI S.R.L."},
                                                                         {427, "   12"}});
    testsupport::writeFile(queue, sale + purchase + sale);
    // The answers are queued before the dialog opens. Ok goes to the "record n. 2" notice and Yes
    // to the "Conferma" question, in the order the three texts below show the boxes appearing.
    w.desktop.messages.answerNext(platform::MessageAnswer::Ok);
    w.desktop.messages.answerNext(platform::MessageAnswer::Yes);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            EXPECT_EQ(modal.objectName(), "scheda");
            EXPECT_EQ(modal.windowTitle(), "Lista abilitazioni");
            EXPECT_FALSE(modal.windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(modal.windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(modal.findChild<QLabel*>("Label1")->text().toStdString(), invoiceimport::Scheda::kHeading);
            auto* list = modal.findChild<QListWidget*>("List1");
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text().toStdString(), invoiceimport::Scheda::riga(purchase, 2));
            EXPECT_TRUE(list->item(1)->text().endsWith("Elaborata          00012"));
            EXPECT_EQ(modal.findChild<QToolButton*>("Command19")->toolTip(), "Cancella record selezionato");
            // Lines are chosen by their four-digit record number ("0002"), not by row index.
            clickLine(modal, "0002");
            testsupport::saveScreenshot(modal, "pelliron-scheda");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command19"), Qt::LeftButton);
            // After a delete the dialog closes itself.
            EXPECT_FALSE(modal.isVisible());
        },
        [&] { w.click("Command19"); });
    EXPECT_EQ(
        w.desktop.messages.texts(),
        (std::vector<std::string>{"Hai selezionato il record n. 2", "Conferma ",
                                  "Hai cancellato il Record n. 2 \r\nPuoi selezionare altro record da cancellare"}));
    // The cancelled record takes the deleted one's place, so the third record keeps its offset and
    // the file keeps its length of three records.
    EXPECT_EQ(testsupport::readFile(queue), sale + pellirontest::cancelledRecord() + sale);
}

// Chooses company 7 and reads an invoice through the file dialog. It then replaces the rate in
// Tx59 with VAT code 201, imports, and checks the whole 600-byte record written into imfe7.024. It
// also checks the boxes cleared afterward and the record's line in the list. Finally it imports
// the same invoice again and expects a refusal naming the first protocol.
TEST(ImportWindow, ChooseCompanyAndInvoiceCorrectABoxImportAndListIt) {
    // The year given here sets the queue's extension: 2024 leads to imfe7.024, while the default
    // Window's queue in the list tests is imfe7.023.
    Window w("2024");
    pellirontest::InvoiceXml invoice;
    const fs::path invoiceFile = w.folder / "IT09876543210_00042.xml";
    testsupport::writeFile(invoiceFile, pellirontest::invoiceXml(invoice));

    chooseInList("  7", [&] { w.click("Command4"); });
    EXPECT_EQ(w.boxText("Text8"), "  7");
    EXPECT_EQ(w.boxText("Text1"), "FERRAMENTA ESEMPIO SRL");
    EXPECT_EQ(w.boxText("Text2"), "01234567890");

    // The scripted desktop returns the pushed path from the next file dialog, which Command2
    // opens.
    w.desktop.fileChoices.push_back(invoiceFile);
    w.click("Command2");
    EXPECT_EQ(w.boxText("Tx66"), "Fattura Acquisti");
    EXPECT_EQ(w.boxText("Tx67"), " 3 ");
    EXPECT_EQ(w.boxText("Tx70"), " 412");
    EXPECT_EQ(w.boxText("Tx72"), "6010");
    EXPECT_EQ(w.boxText("Tx83"), "1342.00     ");
    EXPECT_EQ(w.boxText("Tx59"), "22.00");  // the rate read from the invoice

    // The user puts the package's VAT code in place of the rate.
    chooseInList("201", [&] { w.click("Command9"); });
    EXPECT_EQ(w.boxText("Tx59"), "201");
    EXPECT_EQ(w.boxText("Tx77"), "IVA 22%       ");

    w.click("Command1");
    ASSERT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
    // The expected record is built field by field. The "$" comes first, then a 103-byte header;
    // "1342" is the total, 1100 taxable plus 242 tax. Five 32-byte rows follow; only the first
    // carries code 201, 1100 and 242 with counter-account 6010, and the other four are zeroed.
    // Then come the flag "1" at byte 263, the 25-byte key from byte 264, and the counterparty. At
    // the end, 163 NUL bytes bring the record to exactly 600.
    std::string expected = "$";
    expected += "3  " + pad("IDRAULICA BIANCHI S.R.L.", 45) + "50324 " + "050324" + "42    " + "ELE" + pad("42/A", 14) +
                "   " + "412 " + pad("1342", 12);
    expected += "201" + std::string("0") + pad("1100", 12) + pad("242", 12) + "6010";
    for (int row = 2; row <= 5; ++row) expected += "0  " + std::string("0") + pad("0", 12) + pad("0", 12) + "0   ";
    expected += "1" + pad("IT09876543210_00042.tmp", 25) + "03-05-2024" + "0" + "0 " + "3 ";
    expected += "09876543210" + pad("09876543210", 16) + pad("Idraulica Bianchi S.r.l.", 34) +
                pad("Via dei Mille 12", 26) + "20121" + pad("Milano", 24) + "MI" + "0000" + "00000" + "50324 " +
                std::string(163, '\0');
    const fs::path queue = coge(w.driveE()) / "7" / "imfe7.024";
    EXPECT_EQ(testsupport::readFile(queue), expected);
    // After a successful import the invoice boxes are cleared, while Tx0 keeps "ELE" and the title
    // line no longer carries the invoice.
    EXPECT_EQ(w.boxText("Tx3"), "");
    EXPECT_EQ(w.boxText("Text5"), "");
    EXPECT_EQ(w.boxText("Tx0"), "ELE");
    EXPECT_EQ(w.window().findChild<QLabel*>("Label4")->text(), "Valmora  Razuzez Fatture Elettroniche ");

    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text().toStdString(), invoiceimport::Scheda::riga(expected, 1));
            // The line starts with record number 0001 and shows the record's "050324" as 05/03/24.
            EXPECT_TRUE(list->item(0)->text().startsWith("0001 3  Registro Acquisti  05/03/24   42"));
            QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton);
        },
        [&] { w.click("Command19"); });

    // The same invoice a second time.
    w.desktop.messages.clear();
    w.desktop.fileChoices.push_back(invoiceFile);
    w.click("Command2");
    w.click("Command1");
    EXPECT_EQ(
        w.desktop.messages.texts(),
        std::vector<std::string>{"Il documento e' gia stato importato !! protocollo n. 1 \r\nSelezionare altro File "
                                 "Fattura Elettronica"});
    // The refused import writes nothing: the queue is still the single record from before.
    EXPECT_EQ(testsupport::readFile(queue), expected);
    EXPECT_EQ(w.boxText("Tx66"), "Fattura Acquisti");  // the window keeps the invoice
}

// Where no thread can be made (the user's limit on processes reached, as the kernel refuses a
// new one), the record files open on the window's thread: the companies are listed and one is
// chosen, an invoice is read and imported, and nothing ends the program. The limit cannot be
// lifted once set: the test runs it in a process of its own, started again from this program.
TEST(ImportWindow, WithoutAThreadToBeHadTheCompanyIsChosenAndTheInvoiceImported) {
    // The first run, without the variable, only starts this test again in a new process with the
    // variable set and checks that process's exit status. The rerun, with the variable set, does
    // the actual work below.
    constexpr const char* kWithoutThreads = "QORN_TEST_WITHOUT_THREADS";
    if (!std::getenv(kWithoutThreads)) {
        const int status = testsupport::rerunThisTest(kWithoutThreads);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::describe(status);
        return;
    }
    {
        Window w("2024");
        testsupport::writeFile(w.folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
        // From here the kernel refuses new threads. The throw shows the limit is in force before
        // the window does any work that would open record files.
        ASSERT_TRUE(testsupport::refuseNewThreads());
        EXPECT_THROW(std::thread([] {}).join(), std::system_error);

        chooseInList("  7", [&] { w.click("Command4"); });
        EXPECT_EQ(w.boxText("Text1"), "FERRAMENTA ESEMPIO SRL");
        w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
        w.click("Command2");
        // The VAT code 201 is set in the model directly rather than through the VAT picker.
        w.model().Tx[59].setText("201");
        w.click("Command1");
        EXPECT_EQ(w.desktop.messages.texts(),
                  std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
        // The invoice key sits at bytes 264 to 288, padded with two spaces to 25 columns.
        EXPECT_EQ(testsupport::readFile(coge(w.driveE()) / "7" / "imfe7.024").substr(264, 25),
                  "IT09876543210_00042.tmp  ");
    }
    // The block above closes first, so the Window is destroyed before endRerun runs.
    testsupport::endRerun();
}

// Without a company, Command10 shows only the box asking for one. With company 7, each picker
// fills its box, and Annulla (Command2) in the Command27 picker leaves Tx70 empty. A number too
// large to read in Tx67 ends in three error boxes while the window stays up.
TEST(ImportWindow, LookupButtonsNeedACompanyAndFillTheirBoxes) {
    Window w;
    w.click("Command10");
    EXPECT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{
                  "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda"});
    w.company7();
    chooseInList("4105", [&] { w.click("Command6"); });
    EXPECT_EQ(w.boxText("Tx74"), "4105");
    EXPECT_EQ(w.boxText("Tx79").trimmed(), "MERCI C/ACQUISTI");
    chooseInList(" 3", [&] { w.click("Command15"); });
    EXPECT_EQ(w.boxText("Tx67"), " 3 ");
    chooseInList("412", [&] { w.click("Command27"); });
    EXPECT_EQ(w.boxText("Tx70"), "412 ");
    // Lines are matched by prefix, so "21=" picks the line starting with that code, and Tx87
    // receives only "21".
    chooseInList("21=", [&] { w.click("Command18"); });
    EXPECT_EQ(w.boxText("Tx87"), "21");
    chooseInList("5 =", [&] { w.click("Command17"); });
    EXPECT_EQ(w.boxText("Tx86"), "Cessioni Split Payment");
    chooseInList("1 =", [&] { w.click("Command23"); });
    EXPECT_EQ(w.boxText("Tx93"), "1");
    testsupport::withNextModal(
        [&](QWidget& modal) { QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton); },
        [&] { w.click("Command27"); });
    EXPECT_EQ(w.boxText("Tx70"), "");

    // A number too large to read ends the handler in the error boxes; the program goes on.
    w.desktop.messages.clear();
    // 1E999 lies beyond any double's range. Command27's handler reads Tx67, and the overflow is
    // reported as error 6 in three boxes instead of ending the program.
    w.model().Tx[67].setText("1E999");
    w.click("Command27");
    EXPECT_EQ(w.desktop.messages.texts(), (std::vector<std::string>{"errore numero: 6", "descrizione: Overflow",
                                                                    "sorgente dell'errore: Pelliron"}));
    EXPECT_TRUE(w.window().isVisible());
}

namespace {

// The program started on a copy of the bundled sample (the import writes into the queue,
// the reading a working copy beside the invoice), with the sample invoices in a folder.
struct SampleWindow {
    testsupport::FakePlatform fake{"Pelliron"};
    qtui::ScriptedQtDesktop desktop;
    std::unique_ptr<invoiceimport::Pelliron> program;
    testsupport::TempDir invoices;

    // Copies the samples' dosdevices tree over the fake root, replacing files of the same name,
    // and copies the invoices into a temporary folder. It then starts the program and waits until
    // its window is shown and active, since choose() expects dialogs to open active as they do on
    // a desktop.
    SampleWindow() {
        const fs::path samples = fs::path(QORN_SOURCE_DIR) / "samples";
        fs::copy(samples / "dosdevices", fake.root / "dosdevices",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(samples / "invoices", invoices.path(), fs::copy_options::recursive);
        program = std::make_unique<invoiceimport::Pelliron>(fake.services(), desktop);
        desktop.setWindow(&program->window());
        program->Main();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&program->window()));
        // As a desktop's window manager does for a program that starts.
        program->window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&program->window()));
    }

    invoiceimport::FrmMainWindow& window() { return program->window(); }
    std::string box(const char* name) { return text(window(), name).toStdString(); }
    void click(const char* button) { QTest::mouseClick(window().button(button), Qt::LeftButton); }
    // Path of a company's 2024 queue on the sample's drive d:. For example, queue(1) ends in
    // coge/1/imfe1.024.
    fs::path queue(int company) {
        const std::string n = std::to_string(company);
        return fake.root / "dosdevices" / "d:" / "qorn" / "coge" / n / ("imfe" + n + ".024");
    }

    /// Confirms, in the list that `button` opens, the line that starts with `line`, clicked
    /// once the list's window is active; `listed` receives the lines offered.
    void choose(const char* button, const QString& line, QStringList* listed = nullptr) {
        // Unlike chooseInList, this waits for the dialog to become active before clicking. It can
        // also collect every offered line, in list order, before the choice is made.
        testsupport::withNextModal(
            [&](QWidget& modal) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
                auto* list = modal.findChild<QListWidget*>("List1");
                ASSERT_NE(list, nullptr);
                // `listed` is optional, so the loop condition checks it on every pass and collects
                // nothing when it is null.
                for (int i = 0; listed && i < list->count(); ++i) listed->append(list->item(i)->text());
                clickLine(modal, line);
                QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
            },
            [&] { click(button); });
    }
    /// Picks a sample invoice in the file dialog and has it read and proposed.
    void readInvoice(const std::string& name) {
        desktop.fileChoices.push_back(invoices / name);
        click("Command2");
    }
};

}  // namespace

// Reads each sample invoice once its company is chosen and checks that no message box appeared and
// that the named boxes hold the given texts. The same bill IT02345678901_00007 is read as a
// purchase by company 1 and as a sale by company 2.
TEST(SampleWindow, EachSampleInvoiceIsReadAndProposedWithoutAnErrorBox) {
    SampleWindow w;
    EXPECT_EQ(w.box("Text6"), "D:");
    EXPECT_EQ(w.box("Text3"), "2024");
    EXPECT_TRUE(w.desktop.messages.shown().empty());

    struct Case {
        const char* company;  // its line in the list
        const char* invoice;
        std::vector<std::pair<const char*, std::string>> boxes;
    };
    const Case cases[] = {
        {"  1",
         "IT01234567890_00112.xml",
         {{"Text5", "IT01234567890_00112.tmp"},
          {"Tx3", "ESEMPIO S.R.L."},
          {"Tx11", "VERDI & FIGLI SNC"},
          {"Tx44", "Posa in opera in abitazione privata (attivit\u00e0 di manutenzione)"},
          {"Tx66", "Fattura Emessa"},
          {"Tx67", " 1 "},
          {"Tx85", "0"},
          {"Tx70", " 21"},
          {"Tx84", pad("VERDI & FIGLI SNC", 34)},
          // Two rates and a row excluded from VAT, each with the link table's counter-account.
          {"Tx59", "22.00"},
          {"Tx57", "1185.00"},
          {"Tx53", "260.70"},
          {"Tx72", "  10"},
          {"Tx50", "10.00"},
          {"Tx46", "400.00"},
          {"Tx45", "40.00"},
          {"Tx73", "  10"},
          {"Tx39", ""},
          {"Tx32", "N1"},
          {"Tx38", "35.00"},
          {"Tx79", "Escluse Art.15"},
          {"Tx74", "  10"},
          {"Tx83", "1920.7      "},
          {"Tx60", "1920.70"}}},
        {"  1",
         "IT02345678901_00007.xml",
         {{"Tx3", "LUCA BRUNO"},
          {"Tx30", "Progetto dell'impianto elettrico del magazzino di via Tiburtina"},
          {"Tx66", "Fattura Acquisti"},
          {"Tx67", " 3 "},
          {"Tx87", "3"},
          {"Tx70", " 31"},
          {"Tx84", pad("BRUNO LUCA STUDIO TECNICO", 34)},
          {"Tx21", "200.00"},
          {"Tx26", "40.00"},
          {"Tx57", "1040.00"},
          {"Tx53", "228.80"},
          // The withholding takes the first empty row.
          {"Tx46", "-200.00"},
          {"Tx78", "Ritenuta Irpef"},
          {"Tx73", "  15"},
          {"Tx83", "1068.8      "}}},
        {"  1",
         "IT03456789012_00318.xml",
         {{"Tx3", "CARTOLERIA SANT'ANNA SRL"},
          {"Tx66", "Fattura Acquisti"},
          {"Tx70", " 32"},
          {"Tx84", pad("CARTOLERIA SANT'ANNA SRL", 34)},
          {"Tx59", "22.00"},
          {"Tx72", "  15"},
          {"Tx83", "280.6       "}}},
        // The bill of company 2 is a sale in its own books.
        {"  2",
         "IT02345678901_00007.xml",
         {{"Text1", "STUDIO TECNICO ING. LUCA BRUNO"},
          {"Tx66", "Fattura Emessa"},
          {"Tx67", " 1 "},
          {"Tx70", " 21"},
          {"Tx84", pad("ESEMPIO S.R.L.", 34)},
          {"Tx72", "  10"}}},
    };
    QStringList companies;
    // The company list is checked in full. Each line is 38 characters: the three-column code, a
    // space and the padded name.
    w.choose("Command4", "  1", &companies);
    EXPECT_EQ(companies,
              QStringList({"  1 ESEMPIO S.R.L." + QString(20, ' '), "  2 STUDIO TECNICO ING. LUCA BRUNO    "}));
    // Company 1 was chosen just above. `company` tracks the last choice, so choose runs again only
    // when a case's company differs, which here happens once, for the last case.
    std::string company = "  1";
    for (const Case& c : cases) {
        if (c.company != company) {
            w.choose("Command4", c.company);
            company = c.company;
        }
        w.readInvoice(c.invoice);
        // An empty list of texts means the invoice was read without any message box.
        EXPECT_EQ(w.desktop.messages.texts(), std::vector<std::string>{}) << c.invoice;
        for (const auto& [name, expected] : c.boxes) EXPECT_EQ(w.box(name), expected) << c.invoice << " " << name;
    }
}

// Imports three samples into company 1's queue, which already holds two records. They receive
// protocols 3, 4 and 5 and are written at bytes 1200, 1800 and 2400.
TEST(SampleWindow, TheSampleInvoicesAreImportedAfterTheQueuedOnes) {
    SampleWindow w;
    w.choose("Command4", "  1");
    // A purchase that the proposals alone make ready.
    w.readInvoice("IT03456789012_00318.xml");
    w.click("Command1");
    // The sale, once its row excluded from VAT has a VAT code.
    w.readInvoice("IT01234567890_00112.xml");
    // The sale's row excluded from VAT (Tx39 empty, nature N1 in Tx32) gets code 201 through
    // Command12. Without a code that import would not be ready.
    w.choose("Command12", "201");
    EXPECT_EQ(w.box("Tx39"), "201");
    w.click("Command1");
    // The bill, once its withholding row has a VAT code.
    w.readInvoice("IT02345678901_00007.xml");
    // Command11 gives the bill's withholding row code 208.
    w.choose("Command11", "208");
    w.click("Command1");
    EXPECT_EQ(w.desktop.messages.texts(),
              (std::vector<std::string>{"Documento correttamente importato, protocollo n. 3",
                                        "Documento correttamente importato, protocollo n. 4",
                                        "Documento correttamente importato, protocollo n. 5"}));

    const std::string queue = testsupport::readFile(w.queue(1));
    ASSERT_EQ(queue.size(), 5 * 600u);
    struct Expected {
        std::string start, key, counterparty;
    };
    const Expected records[] = {
        {"$3  ", "1" + pad("IT03456789012_00318.tmp", 25),
         "03456789012" + pad("03456789012", 16) + pad("CARTOLERIA SANT'ANNA SRL", 34)},
        {"$1  ", "0" + pad("IT01234567890_00112.tmp", 25),
         "05678901234" + pad("05678901234", 16) + pad("VERDI & FIGLI SNC", 34)},
        {"$3  ", "1" + pad("IT02345678901_00007.tmp", 25),
         "02345678901" + pad("BRNLCU75C12H501X", 16) + pad("LUCA BRUNO", 34)},
    };
    for (int n = 0; n < 3; ++n) {
        // n counts from 0, so record n+2 is the third to fifth record, the three just imported.
        const std::string record = queue.substr(static_cast<size_t>(n + 2) * 600, 600);
        EXPECT_EQ(record.substr(0, 4), records[n].start) << n;
        // Bytes 263 to 288 are the flag and the key: 1 for both purchases, 0 for the sale.
        EXPECT_EQ(record.substr(263, 26), records[n].key) << n;
        EXPECT_EQ(record.substr(304, 61), records[n].counterparty) << n;
    }
    // Row 3 of the sale: code 201, its taxable amount, the link table's counter-account.
    EXPECT_EQ(queue.substr(600 * 3 + 103 + 64, 32), "2010" + pad("35", 12) + pad("0", 12) + "10  ");

    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            // All five records are listed, the two sample ones first.
            ASSERT_EQ(list->count(), 5);
            EXPECT_TRUE(list->item(0)->text().endsWith("Elaborata          00045"))
                << list->item(0)->text().toStdString();
            EXPECT_TRUE(list->item(1)->text().contains("TRATTORIA DA GINO"));
            EXPECT_TRUE(list->item(2)->text().startsWith("0003 3  Registro Acquisti  14/03/24"))
                << list->item(2)->text().toStdString();
            // The freshly imported purchase shows "In attesa", whereas the sample's first record
            // shows "Elaborata 00045".
            EXPECT_TRUE(list->item(2)->text().endsWith("In attesa          00000"));
            QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton);
        },
        [&] { w.click("Command19"); });
}

// On a desktop a list dialog opens active, its list takes the focus and Qt makes the first
// line current: none of that is the user's choice. Conferma is refused until a line is
// picked, and the window keeps what it showed.
TEST(ListDialogsOnTheDesktop, ConfermaWithoutTouchingTheListIsRefused) {
    struct Case {
        const char* button;
        const char* dialog;
        const char* list;  // what the list offers
    };
    // Each case opens one picker and confirms without touching the list. The dialog must refuse
    // with a box, stay open, and, once cancelled, leave every box of the main window as it was.
    const Case cases[] = {{"Command4", "scrol", "companies"},
                          {"Command15", "scrol", "transaction codes"},
                          {"Command9", "scrol", "VAT codes"},
                          {"Command10", "scrol2", "accounts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Window w;
        // The company picker needs no company; the other pickers ask for one first, as the lookup
        // test shows.
        if (std::string(c.button) != "Command4") w.company7();
        // Snapshot of every line edit's text, compared with the later one in the order
        // findChildren returns them.
        const std::vector<QString> before = [&] {
            std::vector<QString> texts;
            for (QLineEdit* edit : w.window().findChildren<QLineEdit*>()) texts.push_back(edit->text());
            return texts;
        }();
        testsupport::withNextModal(
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), c.dialog);
                auto* list = modal.findChild<QListWidget*>("List1");
                ASSERT_NE(list, nullptr);
                ASSERT_GT(list->count(), 0);
                EXPECT_TRUE(list->hasFocus());
                EXPECT_EQ(list->currentRow(), 0);  // as Qt makes it; no choice of the user
                // Text1 still being empty shows that the row Qt made current did not count as a
                // choice.
                EXPECT_EQ(text(modal, "Text1"), "");
                QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
                // The refused Conferma leaves the dialog open, with the refusal as the only box
                // shown.
                EXPECT_TRUE(modal.isVisible());
                EXPECT_EQ(w.desktop.messages.texts(),
                          std::vector<std::string>{"Scegli un elemento oppure clicca Annulla"});
                QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton);
            },
            [&] { w.click(c.button); });
        std::vector<QString> after;
        for (QLineEdit* edit : w.window().findChildren<QLineEdit*>()) after.push_back(edit->text());
        EXPECT_EQ(after, before);
    }
}

TEST(ListDialogsOnTheDesktop, AKeyPressedInTheListChoosesALine) {
    Window w;
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            ASSERT_NE(list, nullptr);
            // Key_Down is a user action that moves to row 1, company 7 in the default Window, and
            // fills Text1 with that line. Confirming then sets Text8 and Text1 in the main window
            // without any box.
            QTest::keyClick(list, Qt::Key_Down);  // from the first line, which Qt made current
            EXPECT_EQ(text(modal, "Text1").left(4), "  7 ");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
        },
        [&] { w.click("Command4"); });
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    EXPECT_EQ(w.boxText("Text8"), "  7");
    EXPECT_EQ(w.boxText("Text1"), "FERRAMENTA ESEMPIO SRL");
}

// The list of imported invoices opens with its first line current (the list has the focus):
// the delete button then names no record, asks nothing and writes nothing.
TEST(QueueListWindow, DeleteWithoutTouchingTheListDoesNothing) {
    // Two records are listed with row 0 current. The dialog's Command19 must show no box, keep the
    // dialog open and leave the queue unchanged; Command2 then closes the dialog.
    Window w;
    w.company7();
    const fs::path queue = coge(w.driveE()) / "7" / "imfe7.023";
    const std::string queued = queueRecord("IT09876543210_00042.tmp", {{2, "3  "}, {264, "1"}}) +
                               queueRecord("IT01234567890_00001.tmp", {{2, "1  "}});
    testsupport::writeFile(queue, queued);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            EXPECT_TRUE(list->hasFocus());
            EXPECT_EQ(list->currentRow(), 0);
            QTest::mouseClick(modal.findChild<QToolButton*>("Command19"), Qt::LeftButton);
            EXPECT_TRUE(modal.isVisible());
            QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton);
        },
        [&] { w.click("Command19"); });
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    EXPECT_EQ(testsupport::readFile(queue), queued);
}

// A write that a file-size limit cuts short (as a full disk would) is reported and leaves the
// queue as it was: no part of a record stays at its end. The same import then succeeds.
TEST(ImportWindow, AWriteCutShortLeavesTheQueueAsItWas) {
    // The queue holds two records, 1200 bytes. With the limit at 1344, only 144 bytes of the
    // import's 600-byte record fit before the write fails. The error box names record 3, and the
    // queue must return to exactly 1200 bytes.
    Window w("2024");
    w.company7();
    const fs::path queue = coge(w.driveE()) / "7" / "imfe7.024";
    const std::string queued = queueRecord("IT01234567890_00001.tmp") + queueRecord("IT01234567890_00002.tmp");
    testsupport::writeFile(queue, queued);
    testsupport::writeFile(w.folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
    w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
    w.click("Command2");
    w.model().Tx[59].setText("201");
    w.window().refresh();

    // Room for 144 bytes of the third record, then the limit.
    testsupport::withFileSizeLimit(queued.size() + 144, [&] { w.click("Command1"); });

    EXPECT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  61 nel file binario E:\\qorn\\coge\\7\\imfe7.024 al "
                                       "record  3 (il file \xe8 troppo grande)"});
    EXPECT_EQ(testsupport::readFile(queue), queued);
    EXPECT_EQ(w.boxText("Tx66"), "Fattura Acquisti");  // the window keeps the invoice
    EXPECT_EQ(w.boxText("Text5"), "IT09876543210_00042.tmp");

    // The retry runs outside withFileSizeLimit. Protocol 3 shows that the failed attempt took no
    // protocol, and the record lands right after the two queued ones.
    w.desktop.messages.clear();
    w.click("Command1");
    EXPECT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{"Documento correttamente importato, protocollo n. 3"});
    const std::string after = testsupport::readFile(queue);
    // The retry adds exactly one 600-byte record.
    ASSERT_EQ(after.size(), queued.size() + 600);
    EXPECT_EQ(after.substr(0, queued.size()), queued);
    EXPECT_EQ(after.substr(queued.size() + 264, 25), pad("IT09876543210_00042.tmp", 25));
}

// The title line grows with each company chosen and each invoice read, as its caption is
// specified to; the window keeps its size, the line shows what fits, and the buttons at the
// window's foot stay where a user reaches them.
TEST(ImportWindow, AGrowingTitleLineKeepsTheWindowsSize) {
    Window w("2024");
    testsupport::writeFile(w.folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
    const QSize size = w.window().size();
    // Six rounds each choose a company and read the same invoice, and every round lengthens the
    // title caption.
    for (const char* company : {"  3", "  7", " 12", "  3", "  7", " 12"}) {
        chooseInList(company, [&] { w.click("Command4"); });
        w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
        w.click("Command2");
    }
    // Any layout the title asked for is made now: the requests are events already posted.
    QCoreApplication::sendPostedEvents();
    auto* title = w.window().findChild<QLabel*>("Label4");
    // Each of the six rounds adds the invoice part once, so it appears six times.
    EXPECT_EQ(title->text().count(" N.42/A Del 05/03/2024"), 6);
    // The caption is wider than the whole window, so the label can only show part of it.
    EXPECT_GT(title->fontMetrics().horizontalAdvance(title->text()), size.width());
    EXPECT_EQ(title->toolTip(), title->text());
    // The line paints the caption cut to its width, ending in an ellipsis.
    const QString painted = paintedText(*title);
    // What is painted must equal Qt's right-elided caption at the label's content width.
    EXPECT_EQ(painted, title->fontMetrics().elidedText(title->text(), Qt::ElideRight, title->contentsRect().width()));
    EXPECT_TRUE(painted.endsWith(QChar(0x2026))) << painted.toStdString();
    // chopped(1) drops the ellipsis; what remains must be the start of the full caption.
    EXPECT_TRUE(title->text().startsWith(painted.chopped(1))) << painted.toStdString();
    EXPECT_EQ(w.window().size(), size);
    // The window's geometry stays within the screen's available area.
    EXPECT_TRUE(w.window().screen()->availableGeometry().contains(w.window().geometry()));
    for (const char* name : {"Command1", "Command25", "Command19", "Command16", "Command3"}) {
        QWidget* button = w.window().button(name);
        EXPECT_TRUE(button->isVisible()) << name;
        // Each button's rectangle, mapped into window coordinates, must lie wholly inside the
        // window.
        EXPECT_TRUE(w.window().rect().contains(QRect(button->mapTo(&w.window(), QPoint()), button->size()))) << name;
    }
    testsupport::saveScreenshot(w.window(), "pelliron-long-title");
}
