#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "customerimport/qt/Razuzez.h"
#include "platform/Text.h"
#include "platform/qt/QtDesktop.h"
#include "tests/customerimport/CustomerImportFixture.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/QtTestSupport.h"

namespace fs = std::filesystem;
using customerimport::Razuzez;
using customertest::Customer;

namespace {

struct Window {
    explicit Window(platform::Desktop& desktop, const std::string& config = "") {
        if (!config.empty()) testsupport::writeFile(configFile, config);
        program = std::make_unique<Razuzez>(desktop, clock, drives, configFile);
        program->Main();
        testsupport::showActive(program->window());
    }

    customerimport::Form1Window& window() { return program->window(); }
    QLineEdit* box(const char* name) { return window().findChild<QLineEdit*>(name); }
    QProgressBar* progress() { return window().findChild<QProgressBar*>("ProgressBar1"); }
    void click(const char* name) { QTest::mouseClick(window().button(name), Qt::LeftButton); }

    /// A table with one customer and a source of three lines: one known, two new.
    void prepareImport() {
        customertest::createCustomerTable(db, customertest::kExistingCustomers);
        testsupport::writeFile(
            source,
            customertest::sourceText(
                {Customer{"Rossi Mario", "  12", "01234567890", "RSSMRA80A01L219X", "Via Roma 1", "20100", "Milano",
                          "MI"}
                     .line(),
                 Customer{"Caff\xe8 del Corso", "  30", "02345678901", "", "Corso Italia 10", "00184", "Roma", "RM"}
                     .line(),
                 Customer{"Neri & Figli", "  46", "34567890123", "", "Via Po 5", "10124", "Torino", "TO"}.line()}));
    }

    testsupport::TempDir dir;
    fs::path configFile = dir / "CONFIG.INI";
    fs::path db = dir / "corvetta.db";
    fs::path source = dir / "clienti.txt";
    platform::FixedClock clock{platform::LocalDateTime{2024, 3, 5, 14, 7, 9, 60}};
    platform::DriveMap drives{dir / "dosdevices"};
    std::unique_ptr<Razuzez> program;
};

/// The progress bar as the window shows it.
struct BarShown {
    int value = -1, maximum = -1;
    bool visible = false;
    bool operator==(const BarShown&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const BarShown& bar) {
        return out << bar.value << "/" << bar.maximum << (bar.visible ? " shown" : " hidden");
    }
};

/// A scripted desktop that reads the window's progress bar while the box that ends an import
/// ("Sono stati aggiunti ...") is open, before the handler goes on.
class ResultWatchingDesktop : public qtui::ScriptedQtDesktop {
public:
    platform::MessageAnswer show(const std::string& text, const std::string& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override {
        if (bar && text.starts_with("Sono stati aggiunti"))
            barAtResult = BarShown{bar->value(), bar->maximum(), bar->isVisible()};
        return ScriptedQtDesktop::show(text, caption, buttons, icon);
    }

    QProgressBar* bar = nullptr;
    std::optional<BarShown> barAtResult;
};

// The line of a wait as the window shows it: within the label's width, a line too long for it
// shortened in the middle, with its start and its end in view; the whole line in its tooltip.
void expectShownWithinItsWidth(const QLabel& line, const QString& full) {
    const QString shown = line.text();
    const QFontMetrics metrics = line.fontMetrics();
    EXPECT_EQ(line.toolTip(), full);
    EXPECT_LE(metrics.horizontalAdvance(shown), line.contentsRect().width()) << shown.toStdString();
    ASSERT_GT(metrics.horizontalAdvance(full), line.contentsRect().width()) << "a line that fits tells nothing";
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0) << shown.toStdString();
    EXPECT_TRUE(full.startsWith(shown.left(cut))) << shown.toStdString();
    EXPECT_TRUE(full.endsWith(shown.mid(cut + 1))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("usato da un altro programma"))) << shown.toStdString();
}

/// A destination in folders whose names make the line of a wait longer than the window.
fs::path deepDatabase(const Window& w) {
    const fs::path folder = w.dir / "Archivi della contabilita" / "Anagrafiche dei clienti";
    fs::create_directories(folder);
    return folder / "corvetta.db";
}

}  // namespace

TEST(RazuzezWindow, ControlsStandWhereTheFormPutsThem) {
    qtui::ScriptedQtDesktop desktop;
    Window w(desktop, "C:\\dati\\clienti.txt\r\nD:\\Corvetta\\anagrafica.mdb\r\n");
    auto& form = w.window();
    EXPECT_EQ(form.windowTitle(), "Razuzezzione anagrafica clienti su Corvetta");
    // 5475 x 2265 twips inside, fixed, without minimise and maximise buttons.
    EXPECT_EQ(form.size(), QSize(365, 151));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Place {
        const char* name;
        QRect rect;
        QString text;
    };
    const Place places[] = {
        {"Label1", {8, 8, 249, 17}, "File di origine dati"},
        {"Text1", {8, 24, 305, 20}, "C:\\dati\\clienti.txt"},
        {"Command1", {320, 24, 41, 20}, "..."},
        {"Label2", {8, 64, 249, 17}, "File di destinazione dati"},
        {"Text2", {8, 80, 305, 20}, "D:\\Corvetta\\anagrafica.mdb"},
        {"Command2", {320, 80, 41, 20}, "..."},
        {"ProgressBar1", {8, 120, 209, 25}, ""},
        {"Command3", {224, 120, 65, 25}, "Razuzez"},
        {"Command4", {296, 120, 65, 25}, "Chiudi"},
    };
    for (const Place& p : places) {
        auto* widget = form.findChild<QWidget*>(p.name);
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->geometry(), p.rect) << p.name;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
        if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
        EXPECT_EQ(text, p.text) << p.name;
    }
    EXPECT_FALSE(w.progress()->isVisible());
    // The database connection has no control of its own on the window.
    EXPECT_EQ(form.findChild<QWidget*>("Data1"), nullptr);
    EXPECT_EQ(w.program->data1().databaseName(), "D:\\Corvetta\\anagrafica.mdb");
    EXPECT_TRUE(desktop.messages.shown().empty());
}

TEST(RazuzezWindow, ImportChosenAndTypedPaths) {
    ResultWatchingDesktop desktop;
    Window w(desktop);
    desktop.bar = w.progress();
    w.prepareImport();
    desktop.fileChoices.push_back(w.source);
    w.click("Command1");
    EXPECT_EQ(w.box("Text1")->text().toStdString(), w.source.string());
    QTest::keyClicks(w.box("Text2"), QString::fromStdString(w.db.string()));

    // The picture for review: a user's paths filled in and the import under way.
    customerimport::Form1& form = w.program->form1();
    const std::string text1 = form.Text1, text2 = form.Text2;
    form.Text1 = "/home/contabilita/esportazioni/clienti.txt";
    form.Text2 = "/srv/corvetta/dati/anagrafica.db";
    form.ProgressBar1 = {2, 3, true};
    w.window().refresh();
    testsupport::saveScreenshot(w.window(), "razuzez-main");
    form.Text1 = text1;
    form.Text2 = text2;
    form.ProgressBar1 = {};
    w.window().refresh();

    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    w.click("Command3");
    EXPECT_EQ(desktop.messages.texts(),
              (std::vector<std::string>{"Saranno importati in anagrafica 3 clienti. Continuare?",
                                        "Sono stati aggiunti 2 e modificati 1 clienti!"}));
    EXPECT_EQ(customertest::customerRows(w.db).size(), 5u);
    // Three lines come well within one paint interval: the bar is full while the result is read.
    EXPECT_EQ(desktop.barAtResult, (BarShown{3, 3, true}));
    EXPECT_EQ(w.progress()->value(), 3);
    EXPECT_EQ(w.progress()->maximum(), 3);
    EXPECT_FALSE(w.progress()->isVisible());
    EXPECT_EQ(testsupport::readFile(w.configFile), w.source.string() + "\r\n" + w.db.string() + "\r\n");
}

TEST(RazuzezWindow, ConfirmationBoxHasNoAsItsDefault) {
    qtui::QtDesktop desktop;
    Window w(desktop);
    desktop.setWindow(&w.window());
    w.prepareImport();
    QTest::keyClicks(w.box("Text1"), QString::fromStdString(w.source.string()));
    QTest::keyClicks(w.box("Text2"), QString::fromStdString(w.db.string()));
    bool seen = false;
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), "Razuzez Clienti");
            EXPECT_EQ(box->text(), "Saranno importati in anagrafica 3 clienti. Continuare?");
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), "No");
            testsupport::saveScreenshot(*box, "razuzez-conferma");
            QTest::keyClick(box, Qt::Key_Return);
        },
        [&] { w.click("Command3"); });
    EXPECT_TRUE(seen);
    EXPECT_EQ(customertest::customerRows(w.db).size(), 3u);
    EXPECT_FALSE(fs::exists(w.configFile));
    EXPECT_FALSE(w.progress()->isVisible());
}

TEST(RazuzezWindow, FileDialogOpensOnTheNameLastChosen) {
    qtui::QtDesktop desktop;
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "clienti.txt", "");
    bool seen = false;
    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.path().string());
            EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString((dir / "clienti.txt").string())});
            dialog->reject();
        },
        [&] { EXPECT_EQ(desktop.chooseFileToOpenFrom("", dir / "clienti.txt", {}), std::nullopt); });
    EXPECT_TRUE(seen);
}

TEST(RazuzezWindow, ChiudiClosesTheWindow) {
    qtui::ScriptedQtDesktop desktop;
    Window w(desktop);
    ASSERT_TRUE(w.window().isVisible());
    w.click("Command4");
    EXPECT_FALSE(w.window().isVisible());
}

namespace {

/// Types `text` into `box` one key at a time, each key carrying its character (also those
/// beyond ASCII), as a keyboard of that language would.
void type(QWidget* box, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

// Folders whose names the code page cannot hold (Cyrillic, Chinese) are chosen and typed like
// any other, into either box: the paths keep their bytes through the import and CONFIG.INI, to
// the next start.
TEST(RazuzezWindow, PathsOutsideTheCodePageAreChosenTypedAndRemembered) {
    for (const bool sourceTyped : {false, true}) {
        SCOPED_TRACE(sourceTyped ? "source typed, database chosen" : "source chosen, database typed");
        qtui::ScriptedQtDesktop desktop;
        Window w(desktop);
        const fs::path source = w.dir / "\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b" / "clienti.txt";
        const fs::path db = w.dir / "\xe5\xae\xa2\xe6\x88\xb7" / "c.db";
        fs::create_directories(db.parent_path());
        customertest::createCustomerTable(db, customertest::kExistingCustomers);
        testsupport::writeFile(source,
                               customertest::sourceText({Customer{"Rossi Mario", "  12", "01234567890"}.line(),
                                                         Customer{"Neri & Figli", "  46", "34567890123"}.line()}));
        // Into an empty box: typed key by key, or chosen with the box's "..." button.
        const auto enter = [&](const char* box, const char* button, const fs::path& path, bool typed) {
            if (typed) {
                QTest::mouseClick(w.box(box), Qt::LeftButton);
                type(w.box(box), QString::fromStdString(path.string()));
            } else {
                desktop.fileChoices.push_back(path);
                w.click(button);
            }
            EXPECT_EQ(w.box(box)->text(), QString::fromStdString(path.string())) << box;
        };
        enter("Text1", "Command1", source, sourceTyped);
        enter("Text2", "Command2", db, !sourceTyped);
        EXPECT_EQ(w.program->form1().Text1, source.string());
        EXPECT_EQ(w.program->form1().Text2, db.string());

        desktop.messages.answerNext(platform::MessageAnswer::Yes);
        w.click("Command3");
        EXPECT_EQ(desktop.messages.texts(),
                  (std::vector<std::string>{"Saranno importati in anagrafica 2 clienti. Continuare?",
                                            "Sono stati aggiunti 1 e modificati 1 clienti!"}));
        EXPECT_EQ(customertest::customerRows(db).size(), 4u);
        EXPECT_EQ(testsupport::readFile(w.configFile), source.string() + "\r\n" + db.string() + "\r\n");

        // The next start shows both paths again, and the database is the one remembered.
        w.program = std::make_unique<Razuzez>(desktop, w.clock, w.drives, w.configFile);
        w.program->Main();
        testsupport::showActive(w.window());
        EXPECT_EQ(w.box("Text1")->text(), QString::fromStdString(source.string()));
        EXPECT_EQ(w.box("Text2")->text(), QString::fromStdString(db.string()));
        EXPECT_EQ(w.program->data1().databaseName(), db.string());
    }
}

// The import tells the window every line; the bar is painted a few times a second, not once a
// line; it is full while the result is shown, however soon after a paint the last line came.
TEST(RazuzezWindow, TheProgressBarIsPaintedAFewTimesASecondNotOnceALine) {
    ResultWatchingDesktop desktop;
    Window w(desktop);
    desktop.bar = w.progress();
    customertest::createCustomerTable(w.db);
    std::vector<std::string> lines;
    const int count = 3000;
    for (int i = 1; i <= count; ++i)
        lines.push_back(Customer{"Cliente " + std::to_string(i), platform::fitRight(std::to_string(i), 4)}.line());
    testsupport::writeFile(w.source, customertest::sourceText(lines));
    w.program->form1().Text1 = w.source.string();
    w.program->form1().Text2 = w.db.string();
    w.window().refresh();

    PaintCounter counter;
    w.progress()->installEventFilter(&counter);
    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    QElapsedTimer clock;
    clock.start();
    w.click("Command3");
    const qint64 elapsed = clock.elapsed();
    w.progress()->removeEventFilter(&counter);

    EXPECT_EQ(desktop.messages.texts().back(), "Sono stati aggiunti 3000 e modificati 0 clienti!");
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 2 * (elapsed / 200 + 1) + 6) << "in " << elapsed << " ms";
    EXPECT_EQ(desktop.barAtResult, (BarShown{count, count, true}));
    EXPECT_EQ(w.progress()->value(), count);
    EXPECT_EQ(w.progress()->maximum(), count);
}

namespace {

// A window ready to import into a destination deep in folders, so that the line of a wait is
// longer than the window; the paints of that line are counted.
struct WaitingImport {
    qtui::ScriptedQtDesktop desktop;
    Window w{desktop};
    QLabel* line = nullptr;
    PaintCounter paintings;

    WaitingImport() {
        desktop.setWindow(&w.window());
        w.db = deepDatabase(w);
        w.prepareImport();
        w.program->form1().Text1 = w.source.string();
        w.program->form1().Text2 = w.db.string();
        w.window().refresh();
        line = w.window().findChild<QLabel*>("WaitingLine");
        if (line) line->installEventFilter(&paintings);
    }

    // What the user meets while the import waits: the line says what for, within its width,
    // and is painted; the cursor is busy; Importa and Chiudi do nothing.
    void expectAliveWhileWaiting(const std::string& screenshot) {
        expectShownWithinItsWidth(*line, QString::fromStdString("In attesa dell'archivio " + w.db.string() +
                                                                ", usato da un altro programma"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return paintings.paints > 0; }, 5000));
        EXPECT_TRUE(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        testsupport::saveScreenshot(w.window(), screenshot);
        w.click("Command3");
        w.click("Command4");
        EXPECT_TRUE(w.window().isVisible());
    }
};

}  // namespace

// Another program (in a process of its own) holds a write transaction on the database. The
// import waits with the window alive: it paints the line that says what it waits for, shows a
// busy cursor and takes no click; when the patience ends a box gives the cause in Italian.
// Pressed again, the import waits again; the other program commits meanwhile (the test lets it
// once it has seen the wait) and the customers go in.
TEST(RazuzezWindow, TheImportWaitsForADatabaseInUseAliveThenGivesUpOrImports) {
    WaitingImport f;
    Window& w = f.w;
    qtui::ScriptedQtDesktop& desktop = f.desktop;
    customertest::TransactionHolder other(w.db, customertest::TransactionHolder::Kind::Writer);
    ASSERT_TRUE(other.held());
    QLabel* line = f.line;
    ASSERT_NE(line, nullptr);

    w.program->data1().setBusyPatience(std::chrono::seconds(2));
    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    testsupport::StepWhen user([&] { return line->isVisible(); },
                               [&] { f.expectAliveWhileWaiting("razuzez-waiting"); });
    w.click("Command3");
    EXPECT_TRUE(user.ran()) << "the window never showed the wait";
    EXPECT_EQ(desktop.messages.texts(),
              (std::vector<std::string>{"Saranno importati in anagrafica 3 clienti. Continuare?",
                                        "Impossibile iniziare una transazione su " + w.db.string() +
                                            ": l'archivio \xe8 in uso da un altro programma (database is locked)\r\n"
                                            "Importazione annullata: l'archivio di destinazione non \xe8 stato "
                                            "modificato."}));
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_FALSE(line->isVisible());

    desktop.messages.clear();
    w.program->data1().setBusyPatience(std::chrono::seconds(60));
    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    testsupport::StepWhen release([&] { return line->isVisible(); }, [&] { EXPECT_EQ(other.commit(), 0); });
    w.click("Command3");
    EXPECT_TRUE(release.ran());
    EXPECT_EQ(desktop.messages.texts().back(), "Sono stati aggiunti 2 e modificati 1 clienti!");
    EXPECT_EQ(customertest::customerRows(w.db).size(), 5u);
}

// A file server holds a lease on the destination: opening it waits in the system until the
// server gives the lease back (here once the test has seen the wait). Meanwhile the window
// paints, says what it waits for and takes no click; then the customers go in.
TEST(RazuzezWindow, AnOpenThatAFileServerHoldsUpWaitsWithTheWindowAlive) {
    WaitingImport f;
    Window& w = f.w;
    qtui::ScriptedQtDesktop& desktop = f.desktop;
    testsupport::OtherProgram server({testsupport::fileHolder(), "lease", w.db.string()});
    const std::optional<std::string> said = server.nextLine();
    ASSERT_TRUE(said);
    if (*said == "no lease") GTEST_SKIP() << "this file system takes no leases";
    ASSERT_EQ(*said, "held");
    QLabel* line = f.line;
    ASSERT_NE(line, nullptr);

    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    testsupport::StepWhen user([&] { return line->isVisible(); },
                               [&] {
                                   EXPECT_EQ(server.nextLine(), "asked");
                                   f.expectAliveWhileWaiting("razuzez-waiting-open");
                                   EXPECT_EQ(server.finish(), 0);
                               });
    w.click("Command3");
    EXPECT_TRUE(user.ran()) << "the window never showed the wait";
    EXPECT_EQ(desktop.messages.texts(),
              (std::vector<std::string>{"Saranno importati in anagrafica 3 clienti. Continuare?",
                                        "Sono stati aggiunti 2 e modificati 1 clienti!"}));
    EXPECT_EQ(customertest::customerRows(w.db).size(), 5u);
    EXPECT_FALSE(line->isVisible());
}
