#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "platform/Process.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;

// What a started program (the viewer, Pelliron's editor) gets from the program that starts
// it: /dev/null as its standard input, output and error, and every signal at its default with
// none blocked, whatever the starting program ignores or holds back.
TEST(StartedProgram, GetsDevNullAndEverySignalAtItsDefault) {
    testsupport::TempDir dir;
    const fs::path script = dir / "record.sh";
    const fs::path record = dir / "record.txt";
    testsupport::writeFile(script,
                           "#!/bin/sh\n" + testsupport::startedStateLines("\"$1.part\"") + "mv \"$1.part\" \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGUSR1);
    sigaddset(&held, SIGTERM);
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &held, &before), 0);
    const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
    const auto hup = std::signal(SIGHUP, SIG_IGN);
    startDetached(script.string(), {record.string()});
    std::signal(SIGHUP, hup);
    std::signal(SIGXFSZ, xfsz);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(testsupport::waitForFile(record));
    EXPECT_EQ(testsupport::readFile(record),
              "/dev/null\n/dev/null\n/dev/null\nSigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// Nor does it get any other descriptor of the starting program, though not marked
// close-on-exec (a caller's `5>&1`, a file the program holds open): also where close_range is
// refused, as by kernels before 5.11 (ENOSYS, or EINVAL for the flag that marks them), and
// where the open descriptors cannot be listed either.
TEST(StartedProgram, GetsNoOtherDescriptorOfTheStartingProgram) {
    struct Row {
        std::string name;
        std::vector<testsupport::Refusal> refused;
    };
    const Row rows[] = {
        {"close_range", {}},
        {"no close_range", {{SYS_close_range, ENOSYS}}},
        {"no flag of close_range, no listing", {{SYS_close_range, EINVAL}, {SYS_getdents64, ENOSYS}}},
    };
    for (const Row& row : rows) {
        testsupport::TempDir dir;
        const fs::path script = dir / "record.sh";
        const fs::path record = dir / "record.txt";
        testsupport::writeFile(script,
                               "#!/bin/sh\nfor fd in 61 137 200; do if [ -e /proc/$$/fd/$fd ]; then echo $fd open; "
                               "else echo $fd closed; fi; done > \"$1.part\"\nmv \"$1.part\" \"$1\"\n");
        ::chmod(script.c_str(), 0755);
        const std::string said = testsupport::withCallsRefused(row.refused, [&] {
            const int devnull = ::open("/dev/null", O_RDWR);  // not close-on-exec
            for (int fd : {61, 137, 200})                     // numbers nothing else holds
                if (::fcntl(fd, F_GETFD) >= 0 || ::dup2(devnull, fd) != fd)
                    return std::string("failed: no descriptor ") + std::to_string(fd);
            startDetached(script.string(), {record.string()});
            if (!testsupport::waitForFile(record)) return std::string("failed: nothing recorded");
            return testsupport::readFile(record);
        });
        EXPECT_EQ(said, "61 closed\n137 closed\n200 closed\n") << row.name;
    }
}
