/*
 * Retries an attempt until it succeeds or its patience runs out, sleeping between tries;
 * subclasses override the hooks so that the wait can keep a window alive.
 */
#include "platform/Waiter.h"

#include <thread>

namespace platform {

bool Waiter::waitFor(const std::string& line, std::chrono::milliseconds patience,
                     const std::function<bool()>& attempt) {
    // The deadline is fixed before the first attempt, so a slow first attempt uses up part of the
    // patience.
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    if (attempt()) return true;
    waitBegins(line);
    return keepTrying(line, giveUp, attempt);
}

void Waiter::runAside(const std::string&, const std::function<void()>& work) {
    // Here the work runs on the calling thread.
    work();
}

bool Waiter::keepTrying(const std::string&, std::chrono::steady_clock::time_point giveUp,
                        const std::function<bool()>& attempt) {
    while (std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kRetry);
        if (attempt()) return true;
    }
    return false;
}

std::string waitingForFileLine(const std::string& name) {
    return "In attesa dell'archivio " + name + ", usato da un altro programma";
}

Waiter& blockingWaiter() {
    static Waiter waiter;
    return waiter;
}

}  // namespace platform
