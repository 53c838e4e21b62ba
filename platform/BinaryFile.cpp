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

[[noreturn]] void raiseErrno(bool creating) { throw RuntimeError(errorNumberFromErrno(errno, creating)); }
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
      m_append(other.m_append) {}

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
    }
    return *this;
}

void BinaryFile::open(const std::filesystem::path& path, OpenMode mode) {
    close();
    int fd = -1;
    bool creating = mode != OpenMode::Input;
    // Opened without blocking, so that a named pipe in a file's place is refused below rather
    // than waiting for ever for a writer; regular files behave the same either way.
    constexpr int kCommon = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case OpenMode::ReadWrite:
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | kCommon, 0666);
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                fd = ::open(path.c_str(), O_RDONLY | kCommon);
            break;
        case OpenMode::Output: fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kCommon, 0666); break;
        case OpenMode::Input: fd = ::open(path.c_str(), O_RDONLY | kCommon); break;
        case OpenMode::Append: fd = ::open(path.c_str(), O_WRONLY | O_CREAT | kCommon, 0666); break;
        case OpenMode::CreateNew: fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kCommon, 0666); break;
    }
    if (fd < 0) raiseErrno(creating);
    struct stat st {};
    // A folder, a named pipe or a socket is no file of records or text.
    if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        ::close(fd);
        throw RuntimeError(kPathFileAccessError);
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_pos = 0;
    m_buffer.clear();
    m_bufferStart = 0;
    m_append = mode == OpenMode::Append;
    if (m_append) m_pos = st.st_size;
}

void BinaryFile::close() {
    if (m_fd < 0) return;
    int fd = m_fd;
    try {
        flush();
    } catch (...) {
        ::close(fd);
        m_fd = -1;
        m_buffer.clear();
        throw;
    }
    m_fd = -1;
    if (::close(fd) != 0) raiseErrno(false);
}

void BinaryFile::requireOpen() const {
    if (m_fd < 0) throw RuntimeError(kBadFileNameOrNumber);
}

void BinaryFile::seek(int64_t position) {
    requireOpen();
    if (position < 1) throw RuntimeError(kBadRecordNumber);
    m_pos = position - 1;
}

void BinaryFile::flush() {
    if (m_fd < 0 || m_buffer.empty()) return;
    size_t done = 0;
    while (done < m_buffer.size()) {
        ssize_t n = ::pwrite(m_fd, m_buffer.data() + done, m_buffer.size() - done,
                             static_cast<off_t>(m_bufferStart) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            m_buffer.clear();
            raiseErrno(false);
        }
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
}

std::string BinaryFile::readSome(size_t count) {
    requireOpen();
    flush();
    std::string out(count, '\0');
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(m_fd, out.data() + got, count - got, static_cast<off_t>(m_pos) + static_cast<off_t>(got));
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

std::string BinaryFile::readToEnd(size_t limit) {
    requireOpen();
    const int64_t reported = std::max<int64_t>(0, length() - m_pos);
    // Room for what the system reports and one byte more, to see the end; doubled while the
    // file goes on.
    std::string out(std::min<size_t>(limit, static_cast<size_t>(reported) + 1), '\0');
    size_t got = 0;
    while (got < limit) {
        if (got == out.size()) out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 1 << 16)), '\0');
        const ssize_t n = ::pread(m_fd, out.data() + got, out.size() - got, static_cast<off_t>(m_pos) + static_cast<off_t>(got));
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
    if (static_cast<int64_t>(count) > length() - start) throw RuntimeError(kInputPastEndOfFile);
    std::string out = readSome(count);
    if (out.size() != count) {
        m_pos = start;
        throw RuntimeError(kInputPastEndOfFile);
    }
    return out;
}

void BinaryFile::write(std::string_view bytes) {
    requireOpen();
    if (m_append) m_pos = std::max(m_pos, length());
    if (!m_buffer.empty() && m_pos != m_bufferStart + static_cast<int64_t>(m_buffer.size())) flush();
    if (m_buffer.empty()) m_bufferStart = m_pos;
    m_buffer.append(bytes);
    m_pos += static_cast<int64_t>(bytes.size());
    if (m_buffer.size() >= kFlushThreshold) flush();
}

void BinaryFile::truncate(int64_t length) {
    requireOpen();
    flush();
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
