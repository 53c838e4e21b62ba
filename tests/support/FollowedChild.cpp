#include "tests/support/FollowedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Waits for the next report of the child; EINTR is no report.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, __WALL) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid: " + std::to_string(errno));
    }
    return status;
}

}  // namespace

bool isRename(const SystemCall& call) {
    if (!call.entry) return false;
#ifdef SYS_rename
    if (call.number == SYS_rename) return true;
#endif
    return call.number == SYS_renameat || call.number == SYS_renameat2;
}

bool isRefusedLock(const SystemCall& call) {
    const bool refused = call.result == -EAGAIN || call.result == -EACCES;
    if (call.number == SYS_fcntl) {
        const auto command = static_cast<int>(call.args[1]);
        if (command == F_SETLKW || command == F_OFD_SETLKW) return call.entry;
        return (command == F_SETLK || command == F_OFD_SETLK) && !call.entry && refused;
    }
    if (call.number == SYS_flock) {
        const auto operation = static_cast<int>(call.args[1]);
        if (operation & LOCK_UN) return false;
        return (operation & LOCK_NB) ? !call.entry && refused : call.entry;
    }
    return false;
}

void followMe() {
    // A child that cannot be followed ends at once rather than stopping where nobody sees it.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        static const char text[] = "this process cannot be followed (ptrace refused)\n";
        (void)!::write(2, text, sizeof text - 1);
        ::_exit(125);
    }
    ::raise(SIGSTOP);
}

FollowedChild::FollowedChild(pid_t pid) : m_pid(pid) {
    const int status = waitFor(m_pid);
    if (!WIFSTOPPED(status)) {
        m_followed = false;
        m_end = status;
        return;
    }
    // The child ends with this process, and its calls and program changes are told apart
    // from the signals it receives.
    ::ptrace(PTRACE_SETOPTIONS, m_pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
}

FollowedChild::~FollowedChild() {
    release();
}

bool FollowedChild::runUntil(const std::function<bool(const SystemCall&)>& holdAt) {
    if (!m_followed) return false;
    SystemCall last;  // the entry whose exit comes next
    int signal = 0;   // a signal the child received, passed on as it goes on
    while (true) {
        ::ptrace(PTRACE_SYSCALL, m_pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
        signal = 0;
        const int status = waitFor(m_pid);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            m_followed = false;
            m_end = status;
            return false;
        }
        if (!WIFSTOPPED(status)) continue;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                last = SystemCall{true, static_cast<long>(info.entry.nr), {}, 0};
                for (size_t i = 0; i < last.args.size(); ++i) last.args[i] = info.entry.args[i];
                if (holdAt(last)) return true;
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
                SystemCall exit = last;
                exit.entry = false;
                exit.result = info.exit.rval;
                if (holdAt(exit)) return true;
            }
            continue;
        }
        if (status >> 16 != 0) continue;  // an event (the program changed): nothing to pass on
        // A signal sent to the child is passed on; a stop it already obeyed (no signal
        // information) is not sent again.
        siginfo_t received{};
        if (::ptrace(PTRACE_GETSIGINFO, m_pid, nullptr, &received) == 0) signal = stop;
    }
}

void FollowedChild::release() {
    if (!m_followed) return;
    m_followed = false;
    ::ptrace(PTRACE_DETACH, m_pid, nullptr, nullptr);
}

}  // namespace testsupport
