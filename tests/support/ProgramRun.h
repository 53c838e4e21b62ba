#pragma once
// The programs as they are built, started as a user starts them: in a process of their own,
// with the environment variables that point them at a scratch installation.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FollowedChild.h"

namespace testsupport {

/// A program started in the background: its process and the file its standard error goes to.
class ProgramRun {
public:
    struct Options {
        /// A test run as root starts the program as user and group 65534, for whom permissions
        /// hold (the folders it reaches must be open to others), from where that user reaches
        /// it (reachableByOthers).
        bool ordinaryUser = false;
        /// The program waits at its start for holdAt().
        bool followed = false;
    };

    /// Starts `argv` with `environment` ("NAME=value") added to this process's, replacing the
    /// variables it names. SIGXFSZ has its default action in it, as in any program started from
    /// a shell, whatever this test process does with the signal.
    ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               std::filesystem::path errors, Options options);
    ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               std::filesystem::path errors)
        : ProgramRun(argv, environment, std::move(errors), Options{}) {}
    /// Ends the program with SIGKILL when it still runs.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return m_pid; }
    /// Whether the program still runs (a followed program runs until it has ended).
    bool running();
    /// Waits for the program to end and returns its wait status.
    int wait();
    /// Waits for the program to end; its exit status, or 128 + the signal's number when a
    /// signal ended it.
    int exitCode();
    /// Waits for the program to stop (SIGSTOP); false when it ended instead. Not for a followed
    /// program.
    bool waitUntilStopped();
    /// Waits for the program to end for at most `patience`: its wait status, or nothing
    /// when it still runs. Only a bound for a wait that the program's end closes.
    std::optional<int> waitAtMost(std::chrono::seconds patience);
    /// Sends `signal` to the program.
    void signal(int signal) const;
    /// What the program wrote on its standard error.
    std::string errors() const;
    /// Runs a followed program until a system call for which `call` holds and holds it there;
    /// false when it ended first.
    bool holdAt(const std::function<bool(const SystemCall&)>& call);
    /// Lets a held program go on.
    void release();

private:
    /// Takes the status of a program that ended while it was followed.
    bool endedWhileFollowed();

    pid_t m_pid = -1;
    int m_status = -1;  // the wait status once it has ended
    std::filesystem::path m_errors;
    std::unique_ptr<FollowedChild> m_followed;
};

/// A wait status as a shell gives it: the exit status, or 128 + the number of the signal that
/// ended the process.
int exitCodeOf(int status);
/// How a wait status reads in a failure message ("exited with 1", "ended by signal 15").
std::string describe(int status);

/// The program `argv` run to its end under `prlimit --fsize=<bytes>`, in the same way.
int runUnderFileSizeLimit(long bytes, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::filesystem::path& errors, std::string* errorText);

}  // namespace testsupport
