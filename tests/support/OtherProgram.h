#pragma once
// Another program run beside a test, the two meeting by a handshake rather than by time: the
// test writes to the program's standard input and reads the lines it writes on its standard
// output (a sqlite3 holding a transaction, the file holder of tests/support/FileHolder.cpp).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/// The test tool that holds a file as another program would (tests/support/FileHolder.cpp).
std::string fileHolder();

class OtherProgram {
public:
    /// Starts `argv` (found on the PATH when it names no folder); its standard error is the test's.
    explicit OtherProgram(const std::vector<std::string>& argv);
    /// Ends its input and waits for it to end; one still running after ten seconds is killed.
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    /// Writes `text` to its standard input.
    void say(const std::string& text);
    /// The next line it writes, without its line end; nothing when it ended, or wrote no whole
    /// line within `patience`.
    std::optional<std::string> nextLine(std::chrono::seconds patience = std::chrono::seconds(60));
    /// Ends its standard input and waits for it to end; its exit status (128 + the signal when
    /// a signal ended it). What it wrote before it ended can still be read.
    int finish();

private:
    pid_t m_pid = -1;
    int m_fd = -1;  // our end of the socket that is its standard input and output
    std::string m_pending;
    std::optional<int> m_status;
};

}  // namespace testsupport
