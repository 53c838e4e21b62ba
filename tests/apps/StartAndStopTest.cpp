// The report programs run as built, started and stopped as a launcher, a script, a user or
// the system starts and stops them: without standard descriptors, under a umask without the
// owner's write bit, stopped by a signal at a chosen moment, with the program folder moved
// away while they run, with a close that fails, under a limit on open files, and opening a
// viewer that outlives them. The moments come from the programs' own files: a preloaded
// library stops the program when it opens the file named (tests/support/shim).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/ReportPrograms.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Program = apptest::ReportProgram;
const Program& kMarsolt = apptest::kReportPrograms[0];
const Program& kOstrel = apptest::kReportPrograms[3];

constexpr uid_t kNobody = 65534;

// The command line that runs `script` in a shell, "$0" and "$1"... being `args`. When the
// tests run as root, it runs as an ordinary user unless `asItIs`, so that permissions hold.
std::vector<std::string> shellRun(const std::string& script, const std::vector<std::string>& args,
                                  bool asItIs = false) {
    std::vector<std::string> argv;
    if (::geteuid() == 0 && !asItIs)
        argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                "--clear-groups", "--"};
    argv.insert(argv.end(), {"/bin/sh", "-c", script});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// `program` started from a shell that first runs `setup` ("umask 0222", "trap '' HUP") and
// starts it with `redirections` ("2>&-"), as a user's shell or a launcher does. The ordinary
// user starts it from where that user reaches it.
std::vector<std::string> commandLine(const Program& program, const std::string& setup = "",
                                     const std::string& redirections = "", bool asItIs = false) {
    const fs::path executable =
        asItIs ? fs::path(program.executable) : testsupport::reachableByOthers(program.executable);
    return shellRun((setup.empty() ? "" : setup + " && ") + "exec \"$0\" " + redirections, {executable.string()},
                    asItIs);
}

// The sample installation's drives and a program folder of its own, whose COPIEPDF holds
// the PDF of an earlier run of each program that `earlier` names.
struct Installation {
    testsupport::TempDir dir;
    fs::path programDir = dir / "program";
    fs::path copiepdf = programDir / "COPIEPDF";
    // A copy of the sample's drives, which the test may change and the ordinary user reaches.
    fs::path dosdevices = dir / "dosdevices";

    Installation() {
        fs::copy(fs::path(QORN_SOURCE_DIR) / "samples" / "dosdevices", dosdevices, fs::copy_options::recursive);
        fs::create_directories(copiepdf);
        if (::geteuid() == 0) {
            ::chown(dir.path().c_str(), kNobody, kNobody);
            ::chown(programDir.c_str(), kNobody, kNobody);
            ::chown(copiepdf.c_str(), kNobody, kNobody);
        }
    }

    std::vector<std::string> environment(std::vector<std::string> more = {}) const {
        more.push_back("QORN_DOSDEVICES=" + dosdevices.string());
        more.push_back("QORN_PROGRAM_DIR=" + programDir.string());
        if (std::none_of(more.begin(), more.end(), [](const std::string& v) { return v.starts_with("QORN_VIEWER="); }))
            more.push_back("QORN_VIEWER=none");
        return more;
    }

    // The environment that preloads the test library with `settings` ("QORN_SHIM_...=...").
    std::vector<std::string> preloading(std::vector<std::string> settings) const {
        settings.push_back("LD_PRELOAD=" + testsupport::reachableByOthers(QORN_FILESHIM).string());
        const char* asan = std::getenv("ASAN_OPTIONS");
        settings.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0");
        return environment(std::move(settings));
    }

    fs::path pdf(const Program& p) const { return copiepdf / p.pdf; }

    // A whole run of `p`, whose PDF is then the earlier one; its bytes.
    std::string earlierRun(const Program& p) const {
        testsupport::ProgramRun run(commandLine(p), environment(), dir / "earlier.err");
        EXPECT_EQ(run.wait(), 0) << run.errors();
        return testsupport::readFile(pdf(p));
    }

    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using testsupport::describe;

bool exitedWith(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// What descriptor `fd` of process `pid` opens, "" when it is closed.
std::string descriptorTarget(pid_t pid, int fd) {
    std::error_code ec;
    const fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    return ec ? "" : target.string();
}

// The lowest descriptor number that process `pid` has free: the number its next open takes.
int lowestFreeDescriptor(pid_t pid) {
    std::set<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        open.insert(std::stoi(entry.path().filename().string()));
    int fd = 0;
    while (open.count(fd)) ++fd;
    return fd;
}

}  // namespace

TEST(ReportProgramsStarted, WithoutStandardDescriptorsTheyHaveThemOnDevNullAndWriteAWholePdf) {
    for (const Program& p : apptest::kReportPrograms) {
        struct Closed {
            std::string redirections;
            std::vector<int> descriptors;
        };
        for (const Closed& closed : {Closed{"2>&-", {2}}, Closed{"<&- >&- 2>&-", {0, 1, 2}}}) {
            SCOPED_TRACE(std::string(p.name) + " " + closed.redirections);
            Installation install;
            const std::string earlier = install.earlierRun(p);
            // Stopped once its PDF file exists, the program shows what its descriptors 0 to 2 are.
            testsupport::ProgramRun run(commandLine(p, "", closed.redirections),
                                        install.preloading({"QORN_SHIM_STOP_AFTER=.pdf."}), install.dir / "run.err");
            ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
            for (int fd : closed.descriptors)
                EXPECT_EQ(descriptorTarget(run.pid(), fd), "/dev/null") << "descriptor " << fd;
            run.signal(SIGCONT);
            const int status = run.wait();
            EXPECT_TRUE(exitedWith(status, 0)) << describe(status);
            std::string report;
            EXPECT_EQ(testsupport::qpdfCheck(install.pdf(p), &report), 0) << report;
            EXPECT_NE(testsupport::readFile(install.pdf(p)), earlier);  // this run's PDF
            EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{p.pdf});
        }
    }
}

TEST(ReportProgramsStarted, UnderAUmaskWithoutTheOwnersWriteBitWriteThePdfWithTheModeItGives) {
    for (const Program& p : apptest::kReportPrograms) {
        for (const mode_t mask : {0222, 0277}) {
            char setup[32];
            std::snprintf(setup, sizeof setup, "umask %04o", static_cast<unsigned>(mask));
            SCOPED_TRACE(std::string(p.name) + " " + setup);
            Installation install;
            testsupport::ProgramRun run(commandLine(p, setup), install.environment(), install.dir / "run.err");
            const int status = run.wait();
            EXPECT_TRUE(exitedWith(status, 0)) << describe(status) << "\n" << run.errors();
            EXPECT_EQ(run.errors(), "");
            std::string report;
            EXPECT_EQ(testsupport::qpdfCheck(install.pdf(p), &report), 0) << report;
            struct stat st {};
            ASSERT_EQ(::stat(install.pdf(p).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
            EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{p.pdf});
        }
    }
}

TEST(ReportProgramsStopped, ByEverySignalThatEndsThemRemoveTheirFileAndEndWithTheSignal) {
    struct Row {
        const Program* program;
        int signal;
        std::string stop;  // the shim's setting that stops the run
    };
    const std::string created = "QORN_SHIM_STOP_AFTER=.pdf.";  // the file has just been created
    std::vector<Row> rows;
    // Ctrl-C, kill, a closed terminal, Ctrl-\, timeout -s ALRM, a CPU-time limit, and the
    // signals that programs and scripts send one another.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,
                    SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX})
        rows.push_back({&kMarsolt, sig, created});
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})  // its header written, pages to come
        rows.push_back({&kMarsolt, sig, "QORN_SHIM_STOP_BEFORE=vuoto.pdf"});
    for (const Program& p : apptest::kReportPrograms)
        rows.push_back({&p, SIGTERM, std::string("QORN_SHIM_STOP_BEFORE=") + p.firstPage});
    for (const Row& row : rows) {
        const Program& p = *row.program;
        SCOPED_TRACE(std::string(p.name) + " " + strsignal(row.signal) + " " + row.stop);
        Installation install;
        const std::string earlier = install.earlierRun(p);
        // No core file of a signal that dumps one (SIGQUIT, SIGXCPU) is left in the test's folder.
        testsupport::ProgramRun run(commandLine(p, "ulimit -c 0"), install.preloading({row.stop}),
                                    install.dir / "run.err");
        ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
        ASSERT_EQ(install.namesIn(install.copiepdf).size(), 2u);  // the earlier PDF and this run's file
        run.signal(row.signal);
        run.signal(SIGCONT);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << describe(status);
        EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{p.pdf});
        EXPECT_EQ(testsupport::readFile(install.pdf(p)), earlier);
    }
}

TEST(ReportProgramsStopped, ASignalThatTheRunWasStartedToIgnoreDoesNotStopIt) {
    struct Row {
        std::string ignored;  // as the shell's trap names it
        int signal;
    };
    const Row rows[] = {{"HUP", SIGHUP}, {"QUIT", SIGQUIT}, {"USR1", SIGUSR1}, {"ALRM", SIGALRM}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ignored);
        Installation install;
        testsupport::ProgramRun run(commandLine(kMarsolt, "trap '' " + row.ignored),
                                    install.preloading({"QORN_SHIM_STOP_AFTER=.pdf."}), install.dir / "run.err");
        ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
        run.signal(row.signal);
        run.signal(SIGCONT);
        const int status = run.wait();
        EXPECT_TRUE(exitedWith(status, 0)) << describe(status) << "\n" << run.errors();
        EXPECT_EQ(testsupport::qpdfCheck(install.pdf(kMarsolt)), 0);
        EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{kMarsolt.pdf});
    }
}

// `ostrel 2>&1 | head -n1` on a run with two messages, one for each template that cannot be
// read (one line for the missing first, two for the second): the reader has gone when the
// second is written. The message is lost; the run ends as it would and puts
// its PDF in place.
TEST(ReportProgramsStopped, AMessageThatNobodyReadsAnyMoreIsLostAndTheRunGoesOn) {
    Installation install;
    const fs::path coge = install.dosdevices / "d:" / "qorn" / "coge";
    fs::remove(coge / "liq1.pdf");
    testsupport::writeFile(coge / "liq2.pdf", "not a PDF");
    // What the run says when every message is read: more than one line.
    std::string said;
    {
        testsupport::ProgramRun whole(commandLine(kOstrel), install.environment(), install.dir / "whole.err");
        const int status = whole.wait();
        ASSERT_TRUE(exitedWith(status, 0)) << describe(status);
        said = whole.errors();
    }
    const std::string firstLine = said.substr(0, said.find('\n') + 1);
    ASSERT_LT(firstLine.size(), said.size()) << said;
    // The pipe of `|`, with a name so that the program is this test's own child.
    const fs::path pipe = install.dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(pipe.c_str(), 0666), 0);
    const fs::path read = install.dir / "read.txt";
    testsupport::ProgramRun reader(shellRun("exec head -n1 < \"$0\" > \"$1\"", {pipe.string(), read.string()}),
                                   install.environment(), install.dir / "reader.err");
    // The run stops before it opens the second template, its first message written; the
    // reader then takes its line and goes.
    testsupport::ProgramRun run(shellRun("exec \"$0\" > \"$1\" 2>&1",
                                         {testsupport::reachableByOthers(kOstrel.executable).string(), pipe.string()}),
                                install.preloading({"QORN_SHIM_STOP_BEFORE=liq2.pdf"}), install.dir / "run.err");
    ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
    const int readerStatus = reader.wait();
    ASSERT_TRUE(exitedWith(readerStatus, 0)) << describe(readerStatus) << reader.errors();
    EXPECT_EQ(testsupport::readFile(read), firstLine);
    run.signal(SIGCONT);
    const int status = run.wait();
    EXPECT_TRUE(exitedWith(status, 0)) << describe(status);
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(install.pdf(kOstrel), &report), 0) << report;
    EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{kOstrel.pdf});
}

TEST(ReportProgramsStopped, AProgramFolderMovedOrReplacedDuringTheRunKeepsNoFileOfItAndIsSaid) {
    struct Row {
        std::string name;
        std::function<void(const Installation&)> replace;  // what takes COPIEPDF's place once it is moved
    };
    const Row rows[] = {
        {"moved away", [](const Installation&) {}},
        {"replaced by another folder", [](const Installation& i) { fs::create_directory(i.copiepdf); }},
        {"replaced by a link",
         [](const Installation& i) { fs::create_directory_symlink(i.dir / "elsewhere", i.copiepdf); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Installation install;
        const std::string earlier = install.earlierRun(kMarsolt);
        fs::create_directory(install.dir / "elsewhere");
        testsupport::ProgramRun run(commandLine(kMarsolt), install.preloading({"QORN_SHIM_STOP_AFTER=.pdf."}),
                                    install.dir / "run.err");
        ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
        const fs::path moved = install.dir / "moved";
        fs::rename(install.copiepdf, moved);
        row.replace(install);
        run.signal(SIGCONT);
        const int status = run.wait();
        EXPECT_TRUE(exitedWith(status, 1)) << describe(status);
        const std::string errors = run.errors();
        EXPECT_NE(errors.find("marsolt: il PDF non si può mettere in \"" + install.pdf(kMarsolt).string() +
                              "\": la cartella \"" + install.copiepdf.string() +
                              "\" è stata spostata o sostituita durante l'esecuzione. Rifare la stampa\n"),
                  std::string::npos)
            << errors;
        EXPECT_EQ(errors.find("non esiste"), std::string::npos) << errors;
        EXPECT_EQ(install.namesIn(moved), std::vector<std::string>{kMarsolt.pdf});
        EXPECT_EQ(testsupport::readFile(moved / kMarsolt.pdf), earlier);
        EXPECT_TRUE(install.namesIn(install.dir / "elsewhere").empty());
        if (fs::exists(install.copiepdf)) {
            EXPECT_TRUE(install.namesIn(install.copiepdf).empty());
        }
    }
}

TEST(ReportProgramsRead, AFileWhoseCloseFailsAfterItWasReadEndsNothing) {
    struct Row {
        const Program* program;
        std::string file;  // whose every close fails with an I/O error
    };
    const Row rows[] = {
        {&kMarsolt, "vuoto.pdf"}, {&kOstrel, "liq1.pdf"},  {&kOstrel, "liq2.pdf"},
        {&kMarsolt, "regd.tmp"},  {&kMarsolt, "regi.tmp"}, {&kMarsolt, "disco.ute"},
    };
    for (const Row& row : rows) {
        const Program& p = *row.program;
        SCOPED_TRACE(std::string(p.name) + " " + row.file);
        Installation install;
        testsupport::ProgramRun run(commandLine(p), install.preloading({"QORN_SHIM_FAIL_CLOSE=" + row.file}),
                                    install.dir / "run.err");
        const int status = run.wait();
        EXPECT_TRUE(exitedWith(status, 0)) << describe(status) << "\n" << run.errors();
        EXPECT_EQ(run.errors(), "");
        EXPECT_EQ(testsupport::qpdfCheck(install.pdf(p)), 0);
        EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{p.pdf});
    }
}

TEST(ReportProgramsRead, ATemplateThatIsNoFileIsSaidForWhatItIsAndNeverOpened) {
    struct Row {
        const Program* program;
        std::string kind;
        std::function<void(const fs::path&)> put;  // puts it in the template's place
        std::string cause;
    };
    const auto link = [](const char* device) {
        return [device](const fs::path& at) { fs::create_symlink(device, at); };
    };
    const auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); };
    const Row rows[] = {
        {&kMarsolt, "a named pipe", fifo, "non si può leggere (è una pipe con nome, non un file)"},
        {&kOstrel, "a named pipe", fifo, "non si può leggere (è una pipe con nome, non un file)"},
        {&kMarsolt, "a link to /dev/null", link("/dev/null"),
         "non si può leggere (è il dispositivo \"/dev/null\", non un file)"},
        {&kMarsolt, "a link to /dev/zero", link("/dev/zero"),
         "non si può leggere (è il dispositivo \"/dev/zero\", non un file)"},
    };
    for (const Row& row : rows) {
        const Program& p = *row.program;
        SCOPED_TRACE(std::string(p.name) + ": " + row.kind);
        Installation install;
        const fs::path at = install.dosdevices / "d:" / "qorn" / "coge" / p.firstPage;
        fs::remove(at);
        row.put(at);
        // The program stops itself where it would open the template: a pipe without a writer
        // would hold that open for good. It must never get there.
        testsupport::ProgramRun run(commandLine(p),
                                    install.preloading({"QORN_SHIM_STOP_BEFORE=" + std::string(p.firstPage)}),
                                    install.dir / "run.err");
        if (run.waitUntilStopped()) {
            ADD_FAILURE() << "the program opens what stands in the template's place";
            run.signal(SIGKILL);
            continue;
        }
        const int status = run.wait();
        // The pages are printed without background, and the run is a good one.
        EXPECT_TRUE(exitedWith(status, 0)) << describe(status) << "\n" << run.errors();
        EXPECT_EQ(run.errors(), std::string(p.name) + ": il modello D:\\\\qorn\\coge\\" + p.firstPage + " (file \"" +
                                    at.string() + "\") " + row.cause + ": le pagine sono stampate senza sfondo\n");
        EXPECT_EQ(testsupport::qpdfCheck(install.pdf(p)), 0);
    }
}

TEST(ReportProgramsUnderAnOpenFileLimit, TheMessageNamesTheFirstFailuresOwnCause) {
    struct Row {
        std::string name;
        std::string file;  // the open that meets the limit: the limit is set as the program is about to open it
        std::string said;
        int exitStatus;
    };
    const Row rows[] = {
        {"the template", "vuoto.pdf", "non si può leggere (troppi file aperti): le pagine sono stampate senza sfondo",
         0},
        {"the PDF's own file", ".pdf.", "non si può creare un file (troppi file aperti)", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Installation install;
        // The test sets the limit of the program's process: it runs as the test's user.
        testsupport::ProgramRun run(
            commandLine(kMarsolt, "", "", true),
            install.preloading({"QORN_SHIM_STOP_BEFORE=" + row.file, "QORN_SHIM_STOP_AFTER=" + row.file}),
            install.dir / "run.err");
        ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
        // The limit is the number the next open would take: exactly that open fails. Once it
        // has failed the limit is lifted again, as the sanitizers' runtime needs descriptors.
        struct rlimit before {};
        ASSERT_EQ(::prlimit(run.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
        const rlim_t limit = static_cast<rlim_t>(lowestFreeDescriptor(run.pid()));
        const struct rlimit files { limit, before.rlim_max };
        ASSERT_EQ(::prlimit(run.pid(), RLIMIT_NOFILE, &files, nullptr), 0);
        run.signal(SIGCONT);
        ASSERT_TRUE(run.waitUntilStopped()) << describe(run.wait());
        ASSERT_EQ(::prlimit(run.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
        run.signal(SIGCONT);
        const int status = run.wait();
        const std::string errors = run.errors();
        EXPECT_TRUE(exitedWith(status, row.exitStatus)) << describe(status) << "\n" << errors;
        EXPECT_NE(errors.find(row.said), std::string::npos) << errors;
        EXPECT_EQ(errors.find("errore 52"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("non è un PDF leggibile"), std::string::npos) << errors;
    }
}

TEST(ReportProgramsOpeningTheViewer, DoNotMakeTheirCallerWaitAndGiveItNothingOfTheirs) {
    Installation install;
    const fs::path record = install.dir / "viewer.txt";
    const fs::path viewer = install.dir / "viewer.sh";
    // The viewer records its descriptors 0 to 2, its signal masks and its descriptor 5, then stays open as a
    // user keeps a document open, until the test ends it.
    testsupport::writeFile(viewer, "#!/bin/sh\n" + testsupport::startedStateLines("\"$QORN_TEST_RECORD.part\"") +
                                       "if [ -e /proc/$$/fd/5 ]; then echo 5 open; else echo 5 closed; fi >> "
                                       "\"$QORN_TEST_RECORD.part\"\n"
                                       "echo $$ >> \"$QORN_TEST_RECORD.part\"\n"
                                       "mv \"$QORN_TEST_RECORD.part\" \"$QORN_TEST_RECORD\"\n"
                                       "exec sleep 600\n");
    ::chmod(viewer.c_str(), 0755);
    // msg=$(marsolt 2>&1 5>&1), from a shell that was itself started with SIGHUP ignored: the
    // output the caller reads is open in the program as 1, 2 and 5.
    const fs::path said = install.dir / "said.txt";
    testsupport::ProgramRun run(
        shellRun("trap '' HUP && msg=$(\"$0\" 2>&1 5>&1); code=$?; printf '%s' \"$msg\" > \"$1\"; exit $code",
                 {testsupport::reachableByOthers(kMarsolt.executable).string(), said.string()}),
        install.environment({"QORN_VIEWER=" + viewer.string(), "QORN_TEST_RECORD=" + record.string()}),
        install.dir / "run.err");
    // The viewer has started once its record stands; the caller's shell must end without it.
    ASSERT_TRUE(testsupport::waitForFile(record)) << run.errors();
    std::vector<std::string> lines;
    {
        std::istringstream in(testsupport::readFile(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 7u) << testsupport::readFile(record);
    const pid_t viewerPid = std::stoi(lines[6]);
    const std::optional<int> status = run.waitAtMost(std::chrono::minutes(2));
    ::kill(viewerPid, SIGTERM);
    ASSERT_TRUE(status) << "the caller waits for the viewer";
    EXPECT_TRUE(exitedWith(*status, 0)) << describe(*status) << "\n" << run.errors();
    EXPECT_EQ(testsupport::readFile(said), "");
    EXPECT_EQ(lines[0], "/dev/null");
    EXPECT_EQ(lines[1], "/dev/null");
    EXPECT_EQ(lines[2], "/dev/null");
    EXPECT_EQ(lines[3], "SigBlk:\t0000000000000000");
    EXPECT_EQ(lines[4], "SigIgn:\t0000000000000000");  // neither SIGXFSZ nor SIGHUP
    EXPECT_EQ(lines[5], "5 closed");
}

// When no process can be made for the viewer, as under the user's limit of processes (set for
// real: the program's own process takes the one that a limit of 1 allows, its child for the
// viewer the second of 2), the message gives the cause.
TEST(ReportProgramsOpeningTheViewer, SayWhyWhenNoProcessCanBeMadeForIt) {
    // A user of the test's own, whom no other process counts against the limit; root has none.
    constexpr uid_t kLimitedUser = 64999;
    for (const int processes : {1, 2}) {
        SCOPED_TRACE(processes);
        Installation install;
        std::vector<std::string> argv;
        if (::geteuid() == 0) {
            for (const fs::path& p : {install.dir.path(), install.programDir, install.copiepdf})
                ::chown(p.c_str(), kLimitedUser, kLimitedUser);
            argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kLimitedUser),
                    "--regid=" + std::to_string(kLimitedUser), "--clear-groups", "--"};
        }
        argv.insert(argv.end(), {"/usr/bin/prlimit", "--nproc=" + std::to_string(processes), "--",
                                 testsupport::reachableByOthers(kMarsolt.executable).string()});
        // The leak check at the end of a sanitized run needs a thread of its own, which the limit refuses too.
        const char* asan = std::getenv("ASAN_OPTIONS");
        testsupport::ProgramRun run(
            argv,
            install.environment(
                {"QORN_VIEWER=/bin/true", "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}),
            install.dir / "run.err");
        const int status = run.wait();
        EXPECT_TRUE(exitedWith(status, 1)) << describe(status) << "\n" << run.errors();
        EXPECT_EQ(run.errors(),
                  "marsolt: il visualizzatore \"/bin/true\" non si può avviare (è raggiunto il limite dei "
                  "processi che si possono avviare); il PDF è scritto in \"" +
                      install.pdf(kMarsolt).string() +
                      "\". Per aprirlo con un altro programma impostare QORN_VIEWER (QORN_VIEWER=none "
                      "non apre nulla)\n");
        EXPECT_EQ(testsupport::qpdfCheck(install.pdf(kMarsolt)), 0);
        EXPECT_EQ(install.namesIn(install.copiepdf), std::vector<std::string>{kMarsolt.pdf});
    }
}
