#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/BinaryFile.h"
#include "platform/RuntimeError.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testsupport::TempDir;

using testsupport::errorOf;

TEST(BinaryFile, ReadWriteCreatesMissingFileEmpty) {
    TempDir dir;
    BinaryFile f;
    f.open(dir / "new.dat", OpenMode::ReadWrite);
    EXPECT_EQ(f.length(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "new.dat"));
}

TEST(BinaryFile, ReadsWholeRecordsOrNothing) {
    TempDir dir;
    testsupport::writeFile(dir / "f", "0123456789");
    BinaryFile f;
    f.open(dir / "f", OpenMode::ReadWrite);
    f.seek(4);
    EXPECT_EQ(f.read(3), "345");
    EXPECT_EQ(f.position(), 7);
    EXPECT_EQ(errorOf([&] { f.read(5); }), 62);
    EXPECT_EQ(f.position(), 7);  // a failed read moves nothing
    EXPECT_EQ(errorOf([&] { f.seek(0); }), 63);
    EXPECT_EQ(f.read(4), "6789");
}

TEST(BinaryFile, BufferedWritesAreSeenByReadsAndLength) {
    TempDir dir;
    BinaryFile f;
    f.open(dir / "f", OpenMode::ReadWrite);
    f.write("hello");
    f.write(" world");
    EXPECT_EQ(f.length(), 11);
    f.seek(1);
    f.write("J");
    f.seek(1);
    EXPECT_EQ(f.read(11), "Jello world");
    f.seek(20);
    f.write("!");  // writing past the end extends the file
    EXPECT_EQ(f.length(), 20);
    f.close();
    EXPECT_EQ(testsupport::readFile(dir / "f"), std::string("Jello world") + std::string(8, '\0') + "!");
}

TEST(BinaryFile, ErrorsMapToRunTimeNumbers) {
    TempDir dir;
    BinaryFile f;
    EXPECT_EQ(errorOf([&] { f.read(1); }), 52);  // nothing open
    EXPECT_EQ(errorOf([&] { f.open(dir / "no" / "such" / "f", OpenMode::ReadWrite); }), 76);
    EXPECT_EQ(errorOf([&] { f.open(dir / "absent", OpenMode::Input); }), 53);
    EXPECT_EQ(errorOf([&] { f.open(dir.path(), OpenMode::ReadWrite); }), 75);
}

namespace {

// Runs `opens` on a thread of its own. When it has not returned within half a minute (far more
// than any open takes, however busy the machine) an open is waiting for the other end of
// `pipe`: the test fails, and the pipe is opened from both ends until the thread returns, so
// that the test binary ends instead of waiting for ever.
void withoutWaitingForTheOtherEnd(const std::filesystem::path& pipe, const std::function<void()>& opens) {
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    std::thread thread([&] {
        opens();
        returned.set_value();
    });
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        ADD_FAILURE() << "an open waited for the other end of the pipe";
        while (done.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
            for (int flags : {O_RDONLY | O_NONBLOCK, O_WRONLY | O_NONBLOCK})
                if (const int fd = ::open(pipe.c_str(), flags); fd >= 0) ::close(fd);
        }
    }
    thread.join();
}

}  // namespace

// A named pipe or a socket in a file's place is refused at once in every mode: opening it
// never waits for the other end.
TEST(BinaryFile, PipesAndSocketsAreRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "sock").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    withoutWaitingForTheOtherEnd(dir / "pipe", [&] {
        for (const char* name : {"pipe", "sock"}) {
            for (OpenMode mode : {OpenMode::Input, OpenMode::ReadWrite, OpenMode::Output, OpenMode::Append}) {
                BinaryFile f;
                EXPECT_EQ(errorOf([&] { f.open(dir / name, mode); }), kPathFileAccessError)
                    << name << " " << static_cast<int>(mode);
                EXPECT_FALSE(f.isOpen());
            }
        }
    });
    ::close(sock);
}

// A file server holds a lease on a file it serves (kernel oplocks, NFS delegations): an open
// waits until the server has given the lease back, then succeeds, as a plain open does. Here
// another program holds a write lease; the open is still waiting when the holder is asked for
// the lease, and the holder gives it back only when the test lets it.
TEST(BinaryFile, AFileUnderALeaseOpensOnceTheHolderGivesItBack) {
    TempDir dir;
    const std::filesystem::path file = dir / "served.dat";
    testsupport::writeFile(file, "record");
    testsupport::OtherProgram server({testsupport::fileHolder(), "lease", file.string()});
    const std::optional<std::string> leased = server.nextLine();
    ASSERT_TRUE(leased);
    if (*leased == "no lease") GTEST_SKIP() << "this file system takes no leases";
    ASSERT_EQ(*leased, "held");
    BinaryFile f;
    std::promise<int> opened;
    std::future<int> result = opened.get_future();
    std::thread opener([&] { opened.set_value(errorOf([&] { f.open(file, OpenMode::Input); })); });
    EXPECT_EQ(server.nextLine(), "asked") << "the lease holder was never asked for its lease";
    EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the open did not wait for the lease";
    EXPECT_EQ(server.finish(), 0);  // gives the lease back
    opener.join();
    EXPECT_EQ(result.get(), 0);
    if (f.isOpen()) {
        EXPECT_EQ(f.read(6), "record");
    }
}

// The lock never waits: while another program holds the file it is refused at once, and
// taken once that program has let go; while it is held, no other program can take it.
TEST(BinaryFile, TryLockAnswersAtOnceWhetherAnotherProgramHoldsTheFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "coda.dat";
    testsupport::writeFile(file, "record");
    BinaryFile f;
    f.open(file, OpenMode::ReadWrite);
    testsupport::OtherProgram holder({testsupport::fileHolder(), "lock", file.string()});
    ASSERT_EQ(holder.nextLine(), "held");
    EXPECT_FALSE(f.tryLock());
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_TRUE(f.tryLock());
    std::string said;
    testsupport::run({testsupport::fileHolder(), "try", file.string()}, &said);
    EXPECT_EQ(said, "taken\n");
    f.unlock();
    testsupport::run({testsupport::fileHolder(), "try", file.string()}, &said);
    EXPECT_EQ(said, "free\n");
}

TEST(BinaryFile, TruncateCutsOrExtendsAfterWritingWhatIsBuffered) {
    TempDir dir;
    BinaryFile f;
    f.open(dir / "f", OpenMode::ReadWrite);
    f.write("0123456789");
    f.truncate(4);
    EXPECT_EQ(f.length(), 4);
    f.truncate(6);
    f.close();
    EXPECT_EQ(testsupport::readFile(dir / "f"), std::string("0123") + std::string(2, '\0'));
}

// A file that may not be written opens for reading; each write is then refused with error 75,
// the cause kept for the message, and the file stays as it was.
TEST(BinaryFile, ReadOnlyFileOpensForReadingAndRefusesWrites) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    testsupport::writeFile(dir / "ro", "abc");
    ::chmod((dir / "ro").c_str(), 0444);
    const bool ran = testsupport::asOrdinaryUser([&] {
        BinaryFile f;
        f.open(dir / "ro", OpenMode::ReadWrite);
        EXPECT_EQ(f.read(3), "abc");
        for (const auto& write : std::vector<std::function<void()>>{[&] { f.write("x"); }, [&] { f.writeOrUndo("x"); },
                                                                    [&] { f.truncate(0); }}) {
            try {
                write();
                ADD_FAILURE() << "a write was let through";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), kPathFileAccessError);
                EXPECT_EQ(e.cause(), EACCES);
            }
        }
        f.close();
    });
    if (!ran) GTEST_SKIP() << "root cannot act as an ordinary user here";
    EXPECT_EQ(testsupport::readFile(dir / "ro"), "abc");
}

TEST(BinaryFile, OutputEmptiesAndAppendExtends) {
    TempDir dir;
    testsupport::writeFile(dir / "f", "old contents");
    BinaryFile f;
    f.open(dir / "f", OpenMode::Output);
    f.write("new");
    f.close();
    f.open(dir / "f", OpenMode::Append);
    f.write("+more");
    f.close();
    EXPECT_EQ(testsupport::readFile(dir / "f"), "new+more");
}

TEST(BinaryFile, ABorrowedDescriptorIsWrittenAndLeftOpenForItsOwner) {
    TempDir dir;
    const int fd = ::open((dir / "lent").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        BinaryFile f;
        f.borrow(fd);
        f.write("xyz");
        f.seek(1);
        f.write("a");
        EXPECT_EQ(f.length(), 3);
        f.close();
        EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);  // still open
        f.borrow(fd);
        f.write("more");  // buffered: the destructor writes it out and leaves the descriptor open
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(testsupport::readFile(dir / "lent"), "more");
}
