#pragma once
// How a program that a signal ends leaves no file of its own half written behind: the file a
// run writes is named here while it exists, and every signal whose default action ends the
// program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGUSR1, the real-time
// signals, ...) removes it before it ends the program with its own status. The signals of a
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) stay as they are, and so
// do SIGPIPE and SIGXFSZ, which prepareProcess() ignores. This holds in a program with several
// threads too, whichever thread a signal is delivered to.
#include <signal.h>

#include <string>

namespace platform {

/// While it lives, the signals that end the program wait, whichever thread they are
/// delivered to: the file that removeOnTermination() names and the file on disk change
/// together, with no signal in between. One hold at a time in the whole program: a hold in
/// another thread waits for this one to end. Not to be nested.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;

private:
    sigset_t m_before;
};

/// From now on, until forgetOnTermination(), every signal that ends the program removes the
/// file `name` of the folder open as descriptor `folder`, then ends the program with the
/// signal's own status. One file at a time: a later call names another. A signal that the
/// program was started with ignored (nohup) stays ignored. Call it under a TerminationHold,
/// together with the creation of the file.
void removeOnTermination(int folder, const std::string& name);
/// The file named last is no longer the program's to remove (it took its final name, or it
/// has been removed); the signals end the program as before.
void forgetOnTermination();

}  // namespace platform
