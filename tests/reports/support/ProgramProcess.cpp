/*
 * Starts a report program as a child process that has its own environment and writes its standard
 * error to a file. The constructor prepares everything before fork, so the child only redirects,
 * may drop to user 65534, may be followed, and runs the program. wait, ended and holdAt all record
 * the exit status in m_status once it is known, and later calls return that status. When the
 * program is followed, its end is seen through the FollowedChild rather than through waitpid.
 */
#include "tests/reports/support/ProgramProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace reporttest {

ProgramProcess::ProgramProcess(const std::filesystem::path& executable, const std::filesystem::path& dosdevices,
                               const std::filesystem::path& programDir, std::filesystem::path errors,
                               bool ordinaryUser, bool followed)
    : m_errors(std::move(errors)) {
    // Everything the child needs is made before fork: it only redirects and runs the program.
    std::vector<std::string> variables = {"QORN_DOSDEVICES=" + dosdevices.string(),
                                          "QORN_PROGRAM_DIR=" + programDir.string(), "QORN_VIEWER=none"};
    // The parent's variables are kept except the three set above, so the program sees each of
    // those once, with the test's value.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (!v.starts_with("QORN_DOSDEVICES=") && !v.starts_with("QORN_PROGRAM_DIR=") && !v.starts_with("QORN_VIEWER="))
            variables.push_back(v);
    }
    // envp points into the strings of variables, which is not changed again before execve.
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    // The ordinary user starts the program from where that user reaches it.
    std::string program = (ordinaryUser ? testsupport::reachableByOthers(executable) : executable).string();
    char* argv[] = {program.data(), nullptr};
    // O_CLOEXEC keeps this descriptor out of the program; the copy dup2 makes on descriptor 2 does
    // not carry the flag.
    const int err = ::open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) throw std::runtime_error("cannot create " + m_errors.string());
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(err);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::dup2(err, 2);
        // Groups are dropped before the gid, and the gid before the uid, since once the uid is
        // 65534 the process can change neither; any failure ends the child with 126.
        if (ordinaryUser && ::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        }
        // Following starts before execve, so the program is followed from its very first
        // instruction.
        if (followed) testsupport::followMe();
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(err);
    if (followed) m_followed = std::make_unique<testsupport::FollowedChild>(m_pid);
}

// A process that is still held is let go inside wait before it is reaped.
ProgramProcess::~ProgramProcess() {
    wait();
}

// A program killed by signal 9 gives 137, so a signal is not mistaken for an exit code below 128.
int ProgramProcess::statusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ProgramProcess::wait() {
    if (m_status >= 0 || m_pid < 0) return m_status;
    // A followed program that has already ended got its status from the FollowedChild.
    if (endedWhileFollowed()) return m_status;
    // The program is let go before waitpid blocks, because a held program cannot reach its end.
    release();
    int status = 0;
    // A wait cut short by a signal is tried again; any other error leaves status as 0.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = statusOf(status);
    return m_status;
}

bool ProgramProcess::ended() {
    if (m_status >= 0 || m_pid < 0) return true;
    // While followed, the end shows up only through holdAt or wait.
    if (m_followed) return false;  // held, or waiting to be run
    int status = 0;
    // WNOHANG returns 0 while the child is still running.
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_status = statusOf(status);
    return true;
}

bool ProgramProcess::holdAt(const std::function<bool(const testsupport::SystemCall&)>& call) {
    if (!m_followed) return false;
    if (m_followed->runUntil(call)) return true;
    // runUntil returning false means the program ended first, so its status is taken here.
    endedWhileFollowed();
    return false;
}

bool ProgramProcess::endedWhileFollowed() {
    if (!m_followed || !m_followed->endStatus()) return false;
    m_status = statusOf(*m_followed->endStatus());
    // Once the end is taken, the follower is dropped and later calls return m_status.
    m_followed.reset();
    return true;
}

void ProgramProcess::release() {
    m_followed.reset();
}

// Reads the file at the time of the call, so it holds only what the program has written so far.
std::string ProgramProcess::errors() const {
    return testsupport::readFile(m_errors);
}

}  // namespace reporttest
