#include "platform/BinaryFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include "platform/RuntimeError.h"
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
    for (const char* name : {"pipe", "sock"}) {
        for (OpenMode mode : {OpenMode::Input, OpenMode::ReadWrite, OpenMode::Output, OpenMode::Append}) {
            BinaryFile f;
            EXPECT_EQ(errorOf([&] { f.open(dir / name, mode); }), kPathFileAccessError)
                << name << " " << static_cast<int>(mode);
            EXPECT_FALSE(f.isOpen());
        }
    }
    ::close(sock);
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

TEST(BinaryFile, ReadOnlyFileOpensForReading) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
    TempDir dir;
    testsupport::writeFile(dir / "ro", "abc");
    ::chmod((dir / "ro").c_str(), 0444);
    BinaryFile f;
    f.open(dir / "ro", OpenMode::ReadWrite);
    EXPECT_EQ(f.read(3), "abc");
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
