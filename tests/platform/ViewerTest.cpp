/*
 * Checks SystemViewer, which takes its program from QORN_VIEWER: "none" opens nothing, any other
 * value is started with the file path as its one argument, and a program that does not exist
 * raises a RuntimeError.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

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
    // The script writes a .tmp file and renames it, so waitForFile never sees a half-written log.
    testsupport::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + log.string() + ".tmp\"\nmv \"" +
                                       log.string() + ".tmp\" \"" + log.string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    setenv("QORN_VIEWER", script.c_str(), 1);
    // A shell would split this path or run touch, so a single argument and no pwned file show that
    // no shell was involved.
    const std::string tricky = (dir / "a b; touch pwned $(id).pdf").string();
    SystemViewer().open(tricky);
    // Set back to none so that later tests open nothing.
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
        // 53 is the number expected when the program is missing.
        EXPECT_EQ(e.number(), 53);
    }
    setenv("QORN_VIEWER", "none", 1);
}
