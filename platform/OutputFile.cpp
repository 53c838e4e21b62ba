#include "platform/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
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
    int checkFolder(int folder, const std::filesystem::path& path, bool& moved) override {
        struct stat held {};
        struct stat named {};
        if (::fstat(folder, &held) != 0) return errno;
        if (::stat(path.c_str(), &named) != 0) {
            // A path that names nothing, or a file on the way: the folder is not there.
            if (errno != ENOENT && errno != ENOTDIR) return errno;
            moved = true;
            return 0;
        }
        moved = held.st_dev != named.st_dev || held.st_ino != named.st_ino;
        return 0;
    }
    std::filesystem::path folderPath(int folder) override {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
        // A removed folder has no path any more.
        if (ec || path.empty() || path.is_relative() || path.string().ends_with(" (deleted)")) return {};
        return path;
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

// The first bytes of `name`, at most `most`, cut before a character (of UTF-8, a file name's
// encoding here) rather than inside one.
std::string leading(const std::string& name, size_t most) {
    if (name.size() <= most) return name;
    size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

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

OutputFile::Placement OutputFile::failure(Failed failed, int err) {
    Placement placement;
    placement.failed = failed;
    placement.err = err;
    return placement;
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
    // However long the final name (the folder may take no more), the temporary one fits.
    const long longest = ::fpathconf(m_folder, _PC_NAME_MAX);
    const size_t nameMax = longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
    int err = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && err == EEXIST; ++attempt) {
        const std::string own = "." + m_calls.uniquePart() + ".tmp";
        std::string temporary = leading(name, nameMax > own.size() ? nameMax - own.size() : 0) + own;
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
    if (m_name.empty()) return failure(Failed::Flush, EBADF);
    // A file kept by a placement that found its name taken has been flushed already.
    if (m_fd >= 0) {
        if (const int err = m_calls.sync(m_fd); err != 0) {
            discard();
            return failure(Failed::Flush, err);
        }
        closeFile();
    }
    // The rename acts in the folder held since the start: where the final path now names
    // another folder, the file would take its name where nobody looks for it.
    bool moved = false;
    if (const int err = m_calls.checkFolder(m_folder, folderOf(m_final), moved); err != 0 || moved) {
        discard();
        return failure(moved ? Failed::FolderChanged : Failed::FolderUnreachable, err);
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
    if (err == EEXIST && existing == Existing::Keep) return failure(Failed::Exists, err);
    if (err != 0) {
        discard();
        return failure(Failed::Rename, err);
    }
    err = m_calls.syncFolder(m_folder);
    Placement placed = failure(err != 0 ? Failed::FolderFlush : Failed::Nothing, err);
    placed.renamed = true;
    // A move between the look and the rename left the file in the moved folder.
    if (const int lookErr = m_calls.checkFolder(m_folder, folderOf(m_final), moved); lookErr != 0 || moved) {
        placed.failed = moved ? Failed::FolderChanged : Failed::FolderUnreachable;
        placed.err = lookErr;
        if (moved)
            if (const std::filesystem::path now = m_calls.folderPath(m_folder); !now.empty())
                placed.movedTo = now / name;
    }
    closeFolder();
    return placed;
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
