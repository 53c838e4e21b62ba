#pragma once
// Helpers shared by the tests: scratch folders, a fake Windows drive layout, recorded
// platform services and the external PDF tools used as oracles.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Viewer.h"
#include "tests/support/CallRefusal.h"

namespace testsupport {

class FollowedChild;

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// A scratch dosdevices folder with drive "c:" (and more on request), and services whose
/// message boxes are recorded, whose clock and random numbers are fixed and whose viewer
/// only remembers what it was asked to open.
class FakePlatform {
public:
    explicit FakePlatform(std::string appTitle = "Test");
    /// The folder behind a drive letter, created on first use.
    std::filesystem::path drive(char letter = 'c');
    platform::Services services();

    TempDir root;
    platform::RecordingMessageBox messages;
    platform::FixedClock clock{platform::LocalDateTime{2024, 3, 5, 14, 7, 9, 60}};
    platform::SequenceRandom random{{0.5f}};
    platform::RecordingViewer viewer;
    platform::DriveMap drives;
    std::string appTitle;
};

/// While it lives, this thread's file permissions are checked as for an ordinary user
/// (nobody) when the process runs as root, who may write anything; nothing changes for an
/// ordinary user. The folders the test reaches must be open to others.
class OrdinaryUser {
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    /// False when root could not change its file-system identity.
    bool holds() const { return m_holds; }

private:
    bool m_switched = false;
    bool m_holds = true;
};

/// Runs `f` as an OrdinaryUser. False, without running `f`, when root cannot change that.
bool asOrdinaryUser(const std::function<void()>& f);

/// Where an ordinary user reaches `file` (a built program, a library it preloads), for a test
/// run as root that starts a program as that user: the checkout may lie in a folder only root
/// may enter (its home). For root, a second name of the file (a copy where the file system
/// takes no hard link) in a folder of this test process open to others, made once a process;
/// for an ordinary user, `file` itself.
std::filesystem::path reachableByOthers(const std::filesystem::path& file);

/// Runs `f` under a file-size limit of `bytes`, SIGXFSZ ignored as the programs ignore it: a
/// write that reaches the limit fails as on a full disk. Limit and signal are as before after.
void withFileSizeLimit(uint64_t bytes, const std::function<void()>& f);

/// The run-time error number that `f` raises, 0 when it raises none.
int errorOf(const std::function<void()>& f);

/// How many times `part` stands in `text`, overlapping places included.
int countOf(std::string_view text, std::string_view part);

/// `n` bytes from a Mersenne twister seeded with `seed`: the same bytes on every run.
std::string randomBytes(size_t n, uint32_t seed);

/// Waits until `path` exists: a file that another process puts in place (by a rename, so that
/// it is whole) as the sign that it has done its part. False when none came within a minute.
bool waitForFile(const std::filesystem::path& path);

/// Shell lines that write, into the file named by the shell word `record` (a path in quotes or
/// a variable), what the shell was started with: where its descriptors 0, 1 and 2 lead, then
/// its SigBlk and SigIgn lines, one a line. They read the signal masks before the shell starts
/// any command: the shell's own masks change for a moment while it starts one.
std::string startedStateLines(const std::string& record);

/// Writes bytes to a file, creating its folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
/// Reads a whole file as bytes.
std::string readFile(const std::filesystem::path& path);
/// The value of `field` ("SigIgn", "VmSize") in the status of process `pid` (/proc/<pid>/status;
/// this process's when 0), without the blanks before it; empty when there is no such field.
std::string processStatus(const std::string& field, pid_t pid = 0);

/// Runs a command (argument vector, no shell) and returns its exit status; its standard
/// output goes to `out` when given.
int run(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);

/// Runs `body` in a child process and returns the text it returned, or one that starts with
/// "failed: " when the child did not end normally (an exception, a signal).
std::string inChildProcess(const std::function<std::string()>& body);

/// The same with the child followed from its start (followMe), for a test that sets where the
/// child meets another process: `meanwhile` gets it held there, runs it to the call the test
/// names (FollowedChild::runUntil) and does what must come while it waits; the child goes on
/// once `meanwhile` has returned.
std::string inFollowedChild(const std::function<std::string()>& body,
                            const std::function<void(FollowedChild&)>& meanwhile);

/// Runs `body` in a child process in which the calls that `refusals` names are refused for
/// real (refuseCalls), as a file system or an older kernel refuses them; the same text.
std::string withCallsRefused(const std::vector<Refusal>& refusals, const std::function<std::string()>& body);

/// Runs `body` in a child process with a mount namespace of its own, in which `folder` (which
/// must exist) is a new tmpfs mounted with `options` ("size=64k,nr_inodes=2"): a small disk
/// that fills up for real and that nobody outside the child sees. Returns the text `body`
/// returned, or one that starts with "failed: " when the child could not mount the disk (it
/// needs root) or did not end normally. Nothing `body` writes on that disk outlives the child.
std::string onSmallDisk(const std::filesystem::path& folder, const std::string& options,
                        const std::function<std::string()>& body);

/// From now on no thread and no process can be made in this process: clone and clone3 fail
/// with EAGAIN, as the kernel answers at the user's limit on processes. A seccomp filter, which
/// nothing lifts: for a process of the test's own (see rerunThisTest). False when it could not
/// be set.
bool refuseNewThreads();

/// Runs the test that runs now again, alone, in a process of its own (this test program started
/// again), with the environment variable `variable` set to 1; its wait status. The test tells
/// the two runs apart by the variable.
int rerunThisTest(const std::string& variable);
/// Ends the process of a rerun with the test's outcome (0 when it passed), at once: the end of
/// a program, whose leak check needs a thread, does not run.
[[noreturn]] void endRerun();

/// Exit status of `qpdf --check` on a file (0 only for a clean file); its output in `report`.
int qpdfCheck(const std::filesystem::path& pdf, std::string* report = nullptr);

}  // namespace testsupport
