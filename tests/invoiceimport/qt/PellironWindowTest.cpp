#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "invoiceimport/qt/Pelliron.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtText.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/qt/PellironWindow.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using invoiceimport::Form;
using invoiceimport::FrmMain;
using invoiceimport::Pelliron;

namespace {

using pellirontest::Window;

std::string pdfText(const fs::path& pdf) {
    std::string out;
    EXPECT_EQ(testsupport::run({"pdftotext", "-layout", pdf.string(), "-"}, &out), 0);
    return out;
}

}  // namespace

TEST(PellironWindow, StartShowsTheDriveTheYearAndTheHint) {
    Window w;
    EXPECT_EQ(w.window().windowTitle(), "Razuzez Fatture Elettroniche");
    EXPECT_EQ(w.boxText("Text6"), "E:");
    EXPECT_EQ(w.boxText("Text3"), "2023");
    EXPECT_EQ(w.status(), " Seleziona l'azienda e la fattura tramite i pulsanti verdi");
    EXPECT_EQ(w.window().findChild<QLabel*>("Label4")->text(), "Valmora  Razuzez Fatture Elettroniche");
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    for (int i = 0; i < FrmMain::kBoxes; ++i) EXPECT_NE(w.window().tx(i), nullptr) << "Tx " << i;
    EXPECT_EQ(w.window().button("Command26")->toolTip(), "Modifica il file");
    EXPECT_EQ(w.window().button("Command1")->toolTip(), "Razuzez in Contabilita'");
    EXPECT_EQ(w.window().button("Command25")->toolTip(), "Raccordo Causali di Contablita'");
    EXPECT_EQ(w.window().button("Command19")->toolTip(), "Visualizza elenco fatture importate");
    EXPECT_EQ(w.window().button("Command16")->toolTip(), "Stampa il documento");
    EXPECT_EQ(w.window().button("Command3")->toolTip(), "Esci");
    EXPECT_EQ(w.window().button("Command4")->text(), "Seleziona Azienda");
    EXPECT_EQ(w.window().button("Command2")->text(), "Seleziona la Fattura Elettronica");
}

TEST(PellironWindow, ScreenshotWithAnInvoice) {
    Window w;
    w.fillWithInvoice();
    w.model().Messaggio(" Seleziona l'azienda e la fattura tramite i pulsanti verdi");
    w.window().refresh();
    const std::string path = testsupport::saveScreenshot(w.window(), "pelliron-main");
    EXPECT_TRUE(fs::file_size(path) > 0);
}

TEST(PellironWindow, ChosenInvoiceFillsTheWindow) {
    Window w;
    testsupport::TempDir folder;
    pellirontest::InvoiceXml invoice;
    invoice.seller.denominazione = "Caff\xC3\xA8 Societ\xC3\xA0 Bianchi";
    const fs::path file = folder / "IT09876543210_00042.xml";
    testsupport::writeFile(file, pellirontest::onOneLine(pellirontest::invoiceXml(invoice)));

    QTest::keyClicks(w.window().findChild<QLineEdit*>("Text8"), "  7");
    w.desktop.fileChoices.push_back(file);
    w.click("Command2");
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    EXPECT_EQ(w.desktop.fileDialogTitles, std::vector<std::string>{"Seleziona il file da aprire"});
    EXPECT_EQ(w.boxText("Text5"), "IT09876543210_00042.tmp");
    EXPECT_EQ(w.boxText("Tx3"), QString::fromUtf8("Caff\u00e8 Societ\u00e0 Bianchi"));
    EXPECT_EQ(w.boxText("Tx11"), "FERRAMENTA ESEMPIO SRL");
    EXPECT_EQ(w.boxText("Tx9"), "01234567890");
    EXPECT_EQ(w.boxText("Tx19"), "05/03/2024");
    EXPECT_EQ(w.boxText("Tx20"), "42/A");
    EXPECT_EQ(w.boxText("Tx30"), "Raccordi in ottone 3/4 pollice");
    EXPECT_EQ(w.boxText("Tx57"), "1100.00");
    EXPECT_EQ(w.boxText("Tx43"), "N1");
    EXPECT_EQ(w.boxText("Tx0"), "ELE");
    EXPECT_EQ(w.window().findChild<QLabel*>("Label4")->text(),
              "Valmora  Razuzez Fatture Elettroniche N.42/A Del 05/03/2024");
}

TEST(PellironWindow, ExitClosesTheWindow) {
    Window w;
    ASSERT_TRUE(w.window().isVisible());
    w.click("Command3");
    EXPECT_FALSE(w.window().isVisible());
}

TEST(PellironWindow, PrintRendersTheWindowOnTheChosenPrinter) {
    Window w;
    w.fillWithInvoice();
    testsupport::TempDir dir;
    const fs::path pdf = dir / "stampa.pdf";
    w.desktop.setPdfOutput(pdf);
    w.desktop.printerAnswers = {false};
    w.click("Command16");
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(w.boxText("Tx3"), "Idraulica Bianchi S.r.l.");

    w.desktop.printerAnswers = {true};
    w.click("Command16");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);
    const std::string text = pdfText(pdf);
    for (const char* shown : {"Seleziona Azienda", "Idraulica Bianchi S.r.l.", "Raccordi in ottone", "1342.00",
                              "Dati di Riepilogo", "Razuzez Fatture Elettroniche N.42/A"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing from:\n" << text;
    EXPECT_TRUE(w.desktop.messages.shown().empty());
}

TEST(PellironWindow, ListAndLinkTableWindowsOpenModally) {
    Window w;
    struct Case {
        const char* button;
        const char* name;
        const char* caption;
        const char* exit;
    };
    for (const Case c : {Case{"Command19", "scheda", "Lista abilitazioni", "Command2"},
                         Case{"Command25", "raccordo", "Raccordo Causali Contabilita'", "Command5"}}) {
        bool seen = false;
        testsupport::withNextModal(
            [&](QWidget& modal) {
                seen = true;
                EXPECT_EQ(modal.objectName(), c.name);
                EXPECT_EQ(modal.windowTitle(), c.caption);
                auto* exit = modal.findChild<QToolButton*>(c.exit);
                ASSERT_NE(exit, nullptr);
                EXPECT_EQ(exit->toolTip(), "Esci");
                QTest::mouseClick(exit, Qt::LeftButton);
            },
            [&] { w.click(c.button); });
        EXPECT_TRUE(seen) << c.button;
        EXPECT_TRUE(w.window().isVisible());
    }
}

TEST(PellironWindow, EditStartsTheEditorWithTheInvoiceAsOneArgument) {
    Window w;
    unsetenv("QORN_EDITOR");
    const fs::path invoice = "/srv/fatture/IT09876543210 00042 'a'.xml";
    w.model().filefattura = invoice;
    w.click("Command26");
    ASSERT_EQ(w.desktop.started.size(), 1u);
    EXPECT_EQ(w.desktop.started[0].program, "xdg-open");
    EXPECT_EQ(w.desktop.started[0].args, std::vector<std::string>{invoice.string()});
}

TEST(PellironWindow, FocusShowsFieldHelpAndSelectsTheTrimmedText) {
    Window w;
    w.model().Tx[33].setText("  123 ");
    w.window().refresh();
    w.window().tx(70)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.status().toStdString(),
              " Codice Sottoconto Cliente/Fornitore intercettato nel Piano dei Conti. Se inesistente sara' possibile "
              "crearlo in contabilita'");
    QTest::mouseClick(w.window().tx(33), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w.boxText("Tx33"), "123");
    EXPECT_EQ(w.window().tx(33)->selectedText(), "123");
    EXPECT_EQ(w.status().left(10), " Codice So");  // box 33 has no help of its own
}

TEST(PellironWindow, TypedTextReachesTheModelWithinTheBoxLength) {
    Window w;
    // Typed one key at a time, each key carrying its character (also those beyond ASCII).
    auto type = [](QWidget* box, const QString& text) {
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    type(w.window().tx(20), QString::fromUtf8("FATTURA-2024-000123-\u00e8"));
    EXPECT_EQ(w.model().Tx[20].text(), "FATTURA-2024-0");
    type(w.window().tx(3), QString::fromUtf8("Caff\u00e8 \u20ac \u4e2d"));
    EXPECT_EQ(w.model().Tx[3].text(), "Caff\xe8 \x80 ?");
}

TEST(PellironWindow, PlainListDialogConfirmsTheClickedLine) {
    Window w;
    invoiceimport::Archivi& a = w.program->archivi();
    const std::vector<std::string> companies = {"  3 FERRAMENTA ESEMPIO SRL             ",
                                                " 12 STUDIO ASSOCIATO VERDI E NERI      ",
                                                "250 CAF\xc8 DEL CORSO SNC                  "};
    a.numvoci = 3;
    for (size_t i = 0; i < companies.size(); ++i) a.voci[i + 1] = companies[i];
    testsupport::withNextModal(
        [&](QWidget& modal) {
            EXPECT_EQ(modal.windowTitle(), "Selezione ");
            auto* list = modal.findChild<QListWidget*>("List1");
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("250 CAF\u00c8 DEL CORSO SNC                  "));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            EXPECT_EQ(modal.findChild<QLineEdit*>("Text1")->text().toStdString(), companies[1]);
            testsupport::saveScreenshot(modal, "pelliron-scrol");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
        },
        [&] { w.window().showModal(Form::Scrol); });
    EXPECT_EQ(a.esitoselezione, 0);
    EXPECT_EQ(a.vocescelta, companies[1]);
}

TEST(PellironWindow, ListDialogCloseBoxCountsAsCancel) {
    Window w;
    invoiceimport::Archivi& a = w.program->archivi();
    a.numvoci = 1;
    a.voci[1] = "  3 FERRAMENTA ESEMPIO SRL";
    a.esitoselezione = 0;
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            modal.close();
        },
        [&] { w.window().showModal(Form::Scrol); });
    EXPECT_EQ(a.esitoselezione, 1);
    EXPECT_EQ(a.vocescelta, std::string(26, ' '));
}

TEST(PellironWindow, ListDialogRefusesConfermaWithoutAChoice) {
    Window w;
    invoiceimport::Archivi& a = w.program->archivi();
    a.numvoci = 1;
    a.voci[1] = "  3 FERRAMENTA ESEMPIO SRL";
    testsupport::withNextModal(
        [&](QWidget& modal) {
            QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
            EXPECT_TRUE(modal.isVisible());
            QTest::mouseClick(modal.findChild<QToolButton*>("Command2"), Qt::LeftButton);
        },
        [&] { w.window().showModal(Form::Scrol); });
    EXPECT_EQ(w.desktop.messages.texts(), std::vector<std::string>{"Scegli un elemento oppure clicca Annulla"});
    EXPECT_EQ(a.esitoselezione, 1);
}

TEST(PellironWindow, FilteredListDialogKeepsTheMatchingAccounts) {
    Window w;
    invoiceimport::Archivi& a = w.program->archivi();
    const std::vector<std::string> accounts = {"101  CASSA CONTANTI", "412  IDRAULICA BIANCHI S.R.L.",
                                               "413  IDROTERMICA ROSSI SPA", "520  BANCA POPOLARE",
                                               "611  IDEE REGALO SNC"};
    a.numvoci = static_cast<int16_t>(accounts.size());
    for (size_t i = 0; i < accounts.size(); ++i) a.voci[i + 1] = accounts[i];
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* list = modal.findChild<QListWidget*>("List1");
            EXPECT_EQ(list->count(), 5);
            QTest::keyClicks(modal.findChild<QLineEdit*>("Text2"), " idr ");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command3"), Qt::LeftButton);
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), "412  IDRAULICA BIANCHI S.R.L.");
            EXPECT_EQ(list->item(1)->text(), "413  IDROTERMICA ROSSI SPA");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            testsupport::saveScreenshot(modal, "pelliron-scrol2");
            QTest::mouseClick(modal.findChild<QToolButton*>("Command1"), Qt::LeftButton);
        },
        [&] { w.window().showModal(Form::Scrol2); });
    EXPECT_EQ(a.esitoselezione, 0);
    EXPECT_EQ(a.vocescelta, "412  IDRAULICA BIANCHI S.R.L.");
}

namespace {

/// Every box of the window and the title line, to see that a refused file changed nothing.
std::vector<QString> windowTexts(Window& w) {
    std::vector<QString> texts;
    for (QLineEdit* edit : w.window().findChildren<QLineEdit*>())
        texts.push_back(edit->objectName() + "=" + edit->text());
    texts.push_back(w.window().findChild<QLabel*>("Label4")->text());
    return texts;
}

/// The files of a folder, by name.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the other end of a named pipe, should a reading still wait for it after ten seconds:
// a test whose reading waits then fails rather than hangs.
class PipeGuard {
public:
    explicit PipeGuard(fs::path pipe) : m_pipe(std::move(pipe)), m_thread([this] { watch(); }) {}
    ~PipeGuard() { stop(); }
    /// Ends the watch; whether the reading had to be released from its wait.
    bool stop() {
        m_done = true;
        if (m_thread.joinable()) m_thread.join();
        return m_released;
    }

private:
    void watch() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_done && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!m_done) {
            if (const int fd = ::open(m_pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                m_released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    fs::path m_pipe;
    std::atomic<bool> m_done{false}, m_released{false};
    std::thread m_thread;
};

}  // namespace

// A named pipe chosen as the invoice is refused at once with the three error boxes.
TEST(PellironWindow, ANamedPipeChosenAsTheInvoiceIsRefusedWithoutWaiting) {
    Window w;
    w.fillWithInvoice();
    const fs::path pipe = w.folder / "IT01234567890_00007.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PipeGuard guard(pipe);
    w.desktop.messages.clear();
    w.desktop.fileChoices.push_back(pipe);
    w.click("Command2");
    EXPECT_FALSE(guard.stop()) << "the reading waited for a writer";
    EXPECT_EQ(w.desktop.messages.texts(),
              (std::vector<std::string>{"errore numero: 75", "descrizione: Path/File access error",
                                        "sorgente dell'errore: Pelliron"}));
    EXPECT_FALSE(fs::exists(w.folder / "IT01234567890_00007.tmp"));
    EXPECT_EQ(w.boxText("Tx3"), "Idraulica Bianchi S.r.l.");
}

// A reading that fails, whatever the cause, leaves the window and the chosen file as they were:
// Importa then imports the invoice read before under its own name, and reading that invoice
// again finds it imported.
TEST(PellironWindow, AFailedReadingLeavesNothingToImportUnderItsName) {
    struct Case {
        const char* kind;
        std::function<fs::path(const fs::path& folder)> make;  // the file to choose
        int error;
        const char* description;
    };
    const Case cases[] = {
        {"a named pipe",
         [](const fs::path& folder) {
             EXPECT_EQ(::mkfifo((folder / "IT01234567890_00007.xml").c_str(), 0600), 0);
             return folder / "IT01234567890_00007.xml";
         },
         75, "Path/File access error"},
        {"a name without a point",
         [](const fs::path& folder) {
             testsupport::writeFile(folder / "IT01234567890_00008", pellirontest::invoiceXml({}));
             return folder / "IT01234567890_00008";
         },
         52, "Bad file name or number"},
        {"a working copy that cannot be written",
         [](const fs::path& folder) {
             testsupport::writeFile(folder / "IT01234567890_00009.xml", pellirontest::invoiceXml({}));
             fs::create_directory(folder / "IT01234567890_00009.tmp");
             return folder / "IT01234567890_00009.xml";
         },
         75, "Path/File access error"},
        // Reading this process's memory from its start fails with an input/output error.
        {"a read error", [](const fs::path&) { return fs::path("/proc/self/mem"); }, 57, "Device I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Window w("2024");
        w.company7();
        testsupport::writeFile(w.folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
        w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
        w.click("Command2");
        w.model().Tx[59].setText("201");  // the VAT code a user chooses for the rate read
        w.window().refresh();
        const std::vector<QString> before = windowTexts(w);
        const fs::path file = w.model().filefattura;

        w.desktop.messages.clear();
        const fs::path failing = c.make(w.folder.path());
        PipeGuard guard(failing);
        w.desktop.fileChoices.push_back(failing);
        w.click("Command2");
        guard.stop();
        EXPECT_EQ(w.desktop.messages.texts(), (std::vector<std::string>{"errore numero: " + std::to_string(c.error),
                                                                        std::string("descrizione: ") + c.description,
                                                                        "sorgente dell'errore: Pelliron"}));
        EXPECT_EQ(windowTexts(w), before);
        EXPECT_EQ(w.model().filefattura, file);

        w.desktop.messages.clear();
        w.click("Command1");
        EXPECT_EQ(w.desktop.messages.texts(),
                  std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
        const fs::path queue = pellirontest::coge(w.driveE()) / "7" / "imfe7.024";
        const std::string queued = testsupport::readFile(queue);
        ASSERT_EQ(queued.size(), 600u);
        EXPECT_EQ(queued.substr(264, 25), "IT09876543210_00042.tmp  ");
        EXPECT_EQ(queued.substr(70, 14), "42/A          ");

        w.desktop.messages.clear();
        w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
        w.click("Command2");
        w.model().Tx[59].setText("201");
        w.click("Command1");
        EXPECT_EQ(w.desktop.messages.texts(),
                  std::vector<std::string>{"Il documento e' gia stato importato !! protocollo n. 1 \r\nSelezionare "
                                           "altro File Fattura Elettronica"});
        EXPECT_EQ(testsupport::readFile(queue), queued);
    }
}

// A file name is the invoice's key in the package's code page. A name that the code page
// cannot hold would share its key with other names: it is refused and says why. A name that
// it can hold, accents included, is read.
TEST(PellironWindow, AFileNameTheCodePageCannotHoldIsRefused) {
    Window w;
    w.company7();
    const std::vector<QString> before = windowTexts(w);
    for (const char* name : {"fattura_\xd0\x96.xml", "fattura_\xd0\xaf.xml", "fattura_\xe4\xb8\xad.xml"}) {
        SCOPED_TRACE(name);
        testsupport::writeFile(w.folder / name, pellirontest::invoiceXml({}));
        w.desktop.messages.clear();
        w.desktop.fileChoices.push_back(w.folder / name);
        w.click("Command2");
        ASSERT_EQ(w.desktop.messages.shown().size(), 1u);
        EXPECT_EQ(w.desktop.messages.shown()[0].text,
                  "Il nome del file fattura_?.xml contiene caratteri che l'archivio della contabilita' non puo' "
                  "registrare (indicati con ?)\r\nRinominare il file senza quei caratteri e selezionarlo di nuovo");
        EXPECT_EQ(w.desktop.messages.shown()[0].caption, "Pelliron");
        EXPECT_EQ(windowTexts(w), before);
    }
    EXPECT_EQ(filesIn(w.folder.path()),
              (std::vector<std::string>{"fattura_\xd0\x96.xml", "fattura_\xd0\xaf.xml", "fattura_\xe4\xb8\xad.xml"}));

    w.desktop.messages.clear();
    testsupport::writeFile(w.folder / "fattura_\xc3\xa8.xml", pellirontest::invoiceXml({}));
    w.desktop.fileChoices.push_back(w.folder / "fattura_\xc3\xa8.xml");
    w.click("Command2");
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    EXPECT_EQ(w.model().Text5.text(), "fattura_\xe8.tmp");
    EXPECT_EQ(w.boxText("Text5"), QString::fromUtf8("fattura_\u00e8.tmp"));
    EXPECT_TRUE(fs::exists(w.folder / "fattura_\xc3\xa8.tmp"));
}

// A file that is no ordinary FatturaPA invoice says in one box what it is not (an invoice
// saved in UTF-16 also what to do), proposes nothing and leaves the window with the invoice
// read before.
TEST(PellironWindow, AFileThatIsNoOrdinaryInvoiceIsRefusedInOneBox) {
    const std::string invoice = pellirontest::invoiceXml({});
    std::string utf16 = "\xFF\xFE";  // the invoice as a Windows editor saves it in "Unicode"
    for (const char c : invoice) utf16 += std::string{c, '\0'};
    // The same without its mark, after a line end, and big-endian after a blank.
    std::string afterLineEnd, afterBlank;
    for (const char c : "\r\n" + invoice) afterLineEnd += std::string{c, '\0'};
    for (const char c : " " + invoice) afterBlank += std::string{'\0', c};
    pellirontest::InvoiceXml simplified;
    simplified.root = "p:FatturaElettronicaSemplificata";
    std::string noBody = invoice;
    noBody.erase(noBody.find("<FatturaElettronicaBody>"),
                 noBody.find("</p:FatturaElettronica>") - noBody.find("<FatturaElettronicaBody>"));
    struct Case {
        const char* name;
        std::string text;
        const char* says;
        const char* then = "Selezionare altro File Fattura Elettronica";
    };
    const Case cases[] = {
        {"cut at two thirds", invoice.substr(0, invoice.size() * 2 / 3),
         "e' incompleto: la fattura non termina con </p:FatturaElettronica> (file troncato?)"},
        {"plain text", "Fattura n. 42 del 5 marzo 2024: euro 1342,00\r\n",
         "non e' un file XML: non contiene alcun elemento"},
        {"empty", "", "non e' un file XML: non contiene alcun elemento"},
        {"a PDF file", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n%%EOF\n",
         "non e' un file XML: non contiene alcun elemento"},
        {"simplified invoice", pellirontest::invoiceXml(simplified),
         "e' una fattura semplificata (p:FatturaElettronicaSemplificata), che il programma non importa"},
        {"another XML document", "<?xml version=\"1.0\"?>\n<Ordine><Numero>42</Numero></Ordine>\n",
         "non e' una fattura elettronica: il suo elemento principale e' Ordine, non FatturaElettronica"},
        {"no body", noBody,
         "non e' una fattura elettronica completa: manca il corpo della fattura (FatturaElettronicaBody)"},
        {"UTF-16", utf16, "e' salvato in UTF-16, che il programma non legge",
         "Salvare la fattura in UTF-8 e selezionarla di nuovo"},
        {"UTF-16 without a mark, after a line end", afterLineEnd, "e' salvato in UTF-16, che il programma non legge",
         "Salvare la fattura in UTF-8 e selezionarla di nuovo"},
        {"UTF-16 big-endian without a mark, after a blank", afterBlank,
         "e' salvato in UTF-16, che il programma non legge", "Salvare la fattura in UTF-8 e selezionarla di nuovo"},
    };
    Window w;
    w.fillWithInvoice();
    const std::vector<QString> before = windowTexts(w);
    const std::vector<std::string> files = filesIn(w.folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(w.folder / "documento.xml", c.text);
        w.desktop.messages.clear();
        w.desktop.fileChoices.push_back(w.folder / "documento.xml");
        w.click("Command2");
        ASSERT_EQ(w.desktop.messages.shown().size(), 1u);
        const auto& box = w.desktop.messages.shown()[0];
        EXPECT_EQ(box.text, "Il file documento.xml " + std::string(c.says) + "\r\n" + c.then);
        EXPECT_EQ(box.icon, platform::MessageIcon::Critical);
        EXPECT_EQ(windowTexts(w), before);
        fs::remove(w.folder / "documento.xml");
        EXPECT_EQ(filesIn(w.folder.path()), files);  // no working copy
    }
}

// What the window cannot carry is named in one box when the invoice is read: the other
// invoices of a file, and VAT summary rows past the fifth (the total proposed leaves them out).
TEST(PellironWindow, WhatTheWindowCannotImportIsNamedWhenTheInvoiceIsRead) {
    struct Case {
        int bodies, rows;
        std::string box;  // empty: none
    };
    const std::string rows7 =
        "La fattura ha 7 righe di riepilogo IVA: saranno importate solo le prime 5 e il totale documento non "
        "comprende le altre 2.\r\n";
    const std::string three = "Il file contiene 3 fatture: sara' importata solo la prima, N.42/A Del 05/03/2024.\r\n";
    const std::string action = "Registrare a parte in contabilita' quanto non viene importato";
    const Case cases[] = {
        {1, 5, ""},
        {2, 1, "Il file contiene 2 fatture: sara' importata solo la prima, N.42/A Del 05/03/2024.\r\n" + action},
        {1, 6,
         "La fattura ha 6 righe di riepilogo IVA: saranno importate solo le prime 5 e il totale documento non "
         "comprende le altre 1.\r\n" +
             action},
        {3, 7, three + rows7 + action},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bodies) + " invoices, " + std::to_string(c.rows) + " rows");
        Window w;
        w.company7();
        pellirontest::InvoiceXml invoice;
        invoice.bodies = c.bodies;
        invoice.summaries.clear();
        for (int k = 1; k <= c.rows; ++k)
            invoice.summaries.push_back({"22.00", "", std::to_string(k) + "00.00", std::to_string(k * 22) + ".00"});
        testsupport::writeFile(w.folder / "IT09876543210_00042.xml", pellirontest::invoiceXml(invoice));
        w.desktop.fileChoices.push_back(w.folder / "IT09876543210_00042.xml");
        w.click("Command2");
        if (c.box.empty()) {
            EXPECT_TRUE(w.desktop.messages.shown().empty());
        } else {
            ASSERT_EQ(w.desktop.messages.shown().size(), 1u);
            EXPECT_EQ(w.desktop.messages.shown()[0].text, c.box);
            EXPECT_EQ(w.desktop.messages.shown()[0].icon, platform::MessageIcon::Exclamation);
        }
        // The window shows what it can carry: the first invoice, its first five rows.
        const int shown = std::min(c.rows, 5);
        EXPECT_EQ(w.boxText("Tx83").trimmed().toStdString(), std::to_string(shown * (shown + 1) / 2 * 122) + ".00");
    }
}

// A folder whose name the code page cannot hold serves as well as any: the invoice is read and
// imported from it, its working copy lies beside it.
TEST(PellironWindow, AnInvoiceInAFolderOutsideTheCodePageIsReadAndImported) {
    Window w("2024");
    w.company7();
    const fs::path folder = w.folder / "\xd0\xa1\xd1\x87\xd0\xb5\xd1\x82\xd0\xb0" / "\xe5\x8f\x91\xe7\xa5\xa8";
    testsupport::writeFile(folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
    w.desktop.fileChoices.push_back(folder / "IT09876543210_00042.xml");
    w.click("Command2");
    EXPECT_TRUE(w.desktop.messages.shown().empty());
    EXPECT_EQ(w.boxText("Text5"), "IT09876543210_00042.tmp");
    EXPECT_TRUE(fs::exists(folder / "IT09876543210_00042.tmp"));
    EXPECT_EQ(w.model().filefattura, folder / "IT09876543210_00042.xml");
    w.model().Tx[59].setText("201");
    w.click("Command1");
    EXPECT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{"Documento correttamente importato, protocollo n. 1"});
    EXPECT_EQ(testsupport::readFile(pellirontest::coge(w.driveE()) / "7" / "imfe7.024").substr(264, 25),
              "IT09876543210_00042.tmp  ");
}
