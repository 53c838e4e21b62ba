#pragma once
// How a program that a signal ends leaves no file of its own half written behind: the file a
// run writes is named here while it exists, and the signals remove it before they end the
// program.
#include <signal.h>

#include <string>

namespace platform {

/// While it lives, SIGINT, SIGTERM and SIGHUP wait: the file that removeOnTermination()
/// names and the file on disk change together, with no signal in between.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;

private:
    sigset_t m_before;
};

/// From now on, until forgetOnTermination(), SIGINT, SIGTERM and SIGHUP remove the file
/// `name` of the folder open as descriptor `folder`, then end the program with the signal's
/// own status. One file at a time: a later call names another. A signal that the program was
/// started with ignored (nohup) stays ignored. Call it under a TerminationHold, together with
/// the creation of the file.
void removeOnTermination(int folder, const std::string& name);
/// The file named last is no longer the program's to remove (it took its final name, or it
/// has been removed); the signals end the program as before.
void forgetOnTermination();

}  // namespace platform
