#pragma once
// What every program sets up for its own process before it does anything else, and how it
// starts another program (a viewer, an editor) that owes nothing to how this one was started.
#include <string>
#include <vector>

namespace platform {

/// The first call of each program's main, before anything is opened (Qt's application object
/// included). Makes sure descriptors 0, 1 and 2 are open: one that the program was started
/// without (`prog 2>&-`, as a launcher or a service may start it) is opened on /dev/null, so
/// that no file the program opens later becomes its standard input, output or error and
/// receives its messages. A program that cannot open /dev/null for that ends at once with
/// status 1, having opened nothing.
/// Ignores SIGXFSZ as well, so that a write beyond a file-size limit (ulimit -f, prlimit
/// --fsize) fails with an error that the program reports, rather than the signal ending the
/// program with the file half written; and SIGPIPE, so that a message written to a reader
/// that has gone (`prog 2>&1 | head -n1`) is lost while the run goes on and ends as it would.
void prepareProcess();

/// Starts `program` with `args` detached from this process (no shell, not waited for), with
/// /dev/null as its standard input, output and error, every signal at its default action and
/// none blocked.
/// When the program cannot be started raises a run-time error that keeps the system's cause: run-time
/// error 53 when there is no such program, 70 when it may not be run (a folder, a file
/// without execute permission).
void startDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
