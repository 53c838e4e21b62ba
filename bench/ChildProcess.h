#pragma once
// Runs a measured part of a benchmark in a child process, so that its peak resident memory is
// its own; the child reports its figures in one line of text.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace bench {

struct ChildResult {
    std::string line;  ///< what the child wrote, up to 127 bytes
    int status = -1;   ///< its wait status
    long peakKb = 0;   ///< its peak resident memory
};

/// Forks; the child runs `body` with the descriptor to write its line to, then ends.
inline ChildResult inChild(const std::function<void(int out)>& body) {
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[128] = {};
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    struct rusage usage {};
    ::wait4(child, &result.status, 0, &usage);
    if (got > 0) result.line.assign(buffer, static_cast<size_t>(got));
    result.peakKb = usage.ru_maxrss;
    return result;
}

}  // namespace bench
