#pragma once
// The calls of an output file's life recorded for the tests, one of them made to fail.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/OutputFile.h"

namespace testsupport {

/// The real calls of an output file's life, each recorded as one line with names in their
/// folder ("open folder COPIEPDF", "create stem ALFA .pdf.1.tmp", "sync", "close", "check
/// folder", "rename stem ALFA .pdf.1.tmp stem ALFA .pdf", "rename keeping ..." for the rename
/// that keeps an existing name (with the error number when it refuses), "sync folder", "close
/// folder", "remove ..."). The names' unique parts are 1, 2, ... The call named by `failing`
/// ("open folder", "create", "sync", "rename", "sync folder") fails with `failWith` instead of
/// being made; `folderChecks` gives what the checks of the folder find in turn, before the
/// real check: kMoved (another folder, "check folder moved"), or an error number ("check
/// folder failed"); 0 the real check.
struct RecordingOutputCalls : platform::OutputCalls {
    static constexpr int kMoved = -1;
    std::vector<std::string> calls;
    std::string failing;
    int failWith = 0;
    std::vector<int> folderChecks;
    /// What each file held when it was closed, in the order of the closes.
    std::vector<std::string> closedFiles;

    int openFolder(const std::filesystem::path& path, int& folder) override;
    int createNew(int folder, const std::string& name, int& fd) override;
    int sync(int fd) override;
    int checkFolder(int folder, const std::filesystem::path& path, bool& moved) override;
    std::filesystem::path folderPath(int folder) override;
    int rename(int folder, const std::string& from, const std::string& to) override;
    int renameNoReplace(int folder, const std::string& from, const std::string& to) override;
    int syncFolder(int folder) override;
    int remove(int folder, const std::string& name) override;
    void close(int fd) override;
    std::string uniquePart() override { return std::to_string(++m_drawn); }

private:
    bool fails(const std::string& call, const std::string& line, int& err);
    int m_drawn = 0;
    size_t m_checks = 0;
    std::set<int> m_folders;
};

}  // namespace testsupport
