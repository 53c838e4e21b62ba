#pragma once
// The programs as they are built, started as a user starts them: in a process of their own,
// with the environment variables that point them at a scratch installation.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

/// A program started in the background: its process and the file its standard error goes to.
class ProgramRun {
public:
    /// Starts `argv` with `environment` ("NAME=value") added to this process's, replacing the
    /// variables it names. SIGXFSZ has its
    /// default action in it, as in any program started from a shell, whatever this test
    /// process does with the signal.
    ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               std::filesystem::path errors);
    /// Ends the program with SIGKILL when it still runs.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return m_pid; }
    /// Whether the program still runs.
    bool running();
    /// Waits for the program to end and returns its wait status.
    int wait();
    /// Waits for the program to stop (SIGSTOP); false when it ended instead.
    bool waitUntilStopped();
    /// Waits for the program to end for at most `patience`: its wait status, or nothing
    /// when it still runs. Only a bound for a wait that the program's end closes.
    std::optional<int> waitAtMost(std::chrono::seconds patience);
    /// Sends `signal` to the program.
    void signal(int signal) const;
    /// What the program wrote on its standard error.
    std::string errors() const;

private:
    pid_t m_pid = -1;
    int m_status = -1;
    std::filesystem::path m_errors;
};

/// The program `argv` run to its end under `prlimit --fsize=<bytes>`, in the same way.
int runUnderFileSizeLimit(long bytes, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::filesystem::path& errors, std::string* errorText);

}  // namespace apptest
