#pragma once
// The life of a report's output file. Each run writes its PDF into a temporary file of its
// own beside the final name, created new (never an existing name, never through a link),
// so that runs sharing a folder never write into each other's file. The file is flushed to
// disk before it takes the final name by a rename, and the folder after it, so that a power
// cut leaves the earlier PDF or the new one whole; on every other way out it is removed.
#include <filesystem>
#include <string>

namespace reports {

/// The system calls of the output file's life, so that a test can record them or make one
/// fail. Each returns 0 or the C library's error number.
class OutputCalls {
public:
    virtual ~OutputCalls() = default;
    /// Creates `path` new for writing, failing on any existing name, a link included.
    virtual int createNew(const std::filesystem::path& path, int& fd) = 0;
    /// A path that opens the very file behind `fd` whatever becomes of its name; empty when
    /// the system has none.
    virtual std::filesystem::path pathOf(int fd) = 0;
    /// Flushes the file's bytes to the disk.
    virtual int sync(int fd) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// The rename that refuses a name that exists (EEXIST), whatever it names.
    virtual int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Flushes a folder's entries to the disk.
    virtual int syncFolder(const std::filesystem::path& folder) = 0;
    virtual int remove(const std::filesystem::path& path) = 0;
    virtual void close(int fd) = 0;
    /// A part of a file name drawn for this run; creation retries with another while the
    /// name is taken.
    virtual std::string uniquePart() = 0;
};

/// The real system calls.
OutputCalls& systemOutputCalls();

/// The rename that refuses an existing name where a file system refuses the flag that asks
/// for it: a second name that cannot replace one (a hard link), then the first removed.
int renameByLink(const std::filesystem::path& from, const std::filesystem::path& to);

class OutputFile {
public:
    explicit OutputFile(OutputCalls& calls = systemOutputCalls());
    /// A file not put in place is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Creates this run's file beside `finalPath`: the final name, "." and a part no other
    /// run holds, then ".tmp". Returns 0 or the error number of the creation.
    int create(const std::filesystem::path& finalPath);
    bool isOpen() const { return m_fd >= 0; }
    /// What follows the final name in the temporary file's name.
    const std::string& suffix() const { return m_suffix; }
    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    /// The path a writer opens to write this file: the open file itself, so that nothing
    /// done to the name can send the bytes elsewhere; empty when the system has no such path.
    std::filesystem::path writerPath() const;

    /// The step of place() that failed; Exists: the name is taken and was kept, and this
    /// run's file stays for another name.
    enum class Failed { Nothing, Flush, Rename, FolderFlush, Exists };
    struct Placement {
        Failed failed = Failed::Nothing;
        int err = 0;
        /// The file holds the final name (its folder may not have reached the disk).
        bool inPlace() const { return failed == Failed::Nothing || failed == Failed::FolderFlush; }
    };
    /// What a placement does with a name that exists already.
    enum class Existing { Replace, Keep };
    /// Flushes the file, renames it to the final path and flushes the folder. When the file
    /// does not reach the final name it is removed, except when `Keep` finds the name taken.
    Placement place(Existing existing = Existing::Replace);
    /// The same with `name`, a name in the final path's folder.
    Placement placeAs(const std::string& name, Existing existing);
    /// Removes the temporary file; nothing when there is none.
    void discard();

private:
    void closeFile();

    OutputCalls& m_calls;
    int m_fd = -1;
    std::filesystem::path m_final, m_temporary;
    std::string m_suffix;
};

}  // namespace reports
