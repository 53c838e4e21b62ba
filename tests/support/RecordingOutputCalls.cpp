#include "tests/support/RecordingOutputCalls.h"

namespace fs = std::filesystem;

namespace testsupport {

bool RecordingOutputCalls::fails(const std::string& call, const std::string& line, int& err) {
    calls.push_back(line);
    if (failing != call) return false;
    calls.back() += " failed";
    err = failWith;
    return true;
}

int RecordingOutputCalls::createNew(const fs::path& path, int& fd) {
    int err = 0;
    if (fails("create", "create " + path.filename().string(), err)) return err;
    err = platform::systemOutputCalls().createNew(path, fd);
    if (err != 0) calls.back() += " " + std::to_string(err);
    return err;
}

fs::path RecordingOutputCalls::pathOf(int fd) {
    return noOpenFilePath ? fs::path() : platform::systemOutputCalls().pathOf(fd);
}

int RecordingOutputCalls::sync(int fd) {
    int err = 0;
    return fails("sync", "sync", err) ? err : platform::systemOutputCalls().sync(fd);
}

int RecordingOutputCalls::rename(const fs::path& from, const fs::path& to) {
    int err = 0;
    if (fails("rename", "rename " + from.filename().string() + " " + to.filename().string(), err)) return err;
    return platform::systemOutputCalls().rename(from, to);
}

int RecordingOutputCalls::renameNoReplace(const fs::path& from, const fs::path& to) {
    int err = 0;
    if (fails("rename", "rename keeping " + from.filename().string() + " " + to.filename().string(), err)) return err;
    err = platform::systemOutputCalls().renameNoReplace(from, to);
    if (err != 0) calls.back() += " " + std::to_string(err);
    return err;
}

int RecordingOutputCalls::syncFolder(const fs::path& folder) {
    int err = 0;
    if (fails("sync folder", "sync folder " + folder.filename().string(), err)) return err;
    return platform::systemOutputCalls().syncFolder(folder);
}

int RecordingOutputCalls::remove(const fs::path& path) {
    calls.push_back("remove " + path.filename().string());
    return platform::systemOutputCalls().remove(path);
}

void RecordingOutputCalls::close(int fd) {
    calls.push_back("close");
    platform::systemOutputCalls().close(fd);
}

}  // namespace testsupport
