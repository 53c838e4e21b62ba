#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/TerminationCleanup.h"

namespace platform {

namespace {

// Enough draws that only a folder filled with names on purpose runs out of them.
constexpr int kNameAttempts = 100;

int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

class SystemOutputCalls : public OutputCalls {
public:
    int openFolder(const std::filesystem::path& path, int& folder) override {
        folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return folder < 0 ? errno : 0;
    }
    int createNew(int folder, const std::string& name, int& fd) override {
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    }
    int sync(int fd) override { return errorOf(::fsync(fd)); }
    bool stillAt(int folder, const std::filesystem::path& path) override {
        struct stat held {};
        struct stat named {};
        return ::fstat(folder, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }
    int rename(int folder, const std::string& from, const std::string& to) override {
        return errorOf(::renameat(folder, from.c_str(), folder, to.c_str()));
    }
    int renameNoReplace(int folder, const std::string& from, const std::string& to) override {
        if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        const int err = errno;
        // Some file systems (network shares among them) refuse the flag itself.
        return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP ? renameByLink(folder, from, to) : err;
    }
    int syncFolder(int folder) override { return errorOf(::fsync(folder)); }
    int remove(int folder, const std::string& name) override { return errorOf(::unlinkat(folder, name.c_str(), 0)); }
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

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? "." : folder;
}

}  // namespace

OutputCalls& systemOutputCalls() {
    static SystemOutputCalls calls;
    return calls;
}

int renameByLink(int folder, const std::string& from, const std::string& to) {
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) {
        const int err = errno;
        // Nor hard links: no call is left that refuses a name another run may take at any
        // moment (a look at it and then a rename would replace what came in between), so the
        // name is kept for whatever holds it or may come to hold it.
        return err == EPERM || err == ENOSYS || err == EOPNOTSUPP ? EEXIST : err;
    }
    if (::unlinkat(folder, from.c_str(), 0) == 0) return 0;
    // The file would keep two names: the new one, made just now, goes again.
    const int err = errno;
    ::unlinkat(folder, to.c_str(), 0);
    return err;
}

OutputFile::OutputFile(OutputCalls& calls) : m_calls(calls) {}

OutputFile::~OutputFile() {
    discard();
}

int OutputFile::create(const std::filesystem::path& finalPath) {
    discard();
    m_final = finalPath;
    int folder = -1;
    if (const int err = m_calls.openFolder(folderOf(finalPath), folder); err != 0) return err;
    m_folder = folder;
    const std::string name = finalPath.filename().string();
    int err = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && err == EEXIST; ++attempt) {
        std::string temporary = name + "." + m_calls.uniquePart() + ".tmp";
        // The file and its removal on a signal come together: no signal falls in between.
        const TerminationHold hold;
        int fd = -1;
        err = m_calls.createNew(m_folder, temporary, fd);
        if (err == 0) {
            m_fd = fd;
            m_name = std::move(temporary);
            removeOnTermination(m_folder, m_name);
        }
    }
    if (err != 0) closeFolder();
    return err;
}

std::filesystem::path OutputFile::temporaryPath() const {
    return m_name.empty() ? std::filesystem::path() : folderOf(m_final) / m_name;
}

std::optional<FileHandOver::Lent> OutputFile::lend(const std::string& name) {
    if (m_fd < 0 || name != m_name) return std::nullopt;
    return Lent{m_fd, temporaryPath()};
}

int OutputFile::write(std::string_view bytes) {
    if (m_fd < 0) return EBADF;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

OutputFile::Placement OutputFile::place(Existing existing) {
    return placeAs(m_final.filename().string(), existing);
}

OutputFile::Placement OutputFile::placeAs(const std::string& name, Existing existing) {
    if (m_name.empty()) return {Failed::Flush, EBADF};
    // A file kept by a placement that found its name taken has been flushed already.
    if (m_fd >= 0) {
        if (const int err = m_calls.sync(m_fd); err != 0) {
            discard();
            return {Failed::Flush, err};
        }
        closeFile();
    }
    // The rename acts in the folder held since the start: where the final path now names
    // another folder, the file would take its name where nobody looks for it.
    if (!m_calls.stillAt(m_folder, folderOf(m_final))) {
        discard();
        return {Failed::FolderChanged, 0};
    }
    int err = 0;
    {
        const TerminationHold hold;
        err = existing == Existing::Replace ? m_calls.rename(m_folder, m_name, name)
                                            : m_calls.renameNoReplace(m_folder, m_name, name);
        if (err == 0) {
            forgetOnTermination();
            m_name.clear();
        }
    }
    if (err == EEXIST && existing == Existing::Keep) return {Failed::Exists, err};
    if (err != 0) {
        discard();
        return {Failed::Rename, err};
    }
    err = m_calls.syncFolder(m_folder);
    closeFolder();
    if (err != 0) return {Failed::FolderFlush, err};
    return {};
}

void OutputFile::discard() {
    closeFile();
    if (!m_name.empty()) {
        const TerminationHold hold;
        m_calls.remove(m_folder, m_name);
        forgetOnTermination();
        m_name.clear();
    }
    closeFolder();
}

void OutputFile::closeFile() {
    if (m_fd < 0) return;
    m_calls.close(m_fd);
    m_fd = -1;
}

void OutputFile::closeFolder() {
    if (m_folder < 0) return;
    m_calls.close(m_folder);
    m_folder = -1;
}

}  // namespace platform
