#pragma once
// A child process held at a system call it makes, so that a test sets the order in which two
// processes meet rather than the machine's speed: the child is followed call by call (ptrace)
// until it makes the call the test names; it waits there while the test does what must come
// first, then goes on, no longer followed.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace testsupport {

/// One system call of a followed child: at its entry (before the kernel runs it) or at its
/// exit (with its result).
struct SystemCall {
    bool entry = false;
    long number = -1;
    std::array<uint64_t, 6> args{};
    int64_t result = 0;  ///< at the exit: the value returned, or minus the error number
};

/// The call that gives a file its name (rename, renameat, renameat2), at its entry: the file
/// is written and not yet in place.
bool isRename(const SystemCall& call);
/// A lock on a file that another holder refused (fcntl or flock without waiting), at its exit;
/// or one that waits in the kernel for the holder, at its entry.
bool isRefusedLock(const SystemCall& call);

/// Called in the child right after fork, before it does what the test follows: the child asks
/// to be followed and stops until FollowedChild takes it up. Nothing else in the child waits.
void followMe();

class FollowedChild {
public:
    /// Takes up the child `pid` (of this process) that called followMe(); it stays stopped
    /// until runUntil.
    explicit FollowedChild(pid_t pid);
    /// Lets the child go on when it is still held.
    ~FollowedChild();
    FollowedChild(const FollowedChild&) = delete;
    FollowedChild& operator=(const FollowedChild&) = delete;

    /// Runs the child until it makes a call for which `holdAt` holds, and holds it there (at the
    /// entry the call is not made yet, at the exit it is). False when the child ended first:
    /// its wait status is then `endStatus()`.
    bool runUntil(const std::function<bool(const SystemCall&)>& holdAt);
    /// Lets the held child go on, no longer followed; this process still waits for its end.
    void release();
    /// The wait status of a child that ended while it was followed.
    std::optional<int> endStatus() const { return m_end; }

private:
    pid_t m_pid;
    bool m_followed = true;
    std::optional<int> m_end;
};

}  // namespace testsupport
