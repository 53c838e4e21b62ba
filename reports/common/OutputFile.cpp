#include "reports/common/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace reports {

namespace {

// Enough draws that only a folder filled with names on purpose runs out of them.
constexpr int kNameAttempts = 100;

int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

class SystemOutputCalls : public OutputCalls {
public:
    int createNew(const std::filesystem::path& path, int& fd) override {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    }
    std::filesystem::path pathOf(int fd) override {
        // Opening this link opens the file the descriptor holds, not whatever has its name.
        const std::filesystem::path link = "/proc/self/fd/" + std::to_string(fd);
        return ::access(link.c_str(), F_OK) == 0 ? link : std::filesystem::path();
    }
    int sync(int fd) override { return errorOf(::fsync(fd)); }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return errorOf(::rename(from.c_str(), to.c_str()));
    }
    int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        const int err = errno;
        // Some file systems (network shares among them) refuse the flag itself.
        return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP ? renameByLink(from, to) : err;
    }
    int syncFolder(const std::filesystem::path& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        const int err = errorOf(::fsync(fd));
        ::close(fd);
        return err;
    }
    int remove(const std::filesystem::path& path) override { return errorOf(::unlink(path.c_str())); }
    void close(int fd) override { ::close(fd); }
    std::string uniquePart() override {
        // The process number keeps runs on this machine apart; the random part keeps apart
        // runs on machines that share the folder.
        std::random_device device;
        char text[32];
        std::snprintf(text, sizeof text, "%lx-%08x", static_cast<unsigned long>(::getpid()),
                      static_cast<unsigned>(device()));
        return text;
    }
};

}  // namespace

OutputCalls& systemOutputCalls() {
    static SystemOutputCalls calls;
    return calls;
}

int renameByLink(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        if (err != EPERM && err != ENOSYS && err != EOPNOTSUPP) return err;
        // Nor hard links: a look at the name is all that is left before the rename.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        return errorOf(::rename(from.c_str(), to.c_str()));
    }
    if (::unlink(from.c_str()) == 0) return 0;
    // The file would keep two names: the new one, made just now, goes again.
    const int err = errno;
    ::unlink(to.c_str());
    return err;
}

OutputFile::OutputFile(OutputCalls& calls) : m_calls(calls) {}

OutputFile::~OutputFile() {
    discard();
}

int OutputFile::create(const std::filesystem::path& finalPath) {
    discard();
    m_final = finalPath;
    const std::filesystem::path folder = finalPath.parent_path();
    const std::string name = finalPath.filename().string();
    int err = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && err == EEXIST; ++attempt) {
        std::string suffix = "." + m_calls.uniquePart() + ".tmp";
        std::filesystem::path temporary = folder / (name + suffix);
        int fd = -1;
        err = m_calls.createNew(temporary, fd);
        if (err == 0) {
            m_fd = fd;
            m_temporary = std::move(temporary);
            m_suffix = std::move(suffix);
        }
    }
    return err;
}

std::filesystem::path OutputFile::writerPath() const {
    return m_fd >= 0 ? m_calls.pathOf(m_fd) : std::filesystem::path();
}

OutputFile::Placement OutputFile::place(Existing existing) {
    return placeAs(m_final.filename().string(), existing);
}

OutputFile::Placement OutputFile::placeAs(const std::string& name, Existing existing) {
    if (m_temporary.empty()) return {Failed::Flush, EBADF};
    // A file kept by a placement that found its name taken has been flushed already.
    if (m_fd >= 0) {
        if (const int err = m_calls.sync(m_fd); err != 0) {
            discard();
            return {Failed::Flush, err};
        }
        closeFile();
    }
    const std::filesystem::path folder = m_final.parent_path();
    const std::filesystem::path target = folder / name;
    const int err = existing == Existing::Replace ? m_calls.rename(m_temporary, target)
                                                  : m_calls.renameNoReplace(m_temporary, target);
    if (err == EEXIST && existing == Existing::Keep) return {Failed::Exists, err};
    if (err != 0) {
        discard();
        return {Failed::Rename, err};
    }
    m_temporary.clear();
    if (const int folderErr = m_calls.syncFolder(folder.empty() ? "." : folder); folderErr != 0)
        return {Failed::FolderFlush, folderErr};
    return {};
}

void OutputFile::discard() {
    closeFile();
    if (m_temporary.empty()) return;
    m_calls.remove(m_temporary);
    m_temporary.clear();
}

void OutputFile::closeFile() {
    if (m_fd < 0) return;
    m_calls.close(m_fd);
    m_fd = -1;
}

}  // namespace reports
