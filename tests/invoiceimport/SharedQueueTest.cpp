// The import queue shared with other programs, each in a process of its own: two importers at
// once, a delete while another program holds the queue, and a write that fails while another
// program writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FrmMain.h"
#include "invoiceimport/Scheda.h"
#include "platform/Desktop.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"
#include "tests/support/FollowedChild.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using pellirontest::coge;
using pellirontest::queueRecord;

namespace {

const std::string kQueued = queueRecord("IT01234567890_00001.tmp") + queueRecord("IT01234567890_00002.tmp");

// One end of a pipe each way between this process and a child.
struct Channel {
    int fds[2] = {-1, -1};
    Channel() { EXPECT_EQ(::pipe(fds), 0); }
    ~Channel() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void send() const { (void)!::write(fds[1], "x", 1); }
    // Waits for a byte; false when none came within `seconds`.
    bool receive(int seconds = 60) const {
        pollfd p{fds[0], POLLIN, 0};
        char byte;
        return ::poll(&p, 1, seconds * 1000) == 1 && ::read(fds[0], &byte, 1) == 1;
    }
};

// A process of its own running `body`, whose exit status is its result; it ends with _exit, so
// that nothing of the test process runs twice. A `followed` child waits before its body for a
// testsupport::FollowedChild to take it up.
pid_t child(const std::function<int()>& body, bool followed = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (followed) testsupport::followMe();
        ::_exit(body());
    }
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return testsupport::exitCodeOf(status);
}

// Runs a followed child until another holder refuses it the lock it asks for, and lets it go on
// from there; the child's exit status when it ended without being refused.
std::optional<int> refusedALock(pid_t pid) {
    testsupport::FollowedChild followed(pid);
    if (followed.runUntil(testsupport::isRefusedLock)) return std::nullopt;
    return testsupport::exitCodeOf(followed.endStatus().value_or(0));
}

// A clock that, when the import reads it (between its scan of the queue and its write), tells
// the test and waits until the test lets it go on.
class PausingClock : public platform::Clock {
public:
    PausingClock(const Channel& paused, const Channel& resume) : m_paused(paused), m_resume(resume) {}
    platform::LocalDateTime now() const override {
        m_paused.send();
        m_resume.receive();
        return {2024, 5, 3, 10, 0, 0, 120};
    }

private:
    const Channel& m_paused;
    const Channel& m_resume;
};

// An importer of company 12 with a purchase under `key` in its window, ready to import.
struct Importer {
    platform::ScriptedDesktop desktop;
    invoiceimport::Archivi archivi;
    pellirontest::RecordingHost host;
    invoiceimport::FrmMain frm{archivi, desktop, host};

    Importer(platform::Services services, const std::string& key) : archivi(withDesktop(services)) {
        pellirontest::putSmallPurchase(archivi, frm, key);
    }
    platform::Services withDesktop(platform::Services services) {
        services.messageBox = &desktop;
        return services;
    }
    /// Imports; 0 when the import announced protocol `expected`, else 1 (the boxes on stderr).
    int import(int expected) {
        frm.Command1_Click();
        const std::vector<std::string> texts = desktop.messages.texts();
        if (texts ==
            std::vector<std::string>{"Documento correttamente importato, protocollo n. " + std::to_string(expected)})
            return 0;
        for (const std::string& text : texts) std::fprintf(stderr, "box: %s\n", text.c_str());
        return 1;
    }
};

struct SharedQueue {
    testsupport::FakePlatform fake{"Pelliron"};
    SharedQueue() { testsupport::writeFile(queue(), kQueued); }
    fs::path queue() { return coge(fake.drive('e')) / "12" / "imfe12.024"; }
    std::string key(int n) const { return "IT09876543210_0004" + std::to_string(n) + ".tmp"; }
};

// Another program that holds a POSIX record lock on the whole of `file`, as a program that
// locks the file for its own writes would (the package under Wine locks files this way), until
// it is released; the lock is taken once the constructor has returned.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) : m_program({testsupport::fileHolder(), "lock", file.string()}) {
        EXPECT_EQ(m_program.nextLine(), "held");
    }
    /// Gives the lock back.
    void release() { EXPECT_EQ(m_program.finish(), 0); }

private:
    testsupport::OtherProgram m_program;
};

// Starts an import of invoice `key` in a process of its own while another program holds the
// queue, and sees it wait for the lock; the importer, which goes on once the lock is given back
// and ends with 0 when it announced protocol `expected`.
pid_t importWaitingForTheLock(SharedQueue& f, int key, int expected) {
    const pid_t importer = child(
        [&] {
            Importer i(f.fake.services(), f.key(key));
            return i.import(expected);
        },
        true);
    EXPECT_EQ(refusedALock(importer), std::nullopt) << "the import did not wait for the lock";
    return importer;
}

}  // namespace

// Two importers write the same queue at once: the second waits while the first is between its
// scan for a free place and its write, then takes the place after it.
TEST(SharedQueue, TwoImportersAtOnceTakeTwoPlaces) {
    SharedQueue f;
    Channel paused, resume;
    const pid_t first = child([&] {
        platform::Services services = f.fake.services();
        PausingClock clock(paused, resume);
        services.clock = &clock;
        Importer importer(services, f.key(1));
        return importer.import(3);
    });
    ASSERT_TRUE(paused.receive()) << "the first importer never reached its write";
    const pid_t second = child(
        [&] {
            Importer importer(f.fake.services(), f.key(2));
            return importer.import(4);
        },
        true);
    const std::optional<int> unrefused = refusedALock(second);
    EXPECT_FALSE(unrefused) << "the second importer did not wait for the first";
    resume.send();
    EXPECT_EQ(exitStatus(first), 0);
    if (!unrefused) {
        EXPECT_EQ(exitStatus(second), 0);
    }
    const std::string queue = testsupport::readFile(f.queue());
    ASSERT_EQ(queue.size(), 4 * 600u);
    EXPECT_EQ(queue.substr(0, 1200), kQueued);
    EXPECT_EQ(queue.substr(1200 + 264, 25), pellirontest::record(25, {{1, f.key(1)}}));
    EXPECT_EQ(queue.substr(1800 + 264, 25), pellirontest::record(25, {{1, f.key(2)}}));
}

// While another program holds the queue, an import and a delete wait for it; one that holds it
// too long is named in a box, and nothing is written.
TEST(SharedQueue, ImportAndDeleteWaitForAnotherProgramsLock) {
    SharedQueue f;
    {
        // Refused the queue, the import waits for it, and imports once it is given back.
        LockHolder holder(f.queue());
        const pid_t importer = importWaitingForTheLock(f, 1, 3);
        holder.release();
        EXPECT_EQ(exitStatus(importer), 0);
    }
    {
        LockHolder holder(f.queue());
        const pid_t deleter = child(
            [&] {
                platform::ScriptedDesktop desktop;
                platform::Services services = f.fake.services();
                services.messageBox = &desktop;
                invoiceimport::Archivi archivi(services);
                archivi.unita = "E:";
                archivi.esercizio = "2024";
                archivi.codazienda = "12";
                invoiceimport::Scheda scheda(archivi);
                scheda.Form_Load();
                desktop.messages.answerNext(platform::MessageAnswer::Ok);
                desktop.messages.answerNext(platform::MessageAnswer::Yes);
                const bool deleted = scheda.Command19_Click(1);
                const std::string last = desktop.messages.texts().empty() ? "" : desktop.messages.texts().back();
                if (!deleted ||
                    last != "Hai cancellato il Record n. 2 \r\nPuoi selezionare altro record da cancellare") {
                    std::fprintf(stderr, "deleted %d, last box: %s\n", deleted, last.c_str());
                    return 1;
                }
                return 0;
            },
            true);
        EXPECT_EQ(refusedALock(deleter), std::nullopt) << "the delete did not wait for the lock";
        holder.release();
        EXPECT_EQ(exitStatus(deleter), 0);
    }
    const std::string afterDelete = testsupport::readFile(f.queue());
    EXPECT_EQ(afterDelete.substr(600, 600), pellirontest::cancelledRecord());

    LockHolder holder(f.queue());
    Importer late(f.fake.services(), f.key(2));
    late.frm.Command1_Click();
    EXPECT_EQ(late.desktop.messages.texts(),
              std::vector<std::string>{"L'archivio E:\\qorn\\coge\\12\\imfe12.024 e' in uso da un altro programma\r\n"
                                       "Riprovare tra poco"});
    EXPECT_EQ(testsupport::readFile(f.queue()), afterDelete);
    EXPECT_EQ(late.frm.Text5.text(), f.key(2));  // the window keeps the invoice
}

// While an import waits for the queue's lock, another program puts a new queue in its place (a
// file renamed over it, with an invoice more) and lets go of the old one. The import writes
// into the queue that bears the name, after that invoice, and says so with that protocol.
TEST(SharedQueue, AQueueReplacedWhileTheImportWaitsIsOpenedAgain) {
    SharedQueue f;
    const std::string other = queueRecord("IT05555555555_00099.tmp");
    LockHolder holder(f.queue());
    const pid_t importer = importWaitingForTheLock(f, 1, 4);
    const fs::path replacement = f.queue().string() + ".nuovo";
    testsupport::writeFile(replacement, kQueued + other);
    fs::rename(replacement, f.queue());
    holder.release();
    EXPECT_EQ(exitStatus(importer), 0);
    const std::string queue = testsupport::readFile(f.queue());
    ASSERT_EQ(queue.size(), 4 * 600u);
    EXPECT_EQ(queue.substr(0, 1800), kQueued + other);
    EXPECT_EQ(queue.substr(1800 + 264, 25), pellirontest::record(25, {{1, f.key(1)}}));
}

// A program that takes no lock puts a new queue in the queue's place once the import has written
// its record into the old one: the import does not call the invoice imported, and the window
// keeps it for another try.
TEST(SharedQueue, ARecordThatTheQueueByItsNameLacksIsNotCalledImported) {
    SharedQueue f;
    const std::string shown = testsupport::inFollowedChild(
        [&] {
            Importer i(f.fake.services(), f.key(1));
            i.frm.Command1_Click();
            std::string boxes;
            for (const std::string& text : i.desktop.messages.texts()) boxes += text + "\n";
            return boxes + i.frm.Text5.text();
        },
        [&](testsupport::FollowedChild& followed) {
            ASSERT_TRUE(followed.runUntil([](const testsupport::SystemCall& call) {
                return !call.entry && call.number == SYS_pwrite64 && call.result == 600;
            })) << "the import wrote no record";
            const fs::path replacement = f.queue().string() + ".nuovo";
            testsupport::writeFile(replacement, kQueued);
            fs::rename(replacement, f.queue());
        });
    EXPECT_EQ(shown,
              "Il documento non e' stato importato: durante la scrittura un altro programma ha sostituito "
              "l'archivio E:\\qorn\\coge\\12\\imfe12.024\r\nRiprovare l'importazione\n" +
                  f.key(1));
    EXPECT_EQ(testsupport::readFile(f.queue()), kQueued);
}

// Two importers find the company's queue missing. The second creates it and imports while the
// first is about to create it (the test holds it there): the first's creation leaves that queue
// as it is, never emptied, and its invoice goes after the second's.
TEST(SharedQueue, AQueueCreatedMeanwhileByAnotherImporterIsNotEmptied) {
    SharedQueue f;
    fs::remove(f.queue());
    const pid_t first = child(
        [&] {
            Importer i(f.fake.services(), f.key(1));
            return i.import(2);
        },
        true);
    {
        testsupport::FollowedChild followed(first);
        ASSERT_TRUE(followed.runUntil([](const testsupport::SystemCall& call) {
            return call.entry && call.number == SYS_openat && (call.args[2] & O_CREAT);
        })) << "the first importer created no queue";
        const pid_t second = child([&] {
            Importer i(f.fake.services(), f.key(2));
            return i.import(1);
        });
        EXPECT_EQ(exitStatus(second), 0);
    }
    EXPECT_EQ(exitStatus(first), 0);
    const std::string queue = testsupport::readFile(f.queue());
    ASSERT_EQ(queue.size(), 2 * 600u);
    EXPECT_EQ(queue.substr(264, 25), pellirontest::record(25, {{1, f.key(2)}}));
    EXPECT_EQ(queue.substr(600 + 264, 25), pellirontest::record(25, {{1, f.key(1)}}));
}

// A write that a file-size limit cuts short takes back only its own bytes: at the moment it
// fails another program writes a record, after the importer's place or in it, and that record
// stays. The other program is told by the importer's SIGXFSZ handler, which runs exactly when
// the write fails (the program itself ignores the signal: the write fails the same way).
TEST(SharedQueue, AFailedWriteTakesBackOnlyItsOwnBytes) {
    struct Case {
        const char* name;
        int place;  // the record the other program writes
        std::string expected;
    };
    const std::string other = queueRecord("IT05555555555_00099.tmp");
    const Case cases[] = {
        // Beyond the end of the file the importer's 144 bytes become zeros: a free place.
        {"a record after the importer's place", 4, kQueued + std::string(600, '\0') + other},
        {"a record in the importer's place", 3, kQueued + other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedQueue f;
        Channel go, done;
        const pid_t writer = child([&] {
            if (!go.receive()) return 1;
            const int fd = ::open(f.queue().c_str(), O_WRONLY);
            const bool written = ::pwrite(fd, other.data(), other.size(), (c.place - 1) * 600) == 600;
            ::close(fd);
            done.send();
            return written ? 0 : 1;
        });
        static const Channel* goAt;
        static const Channel* doneAt;
        goAt = &go;
        doneAt = &done;
        const pid_t importer = child([&] {
            struct sigaction when {};
            when.sa_handler = [](int) {
                goAt->send();
                doneAt->receive();
            };
            ::sigaction(SIGXFSZ, &when, nullptr);
            const rlimit limit{kQueued.size() + 144, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Importer i(f.fake.services(), f.key(1));
            i.frm.Command1_Click();
            return i.desktop.messages.texts() ==
                           std::vector<std::string>{
                               "Errore di lettura tipo  61 nel file binario E:\\qorn\\coge\\12\\imfe12.024 al record  "
                               "3 (il file \xe8 troppo grande)"}
                       ? 0
                       : 1;
        });
        EXPECT_EQ(exitStatus(importer), 0);
        EXPECT_EQ(exitStatus(writer), 0);
        EXPECT_EQ(testsupport::readFile(f.queue()), c.expected);
    }
}
