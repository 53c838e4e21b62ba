#include "platform/TerminationCleanup.h"

#include <limits.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The signals whose default action ends the program, other than those of a crash and those
// that prepareProcess() ignores; the real-time signals join them at run time.
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,  SIGUSR2,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

// Who may change the file's record: nobody (free), a hold in some thread, or the handler that
// is ending the program, which keeps it to the end. A handler never runs in a thread that
// holds it: a hold keeps the signals out of its own thread before it takes it.
enum Owner : int { kFree = 0, kHold = 1, kEnding = 2 };
std::atomic<int> g_owner{kFree};
static_assert(std::atomic<int>::is_always_lock_free && sizeof(std::atomic<int>) == sizeof(int));

// The file the termination handler removes: a folder descriptor (-1: none) and a name in it,
// changed only by the owner of g_owner.
volatile sig_atomic_t g_folder = -1;
char g_name[NAME_MAX + 1];
bool g_installed = false;

// Waits while g_owner still holds `value` (the kernel's wait: async-signal-safe).
void waitWhile(int value) {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&g_owner), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeWaiters() {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&g_owner), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// Takes g_owner for `owner` once it is free. A handler that finds another handler ending
// the program waits for the end.
void take(int owner) {
    int seen = kFree;
    while (!g_owner.compare_exchange_weak(seen, owner)) {
        if (seen != kFree) waitWhile(seen);
        seen = kFree;
    }
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    return set;
}

// Only async-signal-safe calls: once no hold is under way in another thread (the file and
// its record agree), remove the file and end as the signal's default action does. The
// signal raised again is delivered as the handler returns, with its default action; no hold
// begins meanwhile.
extern "C" void removeAndEnd(int sig) {
    take(kEnding);
    const int folder = g_folder;
    if (folder >= 0) ::unlinkat(folder, g_name, 0);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(sig, &defaultAction, nullptr);
    ::raise(sig);
}

// Called by the owner of a hold, before the first file exists.
void installHandlers() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_mask = endingSignals();  // one removal at a time in a thread
    sigset_t set = endingSignals();
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&set, sig) != 1) continue;
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace

TerminationHold::TerminationHold() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_before);
    take(kHold);
    installHandlers();
}

TerminationHold::~TerminationHold() {
    g_owner.store(kFree);
    wakeWaiters();
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

void removeOnTermination(int folder, const std::string& name) {
    g_folder = -1;
    if (name.size() >= sizeof g_name) return;  // no such name can be created
    std::memcpy(g_name, name.c_str(), name.size() + 1);
    g_folder = folder;
}

void forgetOnTermination() {
    g_folder = -1;
}

}  // namespace platform
