#include "platform/TerminationCleanup.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The file the termination handler removes: a folder descriptor (-1: none) and a name in it,
// changed only while the signals wait, so the handler never sees half of a change.
volatile sig_atomic_t g_folder = -1;
char g_name[NAME_MAX + 1];
bool g_installed = false;

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kTerminationSignals) sigaddset(&set, sig);
    return set;
}

// Only async-signal-safe calls: remove the file, then end as the signal's default action
// does. The signal raised again is delivered as the handler returns, with its default action.
extern "C" void removeAndEnd(int sig) {
    const int folder = g_folder;
    if (folder >= 0) ::unlinkat(folder, g_name, 0);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(sig, &defaultAction, nullptr);
    ::raise(sig);
}

void installHandlers() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_mask = terminationSignals();  // one removal at a time
    for (int sig : kTerminationSignals) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace

TerminationHold::TerminationHold() {
    const sigset_t set = terminationSignals();
    ::sigprocmask(SIG_BLOCK, &set, &m_before);
}

TerminationHold::~TerminationHold() {
    ::sigprocmask(SIG_SETMASK, &m_before, nullptr);
}

void removeOnTermination(int folder, const std::string& name) {
    installHandlers();
    g_folder = -1;                             // the name changes while no handler reads it
    if (name.size() >= sizeof g_name) return;  // no such name can be created
    std::memcpy(g_name, name.c_str(), name.size() + 1);
    g_folder = folder;
}

void forgetOnTermination() {
    g_folder = -1;
}

}  // namespace platform
