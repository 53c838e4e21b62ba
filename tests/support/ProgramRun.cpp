/*
 * Starts a program in a forked child, with a merged environment and its standard error sent to a
 * file, and tracks its end through one cached wait status. m_status stays -1 until waitpid or
 * FollowedChild reports the end, and running, wait, waitAtMost and holdAt all fill or read it, so
 * the status is taken once. While the run is followed, its end comes from FollowedChild's
 * endStatus instead of waitpid. wait releases a held child before it blocks.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/TestSupport.h"

// The POSIX list of this process's variables, from which the child's environment is built.
extern char** environ;

namespace testsupport {

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       std::filesystem::path errors, Options options)
    : m_errors(std::move(errors)) {
    // Everything the child needs is made before fork: it only redirects and runs the program.
    // This process's environment, each variable that `environment` names replaced.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // Entries whose name before '=' matches one in `environment` are dropped, then `environment`
    // is appended: with environ {"LANG=C", "HOME=/h"} and {"LANG=it"}, the child gets {"HOME=/h",
    // "LANG=it"}.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : environment) replaced = replaced || nameOf(own) == nameOf(entry);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> arguments = argv;
    // The ordinary user starts the program from where that user reaches it.
    if (options.ordinaryUser) arguments[0] = reachableByOthers(arguments[0]).string();
    // The pointers point into `arguments` and `env`, which live in this frame and are not resized
    // after this, so they hold until execve.
    std::vector<char*> args, envp;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;

    // O_TRUNC empties what an earlier run wrote. O_CLOEXEC closes this descriptor at exec, while
    // the copy that dup2 makes at 2 has no close-on-exec and stays as the program's standard
    // error.
    const int err = ::open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) throw std::runtime_error("cannot create " + m_errors.string());
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(err);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    if (m_pid == 0) {
        ::dup2(err, 2);
        ::sigaction(SIGXFSZ, &defaultAction, nullptr);
        // setgroups and setgid need root, so they come before setuid gives it up. If any of them
        // fails, the child exits 126 before running anything.
        if (options.ordinaryUser && ::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        }
        // Called before execve, so following covers the program from its first instruction.
        if (options.followed) followMe();
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(err);
    if (options.followed) m_followed = std::make_unique<FollowedChild>(m_pid);
}

ProgramRun::~ProgramRun() {
    // The kill is followed by wait, so the child is always reaped.
    if (running()) ::kill(m_pid, SIGKILL);
    wait();
}

bool ProgramRun::running() {
    if (m_status != -1 || m_pid < 0) return false;
    // While followed, waitpid is not used here: the end is known only through FollowedChild.
    if (m_followed) return !endedWhileFollowed();  // held, or waiting to be run
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs. Only a return equal to the pid carries
    // a status.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        return false;
    }
    return true;
}

int ProgramRun::wait() {
    if (m_status != -1 || m_pid < 0) return m_status;
    if (endedWhileFollowed()) return m_status;
    // Lets a held child go on, so the blocking wait below can see it end.
    release();
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = status;
    return m_status;
}

int ProgramRun::exitCode() {
    // An exit with 3 gives 3. SIGKILL (9) gives 137.
    return exitCodeOf(wait());
}

bool ProgramRun::waitUntilStopped() {
    if (m_status != -1) return false;
    int status = 0;
    while (::waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    // A stop is not cached, so a later wait still waits for the end.
    if (WIFSTOPPED(status)) return true;
    m_status = status;
    return false;
}

std::optional<int> ProgramRun::waitAtMost(std::chrono::seconds patience) {
    // Polls every 20 ms against the steady clock. At the deadline it returns nothing and leaves
    // the child running.
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (running()) {
        if (std::chrono::steady_clock::now() >= giveUp) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

void ProgramRun::signal(int signal) const {
    ::kill(m_pid, signal);
}

std::string ProgramRun::errors() const {
    return readFile(m_errors);
}

bool ProgramRun::holdAt(const std::function<bool(const SystemCall&)>& call) {
    if (!m_followed) return false;
    if (m_followed->runUntil(call)) return true;
    // runUntil false means the child ended first, and this takes its status.
    endedWhileFollowed();
    return false;
}

bool ProgramRun::endedWhileFollowed() {
    if (!m_followed || !m_followed->endStatus()) return false;
    m_status = *m_followed->endStatus();
    // Dropping the follower switches running and wait back to waitpid.
    m_followed.reset();
    return true;
}

void ProgramRun::release() {
    m_followed.reset();
}

int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

int runUnderFileSizeLimit(long bytes, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::filesystem::path& errors, std::string* errorText) {
    // prlimit sets the file-size limit for the program it starts. With SIGXFSZ at its default
    // action, a write past the limit ends the program by that signal.
    std::vector<std::string> limited = {"/usr/bin/prlimit", "--fsize=" + std::to_string(bytes), "--"};
    limited.insert(limited.end(), argv.begin(), argv.end());
    ProgramRun run(limited, environment, errors);
    const int status = run.wait();
    if (errorText) *errorText = run.errors();
    return status;
}

}  // namespace testsupport
