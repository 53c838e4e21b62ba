#pragma once
// A file open by number in the programs' sense: binary access with a 1-based position,
// failures raised as numbered run-time errors. Writes are buffered; the handle closes itself.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class OpenMode {
    ReadWrite,  ///< binary access: read and write, created empty when missing; read-only when writing is
                ///< denied, each write then refused with error 75 and the system's cause
    Output,     ///< sequential output: created, or emptied when it exists
    Input,      ///< reading only; the file must exist
    Append,     ///< sequential append: created when missing, writes go to the end
    CreateNew,  ///< sequential output to a file that must not exist yet (error 58 otherwise)
};

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    /// Opens `path` (a path on disk); an open file is closed first. Raises the mapped error;
    /// a folder, a named pipe or a socket raises error 75 at once, without waiting. A regular
    /// file is opened as usual: an open that a file server's lease holds up waits for it.
    void open(const std::filesystem::path& path, OpenMode mode);
    /// Writes through `fd`, a file open for writing whose descriptor stays its owner's:
    /// sequential output from its start, as after open() with OpenMode::Output of a new file,
    /// and close() leaves the descriptor open. An open file is closed first.
    void borrow(int fd);
    /// Closes the file, writing out what is buffered. Closing a closed file does nothing. A
    /// close that fails is an error only when something was written through the file: one that
    /// was only read has lost nothing.
    void close();
    bool isOpen() const { return m_fd >= 0; }

    /// Moves to the 1-based byte `position`; below 1 raises error 63 (bad record number).
    void seek(int64_t position);
    /// The 1-based position of the next byte to read or write.
    int64_t position() const { return m_pos + 1; }

    /// Reads exactly `count` bytes at the current position, or raises error 62 (input past
    /// end of file) and reads nothing.
    std::string read(size_t count);
    /// Reads up to `count` bytes at the current position.
    std::string readSome(size_t count);
    /// Reads from the current position to the end of the file as reading finds it, whatever
    /// length the system reports (a file of /proc reports none), but at most `limit` bytes.
    std::string readToEnd(size_t limit);
    /// Writes `bytes` at the current position.
    void write(std::string_view bytes);
    /// Writes `bytes` at the current position straight to the file (after what is buffered).
    /// A write that fails part-way (a full disk, a file-size limit) undoes what it changed
    /// before it raises the error: the bytes it wrote over get their old values back, and those
    /// it added beyond the end go again (the file is cut back to its old length, or, when
    /// something now lies beyond them, they become zeros, so that no record another program
    /// added meanwhile is lost). Bytes that no longer hold what this write put there are another
    /// program's, and stay.
    void writeOrUndo(std::string_view bytes);
    /// Writes out what is buffered.
    void flush();
    /// Takes an advisory lock on the whole file, which every program that locks the file this
    /// way (or with POSIX record locks) respects: exclusive when the file is open for writing,
    /// shared when it could only be opened for reading. Never waits: false when another program
    /// holds a lock that stands in the way. Closing the file gives the lock back. A file system
    /// that keeps no locks locks nothing, and the answer is true.
    bool tryLock();
    /// Gives the lock back; nothing when none is held.
    void unlock();
    /// Whether `path` names the open file (the same file on the same device): false once another
    /// file has taken the name (a new file renamed over it) or the name has gone.
    bool isNamedBy(const std::filesystem::path& path) const;
    /// Cuts the file to `length` bytes, or extends it with zero bytes (after writing out what
    /// is buffered).
    void truncate(int64_t length);
    /// The length of the file in bytes.
    int64_t length();

private:
    void requireOpen() const;
    void requireWritable() const;
    int m_fd = -1;
    int64_t m_pos = 0;     // 0-based
    std::string m_buffer;  // bytes to be written at m_bufferStart
    int64_t m_bufferStart = 0;
    bool m_append = false;
    bool m_readOnly = false;  // opened for reading only
    int m_writeRefusal = 0;   // the errno that refused a binary-access open for writing
    bool m_borrowed = false;  // the descriptor is another's: close() does not close it
    bool m_written = false;   // bytes have gone to the file since it was opened
};

}  // namespace platform
