#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/RuntimeError.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qorn-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

FakePlatform::FakePlatform(std::string title) : drives(root.path() / "dosdevices"), appTitle(std::move(title)) {
    fs::create_directories(root.path() / "dosdevices");
}

fs::path FakePlatform::drive(char letter) {
    std::string name = {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
    fs::path p = root.path() / "dosdevices" / name;
    fs::create_directories(p);
    return p;
}

platform::Services FakePlatform::services() {
    return platform::Services{&messages, &clock, &random, &viewer, &drives, appTitle};
}

OrdinaryUser::OrdinaryUser() {
    if (::geteuid() != 0) return;
    // Only this thread's file-system identity changes, and with it the capabilities that let
    // root pass over permissions; both come back with it.
    constexpr uid_t kNobody = 65534;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    m_switched = true;
    m_holds = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
}

OrdinaryUser::~OrdinaryUser() {
    if (!m_switched) return;
    ::setfsuid(0);
    ::setfsgid(0);
}

bool asOrdinaryUser(const std::function<void()>& f) {
    const OrdinaryUser user;
    if (!user.holds()) return false;
    f();
    return true;
}

void withFileSizeLimit(uint64_t bytes, const std::function<void()>& f) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = bytes;
    const bool set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    EXPECT_TRUE(set);
    if (set) f();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
}

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

int countOf(std::string_view text, std::string_view part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool waitForFile(const fs::path& path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

int run(const std::vector<std::string>& argv, std::string* out, std::string* err) {
    // Output goes to temporary files so that a chatty tool can never fill a pipe and block.
    TempDir tmp;
    fs::path outPath = tmp / "out", errPath = tmp / "err";
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> args;
        std::vector<std::string> copy = argv;
        for (auto& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = readFile(outPath);
    if (err) *err = readFile(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int qpdfCheck(const fs::path& pdf, std::string* report) {
    std::string out, err;
    int rc = run({"qpdf", "--check", pdf.string()}, &out, &err);
    if (report) *report = out + err;
    return rc;
}

}  // namespace testsupport
