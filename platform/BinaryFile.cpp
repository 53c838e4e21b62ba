#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/RuntimeError.h"

namespace platform {

namespace {
constexpr size_t kFlushThreshold = 1 << 16;

[[noreturn]] void raiseErrno(bool creating) {
    throw RuntimeError::fromSystem(errorNumberFromErrno(errno, creating), errno);
}

// pread and pwrite of a whole range, as far as they go; false on a failure.
bool readAt(int fd, std::string& out, size_t count, int64_t at) {
    out.assign(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out.data() + got, count - got, static_cast<off_t>(at) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

bool writeAt(int fd, std::string_view bytes, int64_t at, size_t* written = nullptr) {
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (written) *written = done;
    return ok;
}

int64_t fileLength(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Undoes a write of `written` at `start` into a file that was `lengthBefore` long and held
// `overwritten` from `start` on, as far as the written bytes are still there. Best effort: the
// write's own failure is what the caller reports.
void undoWrite(int fd, std::string_view written, int64_t start, std::string_view overwritten, int64_t lengthBefore) {
    if (written.empty()) return;
    std::string now;
    if (!readAt(fd, now, written.size(), start) || now != written) return;
    writeAt(fd, overwritten.substr(0, std::min(overwritten.size(), written.size())), start);
    const int64_t end = start + static_cast<int64_t>(written.size());
    if (end <= lengthBefore) return;
    if (fileLength(fd) <= end) {
        if (::ftruncate(fd, static_cast<off_t>(lengthBefore)) == 0) return;
    }
    const int64_t from = std::max(start, lengthBefore);
    writeAt(fd, std::string(static_cast<size_t>(end - from), '\0'), from);
}
}  // namespace

BinaryFile::~BinaryFile() {
    try {
        close();
    } catch (...) {
        // A destructor cannot report; the bytes already written stay as they are.
    }
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_pos(other.m_pos),
      m_buffer(std::move(other.m_buffer)),
      m_bufferStart(other.m_bufferStart),
      m_append(other.m_append),
      m_readOnly(other.m_readOnly),
      m_writeRefusal(other.m_writeRefusal),
      m_borrowed(other.m_borrowed),
      m_written(other.m_written) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        try {
            close();
        } catch (...) {
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_pos = other.m_pos;
        m_buffer = std::move(other.m_buffer);
        m_bufferStart = other.m_bufferStart;
        m_append = other.m_append;
        m_readOnly = other.m_readOnly;
        m_writeRefusal = other.m_writeRefusal;
        m_borrowed = other.m_borrowed;
        m_written = other.m_written;
    }
    return *this;
}

namespace {

bool isRefusedType(const struct stat& st) {
    return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

// open(2) with `flags`, refusing a folder, a named pipe or a socket (error 75) before it is
// opened for reading or writing: such an open of a pipe would wait for its other end. The path
// is first taken as a handle that reads nothing and waits for nothing (O_PATH); once its type is
// known, the file behind that handle is opened, so nothing put in its place meanwhile is opened.
// A regular file is thus opened as usual, without O_NONBLOCK: an open that a file server's lease
// holds up waits for the lease to be given back rather than failing. Returns -1 with errno set.
int openRegular(const std::filesystem::path& path, int flags) {
    const int handle = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (handle < 0) {
        if (errno != ENOENT || !(flags & O_CREAT)) return -1;
        // Nothing there yet, so no lease to wait for: created without blocking, in case a pipe
        // was put there meanwhile, and checked like any other.
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && isRefusedType(st)) {
            ::close(fd);
            throw RuntimeError(kPathFileAccessError);
        }
        if (const int now = ::fcntl(fd, F_GETFL); now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
        return fd;
    }
    struct stat st {};
    if (::fstat(handle, &st) != 0 || isRefusedType(st)) {
        ::close(handle);
        throw RuntimeError(kPathFileAccessError);
    }
    if ((flags & O_CREAT) && (flags & O_EXCL)) {
        ::close(handle);
        errno = EEXIST;
        return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    int fd = ::open(self.c_str(), flags & ~(O_CREAT | O_EXCL));
    // Without /proc the path is opened again by its name.
    if (fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) fd = ::open(path.c_str(), flags, 0666);
    const int err = errno;
    ::close(handle);
    errno = err;
    return fd;
}

}  // namespace

void BinaryFile::open(const std::filesystem::path& path, OpenMode mode) {
    close();
    int fd = -1;
    bool creating = mode != OpenMode::Input;
    int writeRefusal = 0;
    switch (mode) {
        case OpenMode::ReadWrite:
            fd = openRegular(path, O_RDWR | O_CREAT | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
                writeRefusal = errno;
                fd = openRegular(path, O_RDONLY | O_CLOEXEC);
            }
            break;
        case OpenMode::Output:
            fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
            break;
        case OpenMode::Input:
            fd = openRegular(path, O_RDONLY | O_CLOEXEC);
            break;
        case OpenMode::Append:
            fd = openRegular(path, O_WRONLY | O_CREAT | O_CLOEXEC);
            break;
        case OpenMode::CreateNew:
            fd = openRegular(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
            break;
    }
    if (fd < 0) raiseErrno(creating);
    int64_t size = 0;
    if (struct stat st{}; ::fstat(fd, &st) == 0) size = st.st_size;
    m_fd = fd;
    m_pos = 0;
    m_buffer.clear();
    m_bufferStart = 0;
    m_append = mode == OpenMode::Append;
    m_readOnly = mode == OpenMode::Input || writeRefusal != 0;
    m_writeRefusal = writeRefusal;
    m_borrowed = false;
    m_written = false;
    if (m_append) m_pos = size;
}

void BinaryFile::borrow(int fd) {
    close();
    m_fd = fd;
    m_pos = 0;
    m_buffer.clear();
    m_bufferStart = 0;
    m_append = false;
    m_readOnly = false;
    m_writeRefusal = 0;
    m_borrowed = true;
    m_written = false;
}

void BinaryFile::close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    const bool owned = !m_borrowed;
    try {
        flush();
    } catch (...) {
        m_fd = -1;
        m_borrowed = false;
        if (owned) ::close(fd);
        m_buffer.clear();
        throw;
    }
    m_fd = -1;
    m_borrowed = false;
    if (owned && ::close(fd) != 0 && m_written) raiseErrno(false);
}

void BinaryFile::requireOpen() const {
    if (m_fd < 0) throw RuntimeError(kBadFileNameOrNumber);
}

void BinaryFile::requireWritable() const {
    requireOpen();
    // Open for reading only because writing was refused: each write is refused the same way.
    if (m_writeRefusal != 0) throw RuntimeError::fromSystem(kPathFileAccessError, m_writeRefusal);
}

void BinaryFile::seek(int64_t position) {
    requireOpen();
    if (position < 1) throw RuntimeError(kBadRecordNumber);
    m_pos = position - 1;
}

void BinaryFile::flush() {
    if (m_fd < 0 || m_buffer.empty()) return;
    m_written = true;
    const bool written = writeAt(m_fd, m_buffer, m_bufferStart);
    const int err = errno;
    m_buffer.clear();
    errno = err;
    if (!written) raiseErrno(false);
}

std::string BinaryFile::readSome(size_t count) {
    requireOpen();
    flush();
    std::string out;
    if (!readAt(m_fd, out, count, m_pos)) raiseErrno(false);
    m_pos += static_cast<int64_t>(out.size());
    return out;
}

std::string BinaryFile::readToEnd(size_t limit) {
    requireOpen();
    const int64_t reported = std::max<int64_t>(0, length() - m_pos);
    // Room for what the system reports and one byte more, to see the end; doubled while the
    // file goes on.
    std::string out(std::min<size_t>(limit, static_cast<size_t>(reported) + 1), '\0');
    size_t got = 0;
    while (got < limit) {
        if (got == out.size()) out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 1 << 16)), '\0');
        const ssize_t n =
            ::pread(m_fd, out.data() + got, out.size() - got, static_cast<off_t>(m_pos) + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseErrno(false);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    m_pos += static_cast<int64_t>(got);
    return out;
}

std::string BinaryFile::read(size_t count) {
    requireOpen();
    int64_t start = m_pos;
    // A short read is the end of the file: no need to ask the file's size before each read.
    std::string out = readSome(count);
    if (out.size() != count) {
        m_pos = start;
        throw RuntimeError(kInputPastEndOfFile);
    }
    return out;
}

void BinaryFile::write(std::string_view bytes) {
    requireWritable();
    if (m_append) m_pos = std::max(m_pos, length());
    if (!m_buffer.empty() && m_pos != m_bufferStart + static_cast<int64_t>(m_buffer.size())) flush();
    if (m_buffer.empty()) m_bufferStart = m_pos;
    m_buffer.append(bytes);
    m_pos += static_cast<int64_t>(bytes.size());
    if (m_buffer.size() >= kFlushThreshold) flush();
}

void BinaryFile::writeOrUndo(std::string_view bytes) {
    requireWritable();
    flush();
    if (m_append) m_pos = std::max(m_pos, length());
    const int64_t start = m_pos;
    const int64_t lengthBefore = length();
    std::string overwritten;
    if (start < lengthBefore &&
        !readAt(m_fd, overwritten, static_cast<size_t>(std::min<int64_t>(bytes.size(), lengthBefore - start)), start))
        raiseErrno(false);
    size_t done = 0;
    m_written = true;
    if (!writeAt(m_fd, bytes, start, &done)) {
        const int err = errno;
        undoWrite(m_fd, bytes.substr(0, done), start, overwritten, lengthBefore);
        errno = err;
        raiseErrno(false);
    }
    m_pos = start + static_cast<int64_t>(bytes.size());
}

bool BinaryFile::tryLock() {
    requireOpen();
    struct flock whole {};
    whole.l_type = m_readOnly ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(m_fd, F_OFD_SETLK, &whole) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        // A file system that keeps no locks (some network shares) is written as before.
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return true;
        raiseErrno(false);
    }
    return true;
}

void BinaryFile::unlock() {
    if (m_fd < 0) return;
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(m_fd, F_OFD_SETLK, &whole);
}

bool BinaryFile::isNamedBy(const std::filesystem::path& path) const {
    requireOpen();
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0) raiseErrno(false);
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

void BinaryFile::truncate(int64_t length) {
    requireWritable();
    flush();
    m_written = true;
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) raiseErrno(false);
}

int64_t BinaryFile::length() {
    requireOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) raiseErrno(false);
    int64_t size = st.st_size;
    if (!m_buffer.empty()) size = std::max(size, m_bufferStart + static_cast<int64_t>(m_buffer.size()));
    return size;
}

}  // namespace platform
