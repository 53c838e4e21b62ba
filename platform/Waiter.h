#pragma once
// The waits of a program: for a lock that another program holds, and for a call that the
// system may hold up (an open that waits for a file server's lease). A program without a
// window simply waits; a window program keeps its window alive meanwhile (platform/qt): it
// paints, shows a busy cursor and the line that says what it waits for, and takes no input
// until the wait ends. Lines are code-page text, as everywhere inside the system.
#include <chrono>
#include <functional>
#include <string>

namespace platform {

class Waiter {
public:
    virtual ~Waiter() = default;

    /// Calls `attempt` until it returns true, for at most `patience`: once at once, and when
    /// that fails again a few times a second while `line` says what the program waits for.
    /// Returns whether an attempt succeeded. `attempt` must not wait itself; what it raises
    /// ends the wait and is raised again.
    bool waitFor(const std::string& line, std::chrono::milliseconds patience, const std::function<bool()>& attempt);

    /// Runs `work`, which may wait in the system, and returns when it has ended, raising again
    /// what it raised. Where a window stays alive meanwhile, `work` runs on a thread of its
    /// own: it must touch nothing of the window or of its model, only what it was given.
    virtual void runAside(const std::string& line, const std::function<void()>& work);

protected:
    /// How often a failed attempt is made again.
    static constexpr std::chrono::milliseconds kRetry{20};
    /// Told once a first attempt has failed, before the wait after it: `line` says what for.
    virtual void waitBegins(const std::string& /*line*/) {}
    /// The wait after a first attempt that failed: tries again every kRetry until an attempt
    /// succeeds or `giveUp` has come. Here the thread sleeps between attempts.
    virtual bool keepTrying(const std::string& line, std::chrono::steady_clock::time_point giveUp,
                            const std::function<bool()>& attempt);
};

/// The line of a wait for the file `name` (as the program names it), which another program holds.
std::string waitingForFileLine(const std::string& name);

/// The waiter of a program without a window: it sleeps through its waits.
Waiter& blockingWaiter();

}  // namespace platform
