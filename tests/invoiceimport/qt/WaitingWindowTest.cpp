// The importer's window while Importa waits for the queue, which another program holds (a
// lock, or a file server's lease), in a process of its own that the test lets go of once it
// has seen the window alive: the window paints and says what it waits for, takes no second
// Importa and no typing, and gives up with a box when the patience ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <chrono>

#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "tests/invoiceimport/qt/PellironWindow.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/QtTestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pellirontest::queueRecord;
using testsupport::fileHolder;
using testsupport::OtherProgram;

namespace {

const std::string kQueued = queueRecord("IT01234567890_00001.tmp") + queueRecord("IT01234567890_00002.tmp");
const QString kWaitingLine =
    QStringLiteral(" In attesa dell'archivio E:\\qorn\\coge\\7\\imfe7.024, usato da un altro programma");

// Counts the paintings of a widget.
class Paintings : public QObject {
public:
    explicit Paintings(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The window with company 7 of 2024 chosen and an invoice read, ready to import into a queue
// that holds two invoices.
struct ImportingWindow : pellirontest::Window {
    ImportingWindow() : Window("2024") {
        company7();
        testsupport::writeFile(queue(), kQueued);
        testsupport::writeFile(folder / "IT09876543210_00042.xml", pellirontest::invoiceXml({}));
        desktop.fileChoices.push_back(folder / "IT09876543210_00042.xml");
        click("Command2");
        model().Tx[59].setText("201");
        window().refresh();
    }
    fs::path queue() { return pellirontest::coge(driveE()) / "7" / "imfe7.024"; }
    QStatusBar* bar() { return window().statusBar(); }
    bool waiting() { return bar()->currentMessage() == kWaitingLine; }
    bool busyCursor() {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    /// The queue as this import leaves it: the two invoices and this one as protocol 3.
    void expectImported() {
        EXPECT_EQ(desktop.messages.texts(),
                  std::vector<std::string>{"Documento correttamente importato, protocollo n. 3"});
        const std::string queued = testsupport::readFile(queue());
        ASSERT_EQ(queued.size(), 3 * 600u);
        EXPECT_EQ(queued.substr(0, kQueued.size()), kQueued);
        EXPECT_EQ(queued.substr(kQueued.size() + 264, 25), platform::fitLeft("IT09876543210_00042.tmp", 25));
    }
};

}  // namespace

// Another program holds the queue's lock. Importa waits with the window alive; when the
// patience ends a box says that the queue is in use and the window keeps the invoice. Pressed
// again, Importa waits again; the other program lets go meanwhile, and the invoice is imported
// once, the queue whole.
TEST(WaitingWindow, ImportaWaitsForTheQueueAliveThenGivesUpOrImports) {
    ImportingWindow w;
    OtherProgram holder({fileHolder(), "lock", w.queue().string()});
    ASSERT_EQ(holder.nextLine(), "held");
    Paintings paintings(w.bar());
    const std::string description = w.model().Tx[71].text();
    const std::string helpBefore = w.model().StatusBar1;

    w.program->archivi().lockPatience = 2s;
    testsupport::StepWhen user([&] { return w.waiting(); },
                               [&] {
                                   const int before = paintings.count;
                                   w.bar()->update();
                                   EXPECT_TRUE(QTest::qWaitFor([&] { return paintings.count > before; }, 5000))
                                       << "the status bar is not painted during the wait";
                                   EXPECT_TRUE(w.busyCursor());
                                   testsupport::saveScreenshot(w.window(), "pelliron-waiting");
                                   w.click("Command1");  // a second Importa
                                   QTest::keyClicks(w.window().tx(71), "X");
                                   // The focus coming back to a box tells the model nothing.
                                   w.window().tx(70)->setFocus(Qt::ActiveWindowFocusReason);
                                   QApplication::processEvents();
                                   EXPECT_EQ(w.model().StatusBar1, helpBefore);
                               });
    const auto start = std::chrono::steady_clock::now();
    w.click("Command1");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(user.ran()) << "the window never showed the wait";
    EXPECT_EQ(w.desktop.messages.texts(),
              std::vector<std::string>{"L'archivio E:\\qorn\\coge\\7\\imfe7.024 e' in uso da un altro programma\r\n"
                                       "Riprovare tra poco"});
    EXPECT_EQ(w.model().Tx[71].text(), description);
    EXPECT_EQ(w.window().tx(71)->text(), qtui::toQString(description));
    EXPECT_EQ(w.boxText("Text5"), "IT09876543210_00042.tmp");
    EXPECT_EQ(testsupport::readFile(w.queue()), kQueued);
    EXPECT_FALSE(w.waiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    w.desktop.messages.clear();
    w.program->archivi().lockPatience = 60s;
    testsupport::StepWhen release([&] { return w.waiting(); }, [&] { EXPECT_EQ(holder.finish(), 0); });
    w.click("Command1");
    EXPECT_TRUE(release.ran());
    w.expectImported();
    EXPECT_EQ(w.status(), qtui::toQString(w.model().StatusBar1));
}

// A file server holds a lease on the queue: the open waits in the system until the server gives
// the lease back, on a thread of its own, while the window says what it waits for and takes no
// second Importa. The server gives the lease back once the test has seen that.
TEST(WaitingWindow, AnOpenThatAFileServerHoldsUpWaitsWithTheWindowAlive) {
    ImportingWindow w;
    OtherProgram server({fileHolder(), "lease", w.queue().string()});
    const std::optional<std::string> said = server.nextLine();
    ASSERT_TRUE(said);
    if (*said == "no lease") GTEST_SKIP() << "this file system takes no leases";
    ASSERT_EQ(*said, "held");
    testsupport::StepWhen user([&] { return w.waiting(); },
                               [&] {
                                   EXPECT_EQ(server.nextLine(), "asked");
                                   EXPECT_TRUE(w.busyCursor());
                                   w.click("Command1");  // a second Importa
                                   EXPECT_EQ(server.finish(), 0);
                               });
    w.click("Command1");
    EXPECT_TRUE(user.ran()) << "the window never showed the wait";
    w.expectImported();
}
