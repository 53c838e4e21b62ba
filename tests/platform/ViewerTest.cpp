#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/RuntimeError.h"
#include "platform/Viewer.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(Viewer, NoneOpensNothing) {
    setenv("QORN_VIEWER", "none", 1);
    SystemViewer v;
    EXPECT_NO_THROW(v.open("/nonexistent/file.pdf"));
}

TEST(Viewer, PathIsOneArgumentAndNoShellIsInvolved) {
    testsupport::TempDir dir;
    fs::path script = dir / "viewer.sh";
    fs::path log = dir / "args.txt";
    testsupport::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + log.string() + ".tmp\"\nmv \"" +
                                       log.string() + ".tmp\" \"" + log.string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    setenv("QORN_VIEWER", script.c_str(), 1);
    const std::string tricky = (dir / "a b; touch pwned $(id).pdf").string();
    SystemViewer().open(tricky);
    setenv("QORN_VIEWER", "none", 1);
    ASSERT_TRUE(testsupport::waitForFile(log));
    EXPECT_EQ(testsupport::readFile(log), "1\n" + tricky + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(Viewer, MissingProgramIsFileNotFound) {
    setenv("QORN_VIEWER", "/nonexistent/viewer-program", 1);
    try {
        SystemViewer().open("/tmp/x.pdf");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    setenv("QORN_VIEWER", "none", 1);
}

// What a started program (the viewer, Pelliron's editor) gets from the program that starts
// it: /dev/null as its standard input, output and error, and every signal at its default with
// none blocked, whatever the starting program ignores or holds back.
TEST(Viewer, AStartedProgramGetsDevNullAndEverySignalAtItsDefault) {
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
