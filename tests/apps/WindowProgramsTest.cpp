// The two window programs run as built, on the test's virtual display: neither is ended by
// SIGXFSZ, so that a file-size limit is a write error that the program reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The X window id of a window shown on the display whose title is `title`.
std::optional<std::string> windowTitled(const std::string& title) {
    std::string ids;
    if (testsupport::run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &ids) != 0)
        return std::nullopt;
    const std::string first = ids.substr(0, ids.find('\n'));
    return first.empty() ? std::nullopt : std::optional(first);
}

// Waits, as long as `run` runs, for a window titled `title` other than `not`; its id, or
// nothing when the program ended or no such window came within a minute (a program built with
// the sanitizers starts slowly on a loaded machine).
std::optional<std::string> waitForWindow(testsupport::ProgramRun& run, const std::string& title,
                                         const std::string& notThis = "") {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (run.running() && std::chrono::steady_clock::now() < giveUp) {
        if (auto id = windowTitled(title); id && *id != notThis) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// Gives window `id` the keyboard, as a window manager does with the window a user clicks, then
// presses `keys` (xdotool's names: "Tab", "shift+Tab", "Return") or types `text` into it.
void keys(const std::string& id, const std::vector<std::string>& keys) {
    ASSERT_EQ(testsupport::run({"xdotool", "windowfocus", "--sync", id}), 0);
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(testsupport::run(argv), 0);
}
void type(const std::string& id, const std::string& text) {
    ASSERT_EQ(testsupport::run({"xdotool", "windowfocus", "--sync", id}), 0);
    ASSERT_EQ(testsupport::run({"xdotool", "type", "--delay", "20", text}), 0);
}

// The environment of a window program started here: the sanitizer that a test build puts into
// it passes over the faults of the X display's system libraries, as in the window tests.
std::vector<std::string> withSuppressions(std::vector<std::string> environment) {
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") +
                          ":suppressions=" QORN_ASAN_SUPPRESSIONS);
    return environment;
}

using testsupport::describe;

// The signals that process `pid` ignores, from the SigIgn mask of /proc/<pid>/status.
unsigned long long ignoredSignals(pid_t pid) {
    return std::strtoull(testsupport::processStatus("SigIgn", pid).c_str(), nullptr, 16);
}

}  // namespace

// Started on a data drive without its year file, Pelliron creates the file and writes the year
// into it. With room for only four bytes the write fails: the program reports it in a box and
// carries on, and the year file holds no part of a record.
TEST(PellironUnderAFileSizeLimit, TheYearFileItCannotWriteIsReportedInABox) {
    testsupport::TempDir root;
    testsupport::writeFile(root / "dosdevices" / "c:" / "disco.ute", "E:        ");
    fs::create_directories(root / "dosdevices" / "e:" / "RIVUV");
    const std::vector<std::string> environment = {"QORN_DOSDEVICES=" + (root / "dosdevices").string(),
                                                  "QORN_VIEWER=none"};
    testsupport::ProgramRun run({"/usr/bin/prlimit", "--fsize=4", "--", QORN_PELLIRON}, withSuppressions(environment),
                                root / "errors.txt");
    const std::optional<std::string> box = waitForWindow(run, "Pelliron");
    ASSERT_TRUE(box) << (run.running() ? "no message box" : describe(run.wait())) << "\n" << run.errors();
    fs::create_directories(QORN_SCREENSHOT_DIR);
    testsupport::run({"import", "-window", *box, std::string(QORN_SCREENSHOT_DIR) + "/pelliron-file-size-limit.png"});
    EXPECT_TRUE(run.running());
    EXPECT_EQ(testsupport::readFile(root / "dosdevices" / "e:" / "RIVUV" / "anno1.dat"), "");
    run.signal(SIGTERM);
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe(status);
}

// Razuzez writes only when the user imports; that it ignores SIGXFSZ shows in its process.
TEST(RazuzezUnderAFileSizeLimit, TheProgramIgnoresTheSignal) {
    testsupport::TempDir root;
    testsupport::ProgramRun run({QORN_RAZUZEZ}, withSuppressions({"QORN_PROGRAM_DIR=" + root.path().string()}),
                                root / "errors.txt");
    ASSERT_TRUE(waitForWindow(run, "Razuzezzione anagrafica clienti su Corvetta"))
        << (run.running() ? "no window" : describe(run.wait())) << "\n"
        << run.errors();
    EXPECT_TRUE(ignoredSignals(run.pid()) & (1ULL << (SIGXFSZ - 1)));
}

// Started without standard descriptors, as a launcher may start them, the window programs
// open /dev/null in their place before anything else, so that no file of theirs becomes their
// standard error and receives Qt's messages.
TEST(WindowProgramsStarted, WithoutStandardDescriptorsTheyHaveThemOnDevNull) {
    testsupport::TempDir root;
    testsupport::writeFile(root / "dosdevices" / "c:" / "disco.ute", "E:        ");
    fs::create_directories(root / "dosdevices" / "e:" / "RIVUV");
    struct Program {
        const char* executable;
        const char* title;
    };
    const Program programs[] = {{QORN_PELLIRON, "Razuzez Fatture Elettroniche"},
                                 {QORN_RAZUZEZ, "Razuzezzione anagrafica clienti su Corvetta"}};
    for (const Program& p : programs) {
        SCOPED_TRACE(p.executable);
        testsupport::ProgramRun run({"/bin/sh", "-c", "exec \"$0\" <&- >&- 2>&-", p.executable},
                                    withSuppressions({"QORN_DOSDEVICES=" + (root / "dosdevices").string(),
                                                      "QORN_PROGRAM_DIR=" + root.path().string(), "QORN_VIEWER=none"}),
                                    root / "errors.txt");
        ASSERT_TRUE(waitForWindow(run, p.title)) << (run.running() ? "no window" : describe(run.wait()));
        for (int fd = 0; fd <= 2; ++fd) {
            std::error_code ec;
            const fs::path target =
                fs::read_symlink("/proc/" + std::to_string(run.pid()) + "/fd/" + std::to_string(fd), ec);
            EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << fd;
        }
        run.signal(SIGTERM);
        run.wait();
    }
}

// Pelliron as built, under a file-size limit that leaves no room for an invoice's working copy
// (as a full disk would): the user types the company's number, chooses the invoice in the file
// dialog and meets the three error boxes. The earlier working copy of that invoice, which the
// key of an invoice already queued may name, stays as it was byte for byte, and no file of the
// failed reading is left beside it.
TEST(PellironUnderAFileSizeLimit, AReadingThatFailsLeavesTheEarlierWorkingCopyAsItWas) {
    testsupport::TempDir root;
    testsupport::writeFile(root / "dosdevices" / "c:" / "disco.ute", "E:        ");
    testsupport::writeFile(root / "dosdevices" / "e:" / "RIVUV" / "anno1.dat", "2024      ");
    const fs::path folder = root / "fatture";
    const fs::path invoice = folder / "IT01234567890_00112.xml", copy = folder / "IT01234567890_00112.tmp";
    testsupport::writeFile(
        invoice, testsupport::readFile(fs::path(QORN_SOURCE_DIR) / "samples" / "invoices" / invoice.filename()));
    const std::string earlier = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Numero>111</Numero>\r\n";
    testsupport::writeFile(copy, earlier);
    ASSERT_GT(fs::file_size(invoice), 2048u);
    // Qt's file dialog keeps its settings under XDG_CONFIG_HOME: a folder of the test's own.
    const std::vector<std::string> environment = {"QORN_DOSDEVICES=" + (root / "dosdevices").string(),
                                                  "QORN_VIEWER=none", "XDG_CONFIG_HOME=" + (root / "config").string()};
    testsupport::ProgramRun run({"/usr/bin/prlimit", "--fsize=1024", "--", QORN_PELLIRON},
                                withSuppressions(environment), root / "errors.txt");
    const std::optional<std::string> window = waitForWindow(run, "Razuzez Fatture Elettroniche");
    ASSERT_TRUE(window) << (run.running() ? "no window" : describe(run.wait())) << "\n" << run.errors();

    // The first button has the focus: Tab leads to the company's number (after the second
    // button, the year and the drive), and back to the invoice button.
    keys(*window, {"Tab", "Tab", "Tab", "Tab"});
    type(*window, "7");
    keys(*window, {"shift+Tab", "shift+Tab", "shift+Tab", "space"});
    const std::optional<std::string> dialog = waitForWindow(run, "Seleziona il file da aprire");
    ASSERT_TRUE(dialog) << "no file dialog\n" << run.errors();
    type(*dialog, invoice.string());
    keys(*dialog, {"Return"});

    // The three error boxes, one after the other ("errore numero: 61", its description, its source).
    std::string box;
    for (int shown = 1; shown <= 3; ++shown) {
        const std::optional<std::string> next = waitForWindow(run, "Pelliron", box);
        ASSERT_TRUE(next) << "no error box " << shown << "\n" << run.errors();
        box = *next;
        if (shown == 1) {
            fs::create_directories(QORN_SCREENSHOT_DIR);
            testsupport::run(
                {"import", "-window", "root", std::string(QORN_SCREENSHOT_DIR) + "/pelliron-copy-not-written.png"});
        }
        keys(box, {"Return"});
    }
    EXPECT_TRUE(run.running()) << run.errors();
    EXPECT_EQ(testsupport::readFile(copy), earlier);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{copy.filename().string(), invoice.filename().string()}));
    run.signal(SIGTERM);
    run.wait();
}

// Razuzez as built remembers the two paths in CONFIG.INI after an import. On a share whose
// close reports an I/O error (the test's preloaded library makes every close of CONFIG.INI
// fail), the file it read at the start loses nothing and is no error, while the file it wrote
// may not be whole: a box says so after the import, before the box of the import's counts.
TEST(RazuzezWithACloseThatFails, ACONFIGINIItCouldNotWriteIsSaidInABox) {
    testsupport::TempDir root;
    const fs::path customers = fs::path(QORN_SOURCE_DIR) / "samples" / "customers";
    const fs::path source = root / "clienti.txt", database = root / "corvetta.db", config = root / "CONFIG.INI";
    fs::copy_file(customers / "clienti.txt", source);
    ASSERT_EQ(testsupport::run({"sqlite3", database.string(), ".read " + (customers / "cli_anagrafica.sql").string()}),
              0);
    const std::string paths = source.string() + "\r\n" + database.string() + "\r\n";
    testsupport::writeFile(config, paths);
    const char* asan = std::getenv("ASAN_OPTIONS");
    testsupport::ProgramRun run(
        {QORN_RAZUZEZ},
        {"QORN_PROGRAM_DIR=" + root.path().string(), "LD_PRELOAD=" QORN_FILESHIM, "QORN_SHIM_FAIL_CLOSE=CONFIG.INI",
         "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
             ":verify_asan_link_order=0:suppressions=" QORN_ASAN_SUPPRESSIONS},
        root / "errors.txt");
    const std::optional<std::string> window = waitForWindow(run, "Razuzezzione anagrafica clienti su Corvetta");
    ASSERT_TRUE(window) << (run.running() ? "no window" : describe(run.wait())) << "\n" << run.errors();

    // The paths come from CONFIG.INI: the first box is the question of the import, whose
    // button Tab leads to from the first path's box. Tab leads from its default No to Si.
    keys(*window, {"Tab", "Tab", "Tab", "Tab", "space"});
    const std::optional<std::string> question = waitForWindow(run, "Razuzez Clienti");
    ASSERT_TRUE(question) << "no question\n" << run.errors();
    keys(*question, {"Tab", "space"});
    const std::optional<std::string> notWritten = waitForWindow(run, "Razuzez Clienti", *question);
    ASSERT_TRUE(notWritten) << "no box after the import\n" << run.errors();
    fs::create_directories(QORN_SCREENSHOT_DIR);
    testsupport::run(
        {"import", "-window", "root", std::string(QORN_SCREENSHOT_DIR) + "/razuzez-config-not-written.png"});
    keys(*notWritten, {"Return"});
    const std::optional<std::string> counts = waitForWindow(run, "Razuzez Clienti", *notWritten);
    ASSERT_TRUE(counts) << "one box after the import, where the box of CONFIG.INI comes before that of the counts\n"
                        << run.errors();
    keys(*counts, {"Return"});

    EXPECT_TRUE(run.running()) << run.errors();
    std::string rows;
    ASSERT_EQ(testsupport::run({"sqlite3", database.string(), "SELECT COUNT(*) FROM CLI_ANAGRAFICA"}, &rows), 0);
    EXPECT_EQ(rows, "7\n");
    EXPECT_EQ(testsupport::readFile(config), paths);  // written whole, though its close failed
    run.signal(SIGTERM);
    run.wait();
}
