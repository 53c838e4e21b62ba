#pragma once
// A file that takes its name only when it is whole (a report's PDF, the working copy of an
// invoice). It is written into a temporary file of its own beside the final name, created new
// (never an existing name, never through a link), so that runs sharing a folder never write
// into each other's file; a writer writes through the descriptor created here, lent to it,
// never opening the file by name. Every step acts relative to one descriptor of the folder,
// opened once: the file is flushed to disk before it takes the final name by a rename, and the
// folder after it, so that a power cut leaves the earlier file or the new one whole; on every
// other way out it is removed, also when a signal ends the program (see TerminationCleanup.h).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Services.h"

namespace platform {

/// The system calls of the output file's life, so that a test can record them or make one
/// fail. Each returns 0 or the C library's error number; `folder` is a descriptor that
/// openFolder gave.
class OutputCalls {
public:
    virtual ~OutputCalls() = default;
    /// Opens the folder `path`, for the calls that act in it.
    virtual int openFolder(const std::filesystem::path& path, int& folder) = 0;
    /// Creates `name` in `folder` new for writing, failing on any existing name, a link included.
    virtual int createNew(int folder, const std::string& name, int& fd) = 0;
    /// Flushes the file's bytes to the disk.
    virtual int sync(int fd) = 0;
    /// Looks whether `path` still names the folder open as `folder`. Returns 0, with `moved`
    /// set when the path names another folder or nothing (the folder was moved away or
    /// replaced, by another folder or a link to one, since it was opened); or the error number
    /// of a path that cannot be looked up (search permission lost on a parent, an I/O error).
    virtual int checkFolder(int folder, const std::filesystem::path& path, bool& moved) = 0;
    /// Where the folder open as `folder` is now, for messages; empty when that is not known.
    virtual std::filesystem::path folderPath(int folder) = 0;
    virtual int rename(int folder, const std::string& from, const std::string& to) = 0;
    /// The rename that refuses a name that exists (EEXIST), whatever it names. Where the file
    /// system has neither the rename that refuses nor hard links, it refuses every name.
    virtual int renameNoReplace(int folder, const std::string& from, const std::string& to) = 0;
    /// Flushes a folder's entries to the disk.
    virtual int syncFolder(int folder) = 0;
    virtual int remove(int folder, const std::string& name) = 0;
    /// Closes a file's or a folder's descriptor.
    virtual void close(int fd) = 0;
    /// A part of a file name drawn for this run; creation retries with another while the
    /// name is taken.
    virtual std::string uniquePart() = 0;
};

/// The real system calls.
OutputCalls& systemOutputCalls();

/// The rename in `folder` that refuses an existing name where a file system refuses the flag
/// that asks for it: a second name that cannot replace one (a hard link), then the first removed.
/// Where hard links are refused too, EEXIST whatever `to` names: nothing else can refuse a name
/// that another process may take between a look and the rename.
int renameByLink(int folder, const std::string& from, const std::string& to);

class OutputFile : public FileHandOver {
public:
    explicit OutputFile(OutputCalls& calls = systemOutputCalls());
    /// A file not put in place is removed.
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Opens the folder of `finalPath` and creates this run's file in it: the final name, "."
    /// and a part no other run holds, then ".tmp"; the final name cut short where the whole
    /// would pass the longest name the folder takes. Until the file is placed or discarded,
    /// every signal that ends the program removes it first. Returns 0 or the
    /// error number of the step that failed.
    int create(const std::filesystem::path& finalPath);
    bool isOpen() const { return m_fd >= 0; }
    /// The name of this run's file in the output folder; empty when there is none.
    const std::string& temporaryName() const { return m_name; }
    /// Where this run's file stands, for messages.
    std::filesystem::path temporaryPath() const;
    /// This run's file, lent under its temporary name to a writer, which writes through the
    /// descriptor and never closes it. The descriptor stays open until place() or discard(),
    /// which come only once the writer is done with it.
    std::optional<Lent> lend(const std::string& name) override;
    /// Appends `bytes` to this run's file; returns 0 or the C library's error number.
    int write(std::string_view bytes);

    /// The step of place() that failed; Exists: the name is taken and was kept, and this
    /// run's file stays for another name. FolderChanged: the final path no longer names the
    /// folder held since the start; FolderUnreachable: it cannot be looked up (`err`).
    enum class Failed { Nothing, Flush, FolderChanged, FolderUnreachable, Rename, FolderFlush, Exists };
    struct Placement {
        Failed failed = Failed::Nothing;
        int err = 0;
        /// The file took its name in the folder held since the start; a FolderChanged or
        /// FolderUnreachable found after that leaves it there.
        bool renamed = false;
        /// Where the file is when its folder was moved after it took its name, when known.
        std::filesystem::path movedTo;
        /// The file holds the final name (its folder may not have reached the disk).
        bool inPlace() const { return failed == Failed::Nothing || failed == Failed::FolderFlush; }
    };
    /// What a placement does with a name that exists already. `Keep` finds every name taken
    /// where the file system lacks the calls that keep one atomically (renameNoReplace).
    enum class Existing { Replace, Keep };
    /// Flushes the file, renames it to the final name and flushes the folder. The file does
    /// not take the final name when the output folder is no longer where it was (moved away
    /// or replaced during the run): the final path would not name it. The folder is looked at
    /// again after the rename, for a move that came in between. When the file does not reach
    /// the final name it is removed, except when `Keep` finds the name taken.
    Placement place(Existing existing = Existing::Replace);
    /// The same with `name`, a name in the final path's folder.
    Placement placeAs(const std::string& name, Existing existing);
    /// Removes the temporary file; nothing when there is none.
    void discard();

private:
    static Placement failure(Failed failed, int err);
    void closeFile();
    void closeFolder();

    OutputCalls& m_calls;
    int m_folder = -1;  // the output folder, opened once a run
    int m_fd = -1;
    std::filesystem::path m_final;
    std::string m_name;  // the temporary file's name while it exists
};

}  // namespace platform
