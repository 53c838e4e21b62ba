// The two window programs run as built, on the test's virtual display: neither is ended by
// SIGXFSZ, so that a file-size limit is a write error that the program reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/apps/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The X window id of the first window on the display whose title is `title`, as xwininfo lists them.
std::optional<std::string> windowTitled(const std::string& title) {
    std::string tree;
    if (testsupport::run({"xwininfo", "-root", "-tree"}, &tree) != 0) return std::nullopt;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        const size_t name = line.find(" \"" + title + "\":");
        if (name == std::string::npos) continue;
        const size_t id = line.find("0x");
        if (id < name) return line.substr(id, line.find(' ', id) - id);
    }
    return std::nullopt;
}

// Waits, as long as `run` runs, for a window titled `title`; its id, or nothing when the
// program ended or no such window came within a minute (a program built with the sanitizers
// starts slowly on a loaded machine).
std::optional<std::string> waitForWindow(apptest::ProgramRun& run, const std::string& title) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (run.running() && std::chrono::steady_clock::now() < giveUp) {
        if (auto id = windowTitled(title)) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

// The environment of a window program started here: the sanitizer that a test build puts into
// it passes over the faults of the X display's system libraries, as in the window tests.
std::vector<std::string> withSuppressions(std::vector<std::string> environment) {
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") +
                          ":suppressions=" QORN_ASAN_SUPPRESSIONS);
    return environment;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// The signals that process `pid` ignores, from the SigIgn mask of /proc/<pid>/status.
unsigned long long ignoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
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
    apptest::ProgramRun run({"/usr/bin/prlimit", "--fsize=4", "--", QORN_PELLIRON}, withSuppressions(environment),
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
    apptest::ProgramRun run({QORN_RAZUZEZ}, withSuppressions({"QORN_PROGRAM_DIR=" + root.path().string()}),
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
        apptest::ProgramRun run({"/bin/sh", "-c", "exec \"$0\" <&- >&- 2>&-", p.executable},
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
