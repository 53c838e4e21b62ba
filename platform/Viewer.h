#pragma once
// Hands a finished document to the desktop's viewer.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ViewerLauncher {
public:
    virtual ~ViewerLauncher() = default;
    /// Starts the viewer on `path` without waiting for it. Raises the run-time error of the
    /// system's cause when the viewer program cannot be started (53 when there is none).
    virtual void open(const std::filesystem::path& path) = 0;
    /// The program that open() starts, for messages; empty when none is named.
    virtual std::string program() const { return {}; }
};

/// Starts $QORN_VIEWER (default xdg-open) with the path as its one argument, detached.
/// QORN_VIEWER=none opens nothing. No shell is involved.
class SystemViewer : public ViewerLauncher {
public:
    void open(const std::filesystem::path& path) override;
    std::string program() const override;
};

/// For tests: remembers the paths it was asked to open.
class RecordingViewer : public ViewerLauncher {
public:
    void open(const std::filesystem::path& path) override { opened.push_back(path); }
    std::vector<std::filesystem::path> opened;
};

}  // namespace platform
