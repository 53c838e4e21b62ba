// The report programs with no viewer named, as on a fresh machine: a good run hands its PDF to
// xdg-open, which the setup installs, and ends well. Without a desktop xdg-open passes the file
// to $BROWSER, here a script that writes down what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Program {
    const char* executable;
    const char* pdf;  // in COPIEPDF
};

}  // namespace

TEST(ReportProgramsWithTheDefaultViewer, AGoodRunHandsItsPdfToXdgOpen) {
    const Program programs[] = {
        {QORN_MARSOLT, "reg-iva ESEMPIO S. .pdf"},
        {QORN_MARSOLT1, "Reg-iva ESEMPIO S. .pdf"},
        {QORN_DARVEL, "Giornale ESEMPIO S. .pdf"},
        {QORN_OSTREL, "Iva periodica ESEMPIO S. .pdf"},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.executable);
        testsupport::TempDir programDir;
        const fs::path opened = programDir / "opened.txt";
        const fs::path browser = programDir / "browser.sh";
        testsupport::writeFile(browser, "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + ".part' && mv '" +
                                            opened.string() + ".part' '" + opened.string() + "'\n");
        fs::permissions(browser, fs::perms::owner_all);
        const std::vector<std::string> environment = {
            "QORN_DOSDEVICES=" + (fs::path(QORN_SOURCE_DIR) / "samples" / "dosdevices").string(),
            "QORN_PROGRAM_DIR=" + programDir.path().string(),
            "QORN_VIEWER=",  // no viewer named: the default one
            "BROWSER=" + browser.string(),
            // No desktop: xdg-open's own way for a machine without one.
            "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION=", "KDE_FULL_SESSION=",
            "GNOME_DESKTOP_SESSION_ID="};
        testsupport::ProgramRun run({p.executable}, environment, programDir / "errors.txt");
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
        ASSERT_TRUE(testsupport::waitForFile(opened)) << run.errors();
        EXPECT_EQ(testsupport::readFile(opened), (programDir / "COPIEPDF" / p.pdf).string());
    }
}
