#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/RuntimeError.h"

namespace platform {

namespace {

// The kernel's own record of a signal's action (Linux's generic layout). The C library's
// sigaction refuses the signals it keeps for itself, which a launcher may have left ignored
// (posix_spawn does); the kernel's call reaches them too.
struct KernelSignalAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};
constexpr int kKernelSignals = 64;

}  // namespace

void prepareProcess() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is this one: the lower ones are open by now.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) std::_Exit(1);
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void startDetached(const std::string& program, const std::vector<std::string>& args) {
    // Everything the children need is prepared before fork: only async-signal-safe calls follow.
    std::vector<std::string> storage;
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    const KernelSignalAction defaultAction{SIG_DFL, 0, nullptr, 0};
    sigset_t nothing;
    sigemptyset(&nothing);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        const int err = errno;
        throw RuntimeError::fromSystem(errorNumberFromErrno(err, false), err);
    }
    pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw RuntimeError::fromSystem(kOutOfMemory, err);
    }
    if (child == 0) {
        // Intermediate child: detach a grandchild so that nobody has to wait for the viewer.
        ::close(pipeFds[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // The program owes nothing to how this one was started: every signal at its
            // default and none blocked, and /dev/null as its standard input, output and error,
            // so that a caller reading this program's output (msg=$(prog 2>&1), prog | cat)
            // is not kept waiting until the user closes it.
            for (int sig = 1; sig <= kKernelSignals; ++sig)
                ::syscall(SYS_rt_sigaction, sig, &defaultAction, nullptr, sizeof defaultAction.mask);
            ::sigprocmask(SIG_SETMASK, &nothing, nullptr);
            int err = 0;
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull < 0) {
                err = errno;
            } else {
                for (int fd = 0; fd <= 2; ++fd)
                    if (devnull != fd && ::dup2(devnull, fd) < 0) err = errno;
                if (devnull > 2) ::close(devnull);
            }
            if (err == 0) {
                ::execvp(argv[0], argv.data());
                err = errno;
            }
            (void)!::write(pipeFds[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execErr = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &execErr, sizeof execErr);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == static_cast<ssize_t>(sizeof execErr))
        throw RuntimeError::fromSystem(errorNumberFromErrno(execErr, false), execErr);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw RuntimeError(kOutOfMemory);
}

}  // namespace platform
