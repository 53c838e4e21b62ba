/*
 * Gives the tests scratch folders, a fake drive layout with recorded services, and ways to run
 * code under changed conditions: with an ordinary user's file-system identity, under a file-size
 * limit, in a forked child, on a private tmpfs or with system calls refused. All child-process
 * helpers go through runInChild. It forks and lets the child write the string its body returned
 * into a pipe and exit. It then reads until end of file and turns any abnormal end into text
 * starting with "failed: ". Other helpers read and write files, read /proc status fields, run
 * commands with their output captured in temporary files, and rerun the current gtest test in a
 * new process.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/RuntimeError.h"
#include "tests/support/FollowedChild.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qorn-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the template is a mutable
    // string; on failure the constructor throws, so no object exists to clean up.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    fs::remove_all(m_path, ec);
}

// Members are initialised in declaration order and root is declared before drives, so root.path()
// is valid here even though the folder itself is only created in the body.
FakePlatform::FakePlatform(std::string title) : drives(root.path() / "dosdevices"), appTitle(std::move(title)) {
    fs::create_directories(root.path() / "dosdevices");
}

fs::path FakePlatform::drive(char letter) {
    // The folder name is the lowercase letter plus a colon, so 'C' and 'c' both give "c:".
    std::string name = {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
    fs::path p = root.path() / "dosdevices" / name;
    fs::create_directories(p);
    return p;
}

platform::Services FakePlatform::services() {
    // The services receive the addresses of this object's members, so they must not be used after
    // this FakePlatform is destroyed.
    return platform::Services{&messages, &clock, &random, &viewer, &drives, appTitle};
}

OrdinaryUser::OrdinaryUser() {
    // A non-root process has nothing to switch: m_switched stays false and holds() keeps its
    // default of true.
    if (::geteuid() != 0) return;
    // Only this thread's file-system identity changes, and with it the capabilities that let
    // root pass over permissions; both come back with it.
    constexpr uid_t kNobody = 65534;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    // Set even when the switch did not take, so the destructor puts root's ids back in every case.
    m_switched = true;
    // setfsuid returns the previous file-system uid and changes nothing for -1, so this reads back
    // whether the switch to nobody took effect.
    m_holds = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
}

OrdinaryUser::~OrdinaryUser() {
    if (!m_switched) return;
    ::setfsuid(0);
    ::setfsgid(0);
}

bool asOrdinaryUser(const std::function<void()>& f) {
    const OrdinaryUser user;
    // Without the switch, f would run with root's power to pass over permissions, so it is skipped
    // instead.
    if (!user.holds()) return false;
    f();
    return true;
}

fs::path reachableByOthers(const fs::path& file) {
    // An ordinary user already reaches the file where it is.
    if (::geteuid() != 0) return file;
    static std::mutex mutex;
    // One entry per file asked for, so repeated calls for the same path return the same name and
    // make no second link.
    static std::map<fs::path, fs::path> reached;
    static TempDir folder;  // removed with the copies as the process ends
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto known = reached.find(file); known != reached.end()) return known->second;
    // Each in a folder of its own, under its own name.
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    // Subfolders are numbered by the map's size before the insert: the first file goes in 0, the
    // next in 1, so two files with the same filename never collide.
    const fs::path own = folder / std::to_string(reached.size());
    fs::create_directory(own);
    // Both folders get rwx for the owner and r-x for group and others, because an ordinary user
    // must be able to enter every folder on the path.
    for (const fs::path& f : {folder.path(), own}) fs::permissions(f, open);
    const fs::path copy = own / file.filename();
    std::error_code ec;
    // A hard link fails across file systems; that error leads to a full copy, which throws if it
    // fails too, before anything is recorded in the map.
    fs::create_hard_link(file, copy, ec);
    if (ec) fs::copy_file(file, copy);
    return reached[file] = copy;
}

void withFileSizeLimit(uint64_t bytes, const std::function<void()>& f) {
    rlimit before{};
    // ASSERT_EQ returns from this function on failure, before anything has been changed.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process; the old disposition is kept to be put back.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit changes and the hard limit stays, so the old soft limit can be restored
    // without privilege.
    limited.rlim_cur = bytes;
    // When the limit cannot be set, the test fails and f does not run, but limit and signal are
    // still restored below.
    const bool set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    EXPECT_TRUE(set);
    if (set) f();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
}

int errorOf(const std::function<void()>& f) {
    // Only platform::RuntimeError is caught; any other exception passes on to the caller.
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

int countOf(std::string_view text, std::string_view part) {
    int n = 0;
    // Searching again from one past each match counts overlaps: "aa" occurs twice in "aaa". An
    // empty part matches at every position, giving text.size() + 1.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // Only the low eight bits of each output are kept; mt19937's sequence is fixed by the
    // standard, so a seed gives the same bytes everywhere.
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool waitForFile(const fs::path& path) {
    // The steady clock keeps changes to wall-clock time from shortening or stretching the
    // one-minute wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string startedStateLines(const std::string& record) {
    // $$ names the shell itself; the status loop uses only builtins and a redirect, so the masks
    // are taken before the command substitution for readlink starts a command. `record` is pasted
    // in unquoted, so the caller supplies any quoting.
    return "while IFS= read -r line; do case \"$line\" in SigBlk:*) blk=$line;; SigIgn:*) ign=$line;; esac; "
           "done < /proc/$$/status\n"
           "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
           "printf '%s\\n%s\\n%s\\n' \"$fds\" \"$blk\" \"$ign\" > " +
           record + "\n";
}

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    // Streaming rdbuf copies every byte, NUL bytes included; a missing file gives an empty string.
    s << f.rdbuf();
    return s.str();
}

std::string processStatus(const std::string& field, pid_t pid) {
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    const std::string start = field + ":";
    for (std::string line; std::getline(status, line);) {
        // Matching on the field name plus its colon keeps "Sig" from matching "SigIgn:".
        if (!line.starts_with(start)) continue;
        // Blanks after the colon are dropped: "VmSize:\t  1234 kB" gives "1234 kB".
        const size_t value = line.find_first_not_of(" \t", start.size());
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return {};
}

namespace {

bool writeWhole(const char* path, const std::string& text) {
    // O_CLOEXEC keeps the descriptor from being inherited across an exec.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The /proc map files take their text in a single write, so a short write counts as failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// A mount namespace of this process's own. Root has one at once; an ordinary user gets one
// inside a user namespace of its own, in which it keeps its own user and group numbers, so
// that the files it makes there are its own as everywhere else.
bool ownMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    // Only a permission refusal means a user namespace may help; any other error ends the attempt.
    if (errno != EPERM) return false;
    // The ids are read before unshare, because inside the new user namespace they read as the
    // overflow id until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // setgroups must be denied before an unprivileged process may write gid_map; each map sends
    // the one id to itself, so files keep their owners.
    return writeWhole("/proc/self/setgroups", "deny") &&
           writeWhole("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           writeWhole("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

}  // namespace

bool refuseNewThreads() {
    // Calls of another architecture pass untouched; clone and clone3 answer EAGAIN.
    return refuseCalls({{SYS_clone, EAGAIN}, {SYS_clone3, EAGAIN}}) == 0;
}

int rerunThisTest(const std::string& variable) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The filter names exactly the running suite and test, so the new process runs only this test.
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::setenv(variable.c_str(), "1", 1);
        ::execl("/proc/self/exe", "rerun", filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // The wait is retried when a signal interrupts it; the raw wait status is returned, and -1
    // only when fork failed.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void endRerun() {
    // _exit skips atexit handlers and static destructors; the exit code reflects only the failures
    // recorded so far in this process.
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

namespace {

// Runs `body` in a child process and hands back the text it returned (see inChildProcess);
// with `meanwhile`, the child is followed from its start and `meanwhile` gets it held there
// (see inFollowedChild).
std::string runInChild(const std::function<std::string()>& body, const std::function<void(FollowedChild&)>* meanwhile) {
    int pipe[2];
    // O_CLOEXEC keeps both pipe ends out of any program the child might exec.
    if (::pipe2(pipe, O_CLOEXEC) != 0) return "failed: no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "failed: no child process";
    if (child == 0) {
        ::close(pipe[0]);
        // followMe comes before body, so everything body does happens while followed.
        if (meanwhile) followMe();
        std::string result;
        try {
            // An exception becomes the result text and the child still exits 0; its text begins
            // with "failed: " all the same.
            result = body();
        } catch (const std::exception& e) {
            result = std::string("failed: ") + e.what();
        }
        // The loop writes until every byte is out, since a pipe may take fewer than asked; a
        // failed write exits 1, which the parent reports as a failure.
        for (size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(pipe[1], result.data() + done, result.size() - done);
            if (n <= 0) ::_exit(1);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::optional<int> ended;  // the wait status of a child that ended while it was followed
    if (meanwhile) {
        FollowedChild followed(child);
        (*meanwhile)(followed);
        ended = followed.endStatus();
    }
    std::string result;
    char buffer[4096];
    // The parent closed its own write end first, so end of file comes once the child has exited;
    // without that close, this read would never end.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe[0]);
    int status = ended.value_or(0);
    // The child is waited for only when followed did not already report how it ended.
    if (!ended) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A signal or a non-zero exit still passes on whatever the child wrote; exit(1) shows as
    // status 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "failed: the child process ended with status " + std::to_string(status) + " after: " + result;
    return result;
}

}  // namespace

std::string inChildProcess(const std::function<std::string()>& body) {
    return runInChild(body, nullptr);
}

std::string inFollowedChild(const std::function<std::string()>& body,
                            const std::function<void(FollowedChild&)>& meanwhile) {
    return runInChild(body, &meanwhile);
}

std::string onSmallDisk(const fs::path& folder, const std::string& options, const std::function<std::string()>& body) {
    // Capturing by reference is fine because inChildProcess runs the lambda before it returns.
    return inChildProcess([&]() -> std::string {
        // The mounts are made private first, so that the disk is not passed on to the parent's.
        if (!ownMountNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return "failed: no small disk could be mounted on " + folder.string() + ": " + std::strerror(errno);
        return body();
    });
}

std::string withCallsRefused(const std::vector<Refusal>& refusals, const std::function<std::string()>& body) {
    return inChildProcess([&]() -> std::string {
        // refuseCalls gives an errno value, 0 on success, which strerror turns into text.
        if (const int err = refuseCalls(refusals); err != 0)
            return std::string("failed: the calls could not be refused: ") + std::strerror(err);
        return body();
    });
}

int run(const std::vector<std::string>& argv, std::string* out, std::string* err) {
    // Output goes to temporary files so that a chatty tool can never fill a pipe and block.
    TempDir tmp;
    fs::path outPath = tmp / "out", errPath = tmp / "err";
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The files are opened in the child and put on descriptors 1 and 2; the parent reads them
        // only after the wait, once the output is complete.
        int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> args;
        // execvp takes non-const char*, so the arguments are copied into strings whose buffers can
        // be handed out; the list ends with the null pointer execvp requires.
        std::vector<std::string> copy = argv;
        for (auto& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The files are read while tmp still exists; it is removed as the function returns.
    if (out) *out = readFile(outPath);
    if (err) *err = readFile(errPath);
    // A command killed by a signal gives 128; one that could not be started exits 127 from the
    // child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int qpdfCheck(const fs::path& pdf, std::string* report) {
    std::string out, err;
    // Both streams are joined into the report, standard output first.
    int rc = run({"qpdf", "--check", pdf.string()}, &out, &err);
    if (report) *report = out + err;
    return rc;
}

}  // namespace testsupport
