/*
 * Runs another program joined to the test by one Unix socket pair that serves as both its standard
 * input and output. The constructor forks and execs it; say writes to it; nextLine cuts what it
 * writes into lines, and keeps any partial line in m_pending between calls. finish or the
 * destructor shut down the write side so its input ends, then record its exit status once in
 * m_status.
 */
#include "tests/support/OtherProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// A normal exit gives its exit code; a signal gives 128 plus the signal, so SIGKILL (9) gives 137.
int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string fileHolder() {
    return QORN_FILE_HOLDER;
}

OtherProgram::OtherProgram(const std::vector<std::string>& argv) {
    // One socket carries both ways; unlike a pipe, writing to a program that has ended raises
    // no SIGPIPE (MSG_NOSIGNAL), and its input can be ended without closing its output.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair failed");
    // The copy keeps the strings alive while args points into them, and both are built before the
    // fork; execvp needs the closing nullptr.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    // Standard input and output become the same socket end. If exec fails, the child ends with
    // 127.
    if (m_pid == 0) {
        ::dup2(ends[1], 0);
        ::dup2(ends[1], 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    m_fd = ends[0];
}

OtherProgram::~OtherProgram() {
    ::shutdown(m_fd, SHUT_WR);
    // Polls at most 100 times at 100 ms, which is about ten seconds, before it kills the program.
    for (int tenths = 0; !m_status && tenths < 100; ++tenths) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = exitStatus(status);
        if (!m_status) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_fd);
}

void OtherProgram::say(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        // A failed or zero-byte send drops the rest of the text without a report, as happens once
        // the program has ended.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::optional<std::string> OtherProgram::nextLine(std::chrono::seconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Lines already received are returned before any new read.
        if (const size_t end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        // The time left is counted again on each pass, so several reads share one `patience`.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        pollfd p{m_fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != 1) return std::nullopt;
        char buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

int OtherProgram::finish() {
    // Only the first call waits; later calls and the destructor reuse m_status.
    if (!m_status) {
        ::shutdown(m_fd, SHUT_WR);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_status = exitStatus(status);
    }
    return *m_status;
}

}  // namespace testsupport
