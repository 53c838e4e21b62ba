// The import and the delete while another program holds the queue, that program in a process
// of its own: the waits say what they wait for and end with the patience; and no box waits for
// the user while the queue is locked, as another program can tell while the box is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FrmMain.h"
#include "invoiceimport/Scheda.h"
#include "platform/Desktop.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pellirontest::queueRecord;
using testsupport::fileHolder;
using testsupport::OtherProgram;

namespace {

const std::string kQueued = queueRecord("IT01234567890_00001.tmp") + queueRecord("IT01234567890_00002.tmp");
const std::string kKey = "IT09876543210_00042.tmp";
const std::string kQueuePath = "E:\\qorn\\coge\\12\\imfe12.024";

// A desktop whose every box asks another program, while the box is shown, whether the queue
// can be locked ("free" or "taken"); `atBox` acts as that program would besides.
class ProbingDesktop : public platform::ScriptedDesktop {
public:
    platform::MessageAnswer show(const std::string& text, const std::string& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override {
        std::string said;
        testsupport::run({fileHolder(), "try", queue.string()}, &said);
        queueAtBox.push_back(said);
        if (atBox) atBox(queueAtBox.size());
        return ScriptedDesktop::show(text, caption, buttons, icon);
    }

    fs::path queue;
    std::vector<std::string> queueAtBox;
    std::function<void(size_t)> atBox;  ///< called with the box's number, from 1
};

// Company 12 of 2024 with two invoices queued, and a purchase in the window ready to import;
// the waits go through the desktop, which records their lines.
struct Importer {
    testsupport::FakePlatform fake{"Pelliron"};
    ProbingDesktop desktop;
    invoiceimport::Archivi archivi{withDesktop()};
    pellirontest::RecordingHost host;
    invoiceimport::FrmMain frm{archivi, desktop, host};

    Importer() {
        archivi.setWaiter(desktop);
        archivi.esercizio = "2024";
        pellirontest::putSmallPurchase(archivi, frm, kKey);
        desktop.queue = queue();
        testsupport::writeFile(queue(), kQueued);
    }
    platform::Services withDesktop() {
        platform::Services services = fake.services();
        services.messageBox = &desktop;
        return services;
    }
    fs::path queue() { return pellirontest::coge(fake.drive('e')) / "12" / "imfe12.024"; }
    std::vector<std::string> texts() const { return desktop.messages.texts(); }
};

}  // namespace

// While another program holds the queue, an import and a delete wait, saying for what, and
// after the patience a box says that the queue is in use; nothing is written. Once the other
// program has let go, the same import goes through.
TEST(QueueWait, ImportAndDeleteWaitSayingForWhatUntilThePatienceEnds) {
    Importer f;
    f.archivi.lockPatience = 300ms;
    const std::string inUse = "L'archivio " + kQueuePath + " e' in uso da un altro programma\r\nRiprovare tra poco";
    const std::string line = " In attesa dell'archivio " + kQueuePath + ", usato da un altro programma";
    OtherProgram holder({fileHolder(), "lock", f.queue().string()});
    ASSERT_EQ(holder.nextLine(), "held");

    const auto start = std::chrono::steady_clock::now();
    f.frm.Command1_Click();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(f.texts(), std::vector<std::string>{inUse});
    EXPECT_EQ(f.desktop.waits, std::vector<std::string>{line});
    EXPECT_EQ(f.frm.Text5.text(), kKey);  // the window keeps the invoice

    invoiceimport::Scheda scheda(f.archivi);
    scheda.Form_Load();
    f.desktop.messages.clear();
    f.desktop.messages.answerNext(platform::MessageAnswer::Ok);
    f.desktop.messages.answerNext(platform::MessageAnswer::Yes);
    EXPECT_FALSE(scheda.Command19_Click(1));  // the list stays open
    EXPECT_EQ(f.texts().back(), inUse);
    EXPECT_EQ(f.desktop.waits, (std::vector<std::string>{line, line}));
    EXPECT_EQ(testsupport::readFile(f.queue()), kQueued);

    EXPECT_EQ(holder.finish(), 0);
    f.desktop.messages.clear();
    f.frm.Command1_Click();
    EXPECT_EQ(f.texts(), std::vector<std::string>{"Documento correttamente importato, protocollo n. 3"});
    EXPECT_EQ(testsupport::readFile(f.queue()).size(), 3 * 600u);
}

// Every box of an import, also the three boxes of a value that cannot be read and the box of a
// write that fails, is shown with the queue let go: another program can lock it meanwhile, and
// what it writes then stays, since nothing after the box writes without the lock.
TEST(QueueWait, NoBoxOfTheImportWaitsWithTheQueueLocked) {
    const std::string other = queueRecord("IT05555555555_00099.tmp");
    struct Case {
        const char* name;
        std::function<void(Importer&)> prepare;
        std::vector<std::string> boxes;
        std::string queueAfter;
    };
    const Case cases[] = {
        {"a total that cannot be read",
         [](Importer& f) { f.frm.Tx[83].setText("1E999"); },
         {"errore numero: 6", "descrizione: Overflow", "sorgente dell'errore: Pelliron"},
         kQueued + other},
        {"an invoice already queued",
         [](Importer& f) { testsupport::writeFile(f.queue(), kQueued + queueRecord(kKey)); },
         {"Il documento e' gia stato importato !! protocollo n. 3 \r\nSelezionare altro File Fattura Elettronica"},
         kQueued + queueRecord(kKey) + other},
        {"an import", [](Importer&) {}, {"Documento correttamente importato, protocollo n. 3"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Importer f;
        c.prepare(f);
        // At the first box another program locks the queue and adds a record.
        f.desktop.atBox = [&](size_t box) {
            if (box != 1 || c.queueAfter.empty()) return;
            OtherProgram writer({fileHolder(), "append", f.queue().string()});
            writer.say(other);
            EXPECT_EQ(writer.finish(), 0);
            EXPECT_EQ(writer.nextLine(), "appended");
        };
        f.frm.Command1_Click();
        EXPECT_EQ(f.texts(), c.boxes);
        EXPECT_EQ(f.desktop.queueAtBox, std::vector<std::string>(c.boxes.size(), "free\n"));
        if (!c.queueAfter.empty()) {
            EXPECT_EQ(testsupport::readFile(f.queue()), c.queueAfter);
        }
        EXPECT_TRUE(f.desktop.waits.empty());
    }
}

// A write that a file-size limit cuts short is reported with the queue let go.
TEST(QueueWait, TheBoxOfAFailedWriteWaitsWithTheQueueLetGo) {
    Importer f;
    testsupport::withFileSizeLimit(kQueued.size() + 144, [&] { f.frm.Command1_Click(); });
    EXPECT_EQ(f.texts(), std::vector<std::string>{"Errore di lettura tipo  61 nel file binario " + kQueuePath +
                                                  " al record  3 (il file \xe8 troppo grande)"});
    EXPECT_EQ(f.desktop.queueAtBox, std::vector<std::string>{"free\n"});
    EXPECT_EQ(testsupport::readFile(f.queue()), kQueued);
}

// The record file's read-error box gives the lock back before it waits for the user; the file
// stays open.
TEST(QueueWait, TheReadErrorBoxWaitsWithTheFileLetGo) {
    Importer f;
    invoiceimport::Archivi& a = f.archivi;
    a.numfile = 9;
    a.nomefile[9] = kQueuePath;
    a.lunrecord[9] = 600;
    ASSERT_TRUE(a.apriarchivio());
    ASSERT_TRUE(a.bloccaarchivio());
    std::string said;
    testsupport::run({fileHolder(), "try", f.queue().string()}, &said);
    ASSERT_EQ(said, "taken\n");
    a.numrecord = 5;
    EXPECT_FALSE(a.leggirecord());
    EXPECT_EQ(f.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario " + kQueuePath + " al record  5"});
    EXPECT_EQ(f.desktop.queueAtBox, std::vector<std::string>{"free\n"});
    EXPECT_TRUE(a.file(9).isOpen());
}
