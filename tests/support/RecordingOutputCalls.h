#pragma once
// The calls of an output file's life recorded for the tests, one of them made to fail.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OutputFile.h"

namespace testsupport {

/// The real calls of an output file's life, each recorded as one line with names in their
/// folder ("create stem ALFA .pdf.1.tmp", "sync", "close", "rename stem ALFA .pdf.1.tmp stem
/// ALFA .pdf", "rename keeping ..." for the rename that keeps an existing name (with the error
/// number when it refuses), "sync folder COPIEPDF", "remove ..."). The names' unique parts are 1, 2, ...
/// The call named by `failing` ("sync", "rename", "sync folder", "create") fails with
/// `failWith` instead of being made; `noOpenFilePath` makes the writer open the name.
struct RecordingOutputCalls : platform::OutputCalls {
    std::vector<std::string> calls;
    std::string failing;
    int failWith = 0;
    bool noOpenFilePath = false;

    int createNew(const std::filesystem::path& path, int& fd) override;
    std::filesystem::path pathOf(int fd) override;
    int sync(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int syncFolder(const std::filesystem::path& folder) override;
    int remove(const std::filesystem::path& path) override;
    void close(int fd) override;
    std::string uniquePart() override { return std::to_string(++m_drawn); }

private:
    bool fails(const std::string& call, const std::string& line, int& err);
    int m_drawn = 0;
};

}  // namespace testsupport
