/*
 * Finds the program's folder, from QORN_PROGRAM_DIR or the link behind /proc/self/exe, and turns
 * any text into one path component.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path programDir() {
    if (const char* d = std::getenv("QORN_PROGRAM_DIR"); d && *d) return d;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the working folder is returned instead.
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::string safeComponent(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return out;
}

}  // namespace platform
