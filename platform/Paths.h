#pragma once
// The program's own folder and file names made from data.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// The folder of the running program ($QORN_PROGRAM_DIR when set).
std::filesystem::path programDir();

/// A text made safe for one path component: "/", "\" and NUL become "_"; nothing else changes.
std::string safeComponent(std::string_view text);

}  // namespace platform
