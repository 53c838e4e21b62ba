/*
 * Starts a program with posix_spawn, sending its standard error to a file and giving it a merged
 * environment. It then tracks the child through waitpid. The status field stays −1 until the child
 * has been reaped, so `running`, `wait`, `waitUntilStopped` and `waitAtMost` reap it at most once
 * and share the stored status. The destructor kills and reaps a child that is still running, so no
 * zombie is left behind. `runUnderFileSizeLimit` runs the same program behind prlimit and waits
 * for it to end.
 */
#include "tests/apps/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace apptest {

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       std::filesystem::path errors)
    : m_errors(std::move(errors)) {
    // This process's environment, each variable that `environment` names replaced.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // An entry without '=' is compared as a whole name.
        for (const std::string& own : environment) replaced = replaced || nameOf(own) == nameOf(entry);
        if (!replaced) env.push_back(entry);
    }
    // The given entries are appended after the kept ones, so each named variable appears once,
    // with its new value.
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> args, envp;
    // posix_spawn takes `char* const[]`; the strings stay alive in `argv` and `env` until the
    // spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child is opened and truncated on the errors file, so each run starts
    // that file empty.
    posix_spawn_file_actions_addopen(&actions, 2, m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without POSIX_SPAWN_SETSIGDEF the default set is ignored and the child would inherit this
    // process's disposition of SIGXFSZ.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawn does not search PATH, so `argv[0]` must be a path to the executable.
    const int err = posix_spawn(&m_pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ProgramRun::~ProgramRun() {
    // Kills and reaps the child, so a failed test leaves neither a running program nor a zombie.
    if (running()) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

bool ProgramRun::running() {
    if (m_status != -1) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and the status is stored only once the
    // child has been reaped.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        return false;
    }
    return true;
}

int ProgramRun::wait() {
    if (m_status == -1) {
        int status = 0;
        // Retries only on EINTR, so a signal arriving during the wait does not end it early.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_status = status;
    }
    return m_status;
}

bool ProgramRun::waitUntilStopped() {
    if (m_status != -1) return false;
    int status = 0;
    while (::waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    // A stopped child is not reaped, so `m_status` stays −1 and a later `wait` or `running` still
    // sees the child.
    if (WIFSTOPPED(status)) return true;
    m_status = status;
    return false;
}

std::optional<int> ProgramRun::waitAtMost(std::chrono::seconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (running()) {
        if (std::chrono::steady_clock::now() >= giveUp) return std::nullopt;
        // Polls every 20 ms until the child is reaped or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

void ProgramRun::signal(int signal) const {
    ::kill(m_pid, signal);
}

std::string ProgramRun::errors() const {
    std::ifstream in(m_errors, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int runUnderFileSizeLimit(long bytes, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::filesystem::path& errors, std::string* errorText) {
    // prlimit runs the program as its own child, so the returned status is prlimit's.
    std::vector<std::string> limited = {"/usr/bin/prlimit", "--fsize=" + std::to_string(bytes), "--"};
    limited.insert(limited.end(), argv.begin(), argv.end());
    ProgramRun run(limited, environment, errors);
    const int status = run.wait();
    // `errorText` may be null when the caller does not need the text.
    if (errorText) *errorText = run.errors();
    return status;
}

}  // namespace apptest
