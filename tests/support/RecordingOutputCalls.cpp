/*
 * Wraps the platform's system output calls, adding one line to `calls` for each call before
 * passing it to the real calls. fails() makes the one call named by `failing` return failWith
 * instead of being made. checkFolder instead takes scripted results from folderChecks in turn.
 * Descriptors opened as folders are kept, so close can tell a folder from a file and keep each
 * closed file's contents.
 */
#include "tests/support/RecordingOutputCalls.h"

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

platform::OutputCalls& real() {
    return platform::systemOutputCalls();
}

}  // namespace

bool RecordingOutputCalls::fails(const std::string& call, const std::string& line, int& err) {
    // The line is pushed even when the call goes ahead, so callers can append the real error
    // number to calls.back(). Both renames share the key "rename", so one setting fails either of
    // them.
    calls.push_back(line);
    if (failing != call) return false;
    calls.back() += " failed";
    err = failWith;
    return true;
}

int RecordingOutputCalls::openFolder(const fs::path& path, int& folder) {
    int err = 0;
    if (fails("open folder", "open folder " + path.filename().string(), err)) return err;
    err = real().openFolder(path, folder);
    // For example "open folder COPIEPDF 13" when the real open fails with 13.
    if (err != 0) calls.back() += " " + std::to_string(err);
    // Only a folder that opened is recorded.
    if (err == 0) m_folders.insert(folder);
    return err;
}

int RecordingOutputCalls::createNew(int folder, const std::string& name, int& fd) {
    int err = 0;
    if (fails("create", "create " + name, err)) return err;
    err = real().createNew(folder, name, fd);
    if (err != 0) calls.back() += " " + std::to_string(err);
    return err;
}

int RecordingOutputCalls::sync(int fd) {
    int err = 0;
    return fails("sync", "sync", err) ? err : real().sync(fd);
}

int RecordingOutputCalls::checkFolder(int folder, const fs::path& path, bool& moved) {
    calls.push_back("check folder");
    // Beyond the end of folderChecks, the real check runs. With {kMoved, 5}, the first check reads
    // "check folder moved", the second "check folder failed" and returns 5, and later checks are
    // real.
    const int given = m_checks < folderChecks.size() ? folderChecks[m_checks] : 0;
    ++m_checks;
    if (given == kMoved) {
        calls.back() += " moved";
        moved = true;
        return 0;
    }
    if (given != 0) {
        calls.back() += " failed";
        return given;
    }
    return real().checkFolder(folder, path, moved);
}

fs::path RecordingOutputCalls::folderPath(int folder) {
    return real().folderPath(folder);
}

int RecordingOutputCalls::rename(int folder, const std::string& from, const std::string& to) {
    int err = 0;
    if (fails("rename", "rename " + from + " " + to, err)) return err;
    return real().rename(folder, from, to);
}

int RecordingOutputCalls::renameNoReplace(int folder, const std::string& from, const std::string& to) {
    int err = 0;
    if (fails("rename", "rename keeping " + from + " " + to, err)) return err;
    err = real().renameNoReplace(folder, from, to);
    if (err != 0) calls.back() += " " + std::to_string(err);
    return err;
}

int RecordingOutputCalls::syncFolder(int folder) {
    int err = 0;
    if (fails("sync folder", "sync folder", err)) return err;
    return real().syncFolder(folder);
}

int RecordingOutputCalls::remove(int folder, const std::string& name) {
    calls.push_back("remove " + name);
    return real().remove(folder, name);
}

void RecordingOutputCalls::close(int fd) {
    const bool folder = m_folders.erase(fd) > 0;
    calls.push_back(folder ? "close folder" : "close");
    if (!folder) {
        // The file is open for writing only: it is read through a descriptor of its own.
        std::error_code ec;
        // The file's contents are read while the descriptor is still open, before the real close.
        // An unreadable link records an empty string, so closedFiles keeps one entry for each file
        // closed.
        const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
        closedFiles.push_back(ec ? std::string() : readFile(file));
    }
    real().close(fd);
}

}  // namespace testsupport
