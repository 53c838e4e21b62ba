#pragma once
// A report program started as a process of its own, as a user starts it: its drives, its
// program folder and no viewer named by the environment, its standard error kept in a file.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace reporttest {

class ProgramProcess {
public:
    /// Starts `executable` with QORN_DOSDEVICES=`dosdevices`, QORN_PROGRAM_DIR=`programDir`
    /// and QORN_VIEWER=none; its standard error goes to `errors`. With `ordinaryUser`, a test
    /// run as root starts it as user and group 65534, for whom permissions hold (the folders
    /// it reaches must be open to others).
    ProgramProcess(const std::filesystem::path& executable, const std::filesystem::path& dosdevices,
                   const std::filesystem::path& programDir, std::filesystem::path errors, bool ordinaryUser = false);
    /// Waits for a process still running.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    /// Waits for the end; the exit status (128 + the signal's number when a signal ended it).
    int wait();
    /// Whether it has ended (without waiting).
    bool ended();
    /// What it wrote on standard error.
    std::string errors() const;

private:
    int statusOf(int status);

    pid_t m_pid = -1;
    int m_status = -1;
    std::filesystem::path m_errors;
};

}  // namespace reporttest
