/*
 * Starts the viewer named in the environment, detached, on a document's path.
 */
#include "platform/Viewer.h"

#include <cstdlib>

#include "platform/Process.h"

namespace platform {

std::string SystemViewer::program() const {
    const char* viewer = std::getenv("QORN_VIEWER");
    // Unset and empty both fall back to xdg-open.
    return viewer && *viewer ? viewer : "xdg-open";
}

void SystemViewer::open(const std::filesystem::path& path) {
    const std::string viewer = program();
    if (viewer == "none") return;
    startDetached(viewer, {path.string()});
}

}  // namespace platform
