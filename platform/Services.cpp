/*
 * Builds the real services once, on the first call, when the drive map reads the environment; each
 * later call points to the same instances with its own title.
 */
#include "platform/Services.h"

namespace platform {

Services standardServices(std::string appTitle) {
    static StderrMessageBox messageBox;
    static SystemClock clock;
    static SystemRandom random;
    static SystemViewer viewer;
    static const DriveMap drives = DriveMap::fromEnvironment();
    return Services{&messageBox, &clock, &random, &viewer, &drives, std::move(appTitle)};
}

}  // namespace platform
