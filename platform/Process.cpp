#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/resource.h>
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

// Why a child could not start the program: no process could be made for it, or the error of
// its start.
struct StartFailure {
    bool noProcess;
    int err;
};

// Marks every descriptor above 2 close-on-exec (async-signal-safe): the program started
// gets none of this one's. Where close_range is refused (kernels before 5.11, sandboxes),
// the open descriptors are read from /proc/self/fd; where that cannot be read, every number
// up to the limit of open files is marked.
void closeOthersOnExec() {
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        alignas(struct dirent64) char entries[4096];
        long n;
        while ((n = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                at += entry->d_reclen;
                int fd = 0;
                const char* c = entry->d_name;
                for (; *c >= '0' && *c <= '9'; ++c) fd = fd * 10 + (*c - '0');
                if (*c == '\0' && c != entry->d_name && fd > 2) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
        ::close(folder);
        if (n == 0) return;
    }
    struct rlimit files {};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                            ? files.rlim_cur
                            : static_cast<rlim_t>(1) << 20;
    for (rlim_t fd = 3; fd < last; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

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

    // The children tell through the pipe why the program could not be started; its end is
    // closed by the program's start.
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
        if (grandchild < 0) {
            const StartFailure failure{true, errno};
            (void)!::write(pipeFds[1], &failure, sizeof failure);
            ::_exit(1);
        }
        if (grandchild == 0) {
            // The program owes nothing to how this one was started: every signal at its
            // default and none blocked, /dev/null as its standard input, output and error and
            // no other descriptor of this program, so that a caller reading this program's
            // output (msg=$(prog 2>&1), msg=$(prog 2>&1 5>&1), prog | cat) is not kept
            // waiting until the user closes it.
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
                closeOthersOnExec();
                ::execvp(argv[0], argv.data());
                err = errno;
            }
            const StartFailure failure{false, err};
            (void)!::write(pipeFds[1], &failure, sizeof failure);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    StartFailure failure{};
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == static_cast<ssize_t>(sizeof failure)) {
        if (failure.noProcess) throw RuntimeError::fromSystem(kOutOfMemory, failure.err);
        throw RuntimeError::fromSystem(errorNumberFromErrno(failure.err, false), failure.err);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw RuntimeError(kOutOfMemory);
}

}  // namespace platform
