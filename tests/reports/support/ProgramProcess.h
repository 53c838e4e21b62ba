#pragma once
// A report program started as a process of its own, as a user starts it: its drives, its
// program folder and no viewer named by the environment, its standard error kept in a file.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FollowedChild.h"

namespace reporttest {

class ProgramProcess {
public:
    /// Starts `executable` with QORN_DOSDEVICES=`dosdevices`, QORN_PROGRAM_DIR=`programDir`
    /// and QORN_VIEWER=none; its standard error goes to `errors`. With `ordinaryUser`, a test
    /// run as root starts it as user and group 65534, for whom permissions hold (the folders
    /// it reaches must be open to others). A `followed` program waits at its start for holdAt().
    /// `under` is a command that runs the program ("refuse_calls", its refusals, "--"),
    /// followed with it.
    ProgramProcess(const std::filesystem::path& executable, const std::filesystem::path& dosdevices,
                   const std::filesystem::path& programDir, std::filesystem::path errors, bool ordinaryUser = false,
                   bool followed = false, std::vector<std::string> under = {});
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
    /// Runs a followed program until a system call for which `call` holds and holds it there;
    /// false when it ended first.
    bool holdAt(const std::function<bool(const testsupport::SystemCall&)>& call);
    /// Lets a held program go on.
    void release();

private:
    int statusOf(int status);
    /// Takes the status of a program that ended while it was followed.
    bool endedWhileFollowed();

    pid_t m_pid = -1;
    int m_status = -1;
    std::filesystem::path m_errors;
    std::unique_ptr<testsupport::FollowedChild> m_followed;
};

}  // namespace reporttest
