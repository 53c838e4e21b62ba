#pragma once
// What every program sets up for its own process before it does anything else, and how a
// program that is stopped by a signal leaves no file of its own half written behind.
#include <signal.h>

#include <string>

namespace platform {

/// The first call of each program's main, before anything is opened (Qt's application object
/// included). Makes sure descriptors 0, 1 and 2 are open: one that the program was started
/// without (`prog 2>&-`, as a launcher or a service may start it) is opened on /dev/null, so
/// that no file the program opens later becomes its standard input, output or error and
/// receives its messages. A program that cannot open /dev/null for that ends at once with
/// status 1, having opened nothing.
/// Ignores SIGXFSZ as well, so that a write beyond a file-size limit (ulimit -f, prlimit
/// --fsize) fails with an error that the program reports, rather than the signal ending the
/// program with the file half written.
void prepareProcess();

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
