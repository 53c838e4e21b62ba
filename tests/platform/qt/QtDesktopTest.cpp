/*
 * Tests the Qt desktop layer against real Qt widgets. withNextModal hands each message box or file
 * dialog to a step, which inspects the window and then clicks a button to close it, so the call
 * under test returns its answer. Printing renders a window on screen to a PDF, and qpdf, pdftotext
 * and pdfinfo then check that PDF. Started programs are scripts that record their arguments, and
 * ScriptedDesktop is checked for answering from its queues.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtText.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

/// Answers the next message box by the label of one of its buttons, after noting what it showed.
struct BoxSeen {
    // What answerBox read from the box before pressing: its title, text, icon and every button
    // label.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Runs desktop.show and, while its box is open, records the box into seen and clicks the button
// labelled press; returns the answer that show gives.
MessageAnswer answerBox(qtui::QtDesktop& desktop, const std::string& text, const std::string& caption,
                        MessageButtons buttons, MessageIcon icon, const QString& press, BoxSeen& seen) {
    MessageAnswer answer{};
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            // A failed ASSERT leaves only the step; withNextModal then closes the box and records
            // the failure, so the test does not hang.
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
                if (b->text() == press) target = b;
            }
            ASSERT_NE(target, nullptr) << press.toStdString();
            target->click();
        },
        [&] { answer = desktop.show(text, caption, buttons, icon); });
    return answer;
}

}  // namespace

TEST(QtText, CodePageTextCrossesTheEdgeBothWays) {
    // Each code-page byte becomes its Unicode character on the way into Qt.
    EXPECT_EQ(qtui::toQString("Caff\xe8 \x80 l'\x93"), QString::fromUtf8("Caff\u00e8 \u20ac l'\u201c"));
    // A character the code page lacks comes back as a question mark, while the others map back to
    // their single bytes.
    EXPECT_EQ(qtui::fromQString(QString::fromUtf8("Caff\u00e8 \u20ac \u4e2d")), "Caff\xe8 \x80 ?");
}

TEST(QtDesktop, MessageBoxShowsTextCaptionIconAndItalianButtons) {
    qtui::QtDesktop desktop;
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        QString press;
        MessageAnswer answer;
        QStringList labels;
        QMessageBox::Icon shownIcon;
    };
    // Each case gives show its buttons and icon, names the label to click and says what should
    // come back; Exclamation is expected to show Qt's Warning icon.
    const Case cases[] = {
        {MessageButtons::Ok, MessageIcon::None, "OK", MessageAnswer::Ok, {"OK"}, QMessageBox::NoIcon},
        {MessageButtons::YesNo,
         MessageIcon::Question,
         QString::fromUtf8("S\u00ec"),
         MessageAnswer::Yes,
         {QString::fromUtf8("S\u00ec"), "No"},
         QMessageBox::Question},
        {MessageButtons::YesNo,
         MessageIcon::Question,
         "No",
         MessageAnswer::No,
         {QString::fromUtf8("S\u00ec"), "No"},
         QMessageBox::Question},
        {MessageButtons::OkCancel,
         MessageIcon::Critical,
         "Annulla",
         MessageAnswer::Cancel,
         {"OK", "Annulla"},
         QMessageBox::Critical},
        {MessageButtons::Ok, MessageIcon::Exclamation, "OK", MessageAnswer::Ok, {"OK"}, QMessageBox::Warning},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        const MessageAnswer answer =
            answerBox(desktop, "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante",
                      "Pelliron \xe8", c.buttons, c.icon, c.press, seen);
        EXPECT_EQ(answer, c.answer) << c.press.toStdString();
        EXPECT_EQ(seen.title, QString::fromUtf8("Pelliron \u00e8"));
        // The CR LF pair in the text arrives as a single newline.
        EXPECT_EQ(seen.text, "Non e' stata selezionata alcuna Azienda di contabilita'!\nPremere il pulsante");
        EXPECT_EQ(seen.icon, c.shownIcon);
        // The labels are sorted, so the order in which the box lays out its buttons does not
        // matter.
        QStringList sortedSeen = seen.buttons, sortedWanted = c.labels;
        sortedSeen.sort();
        sortedWanted.sort();
        EXPECT_EQ(sortedSeen, sortedWanted);
    }
}

TEST(QtDesktop, PrintedWindowIsAValidPdfWhoseTextAViewerReads) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString::fromUtf8("Stampa di prova della pagina \u00e8")));
    layout->addWidget(new QLabel("Seconda riga 12345"));
    window.resize(700, 300);
    window.show();
    // Waits until the window is on screen, so that printing renders its real contents.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    testsupport::TempDir dir;
    qtui::ScriptedQtDesktop desktop;
    desktop.setWindow(&window);
    desktop.setPdfOutput(dir / "finestra.pdf");
    // A single queued true answers the printer dialog.
    desktop.printerAnswers = {true};
    EXPECT_TRUE(desktop.printWindow());
    // qpdfCheck returns 0 when the file passes its check; pdftotext then shows that the labels
    // were written as text a reader can extract.
    ASSERT_EQ(testsupport::qpdfCheck(dir / "finestra.pdf"), 0);
    std::string text;
    ASSERT_EQ(testsupport::run({"pdftotext", "-layout", (dir / "finestra.pdf").string(), "-"}, &text), 0);
    EXPECT_NE(text.find("Stampa di prova della pagina \u00e8"), std::string::npos) << text;
    EXPECT_NE(text.find("Seconda riga 12345"), std::string::npos) << text;
    // A wide window is printed on a landscape page.
    std::string info;
    testsupport::run({"pdfinfo", (dir / "finestra.pdf").string()}, &info);
    // 842 x 595 points is wider than it is tall, which is how pdfinfo reports the landscape page.
    EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
}

TEST(QtDesktop, PrinterThatCannotBeOpenedIsADeviceError) {
    QWidget window;
    window.resize(200, 100);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/x.pdf");
    // printWidget is expected to raise error number 57 when the output file cannot be opened.
    EXPECT_EQ(testsupport::errorOf([&] { qtui::printWidget(window, printer); }), 57);
}

// Without QORN_EDITOR the command is xdg-open. The path stays one element whatever spaces or
// semicolons it holds, and an empty path adds no element.
TEST(Desktop, EditorCommandIsAnArgumentVector) {
    unsetenv("QORN_EDITOR");
    EXPECT_EQ(platform::editorCommand("/a b/c;d.xml"), (std::vector<std::string>{"xdg-open", "/a b/c;d.xml"}));
    EXPECT_EQ(platform::editorCommand(""), std::vector<std::string>{"xdg-open"});
    setenv("QORN_EDITOR", "gedit", 1);
    EXPECT_EQ(platform::editorCommand("/x.xml"), (std::vector<std::string>{"gedit", "/x.xml"}));
    unsetenv("QORN_EDITOR");
}

TEST(QtDesktop, StartedProgramGetsThePathAsOneArgument) {
    testsupport::TempDir dir;
    const fs::path script = dir / "editor.sh";
    const fs::path log = dir / "args.txt";
    testsupport::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + log.string() + ".tmp\"\nmv \"" +
                                       log.string() + ".tmp\" \"" + log.string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    setenv("QORN_EDITOR", script.c_str(), 1);
    // A shell would run the touch in this name, so the absence of pwned shows that no shell was
    // involved.
    const fs::path invoice = dir / "IT0123 $(touch pwned); x.xml";
    const std::vector<std::string> argv = platform::editorCommand(invoice);
    unsetenv("QORN_EDITOR");
    qtui::QtDesktop desktop;
    desktop.startProgram(argv.front(), {argv.begin() + 1, argv.end()});
    ASSERT_TRUE(testsupport::waitForFile(log));
    EXPECT_EQ(testsupport::readFile(log), "1\n" + invoice.string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A program that does not exist is expected to give error number 53.
    EXPECT_EQ(testsupport::errorOf([&] { desktop.startProgram("/nonexistent/editor", {}); }), 53);
}

TEST(ScriptedDesktop, AnswersFromItsQueuesAndCancelsOnceTheyAreUsedUp) {
    platform::ScriptedDesktop desktop;
    // The choices are used up in order: a path, then a cancel, then a cancel for each call after
    // the queue is empty. Every call still records its title.
    desktop.fileChoices = {fs::path("/tmp/a.xml"), std::nullopt};
    EXPECT_EQ(desktop.chooseFileToOpen("Seleziona il file da aprire", {}), fs::path("/tmp/a.xml"));
    EXPECT_EQ(desktop.chooseFileToOpen("Seleziona il file da aprire", {}), std::nullopt);
    EXPECT_EQ(desktop.chooseFileToOpen("again", {}), std::nullopt);
    EXPECT_EQ(desktop.fileDialogTitles.size(), 3u);
    // The second printWindow finds the queue empty and returns false: both dialogs count, but only
    // one print.
    desktop.printerAnswers = {true};
    EXPECT_TRUE(desktop.printWindow());
    EXPECT_FALSE(desktop.printWindow());
    EXPECT_EQ(desktop.printerDialogs, 2);
    EXPECT_EQ(desktop.printed, 1);
}

// The open-file dialog is Qt's own: the programs' application gives it Italian texts, and so the
// box it shows when a name typed into it names no file.
TEST(QtDesktop, TheOpenFileDialogSpeaksItalian) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "fattura.xml", "<a/>");
    qtui::QtDesktop desktop;
    // Starts out holding a path, so an empty optional at the end shows that the dialog was really
    // cancelled.
    std::optional<fs::path> chosen = fs::path("not asked");
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Seleziona il file da aprire");
            // Object names of widgets inside Qt's own dialog, each paired with the Italian text it
            // must show.
            const std::pair<const char*, const char*> labels[] = {
                {"lookInLabel", "Cerca in:"}, {"fileNameLabel", "&Nome del file:"}, {"fileTypeLabel", "File di tipo:"}};
            for (const auto& [name, text] : labels) {
                auto* label = dialog->findChild<QLabel*>(name);
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->text(), QString::fromUtf8(text));
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            QStringList texts;
            for (QAbstractButton* b : buttons->buttons()) texts << b->text();
            texts.sort();
            EXPECT_EQ(texts, QStringList({"&Apri", "Annulla"}));
            testsupport::saveScreenshot(*dialog, "qt-file-dialog");

            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // Replaces the proposed name with one that is not in the folder.
            name->selectAll();
            QTest::keyClicks(name, "mancante.xml");
            // Return on the missing name opens a nested message box; a second withNextModal
            // answers it with OK, and the file dialog stays open.
            testsupport::withNextModal(
                [&](QWidget& box) {
                    auto* message = qobject_cast<QMessageBox*>(&box);
                    ASSERT_NE(message, nullptr);
                    EXPECT_EQ(message->text(), QString::fromUtf8("mancante.xml\nFile non trovato.\nVerifica che sia "
                                                                 "stato inserito il nome corretto del file."));
                    message->button(QMessageBox::Ok)->click();
                },
                [&] { QTest::keyClick(name, Qt::Key_Return); });
            buttons->button(QDialogButtonBox::Cancel)->click();
        },
        [&] { chosen = desktop.chooseFileToOpenFrom("Seleziona il file da aprire", dir / "fattura.xml", {}); });
    EXPECT_EQ(chosen, std::nullopt);
}
