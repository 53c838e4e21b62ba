#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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
