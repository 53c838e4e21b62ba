// The report programs under a file-size limit (prlimit --fsize), run as built: a write beyond
// the limit is a failed write that the program reports, not a signal that ends it with the PDF
// half written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/apps/ReportPrograms.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(ReportProgramsUnderAFileSizeLimit, AWriteBeyondTheLimitIsReportedAndTheEarlierPdfStays) {
    for (const apptest::ReportProgram& p : apptest::kReportPrograms) {
        SCOPED_TRACE(p.name);
        testsupport::TempDir programDir;
        const std::vector<std::string> environment = {
            "QORN_DOSDEVICES=" + (fs::path(QORN_SOURCE_DIR) / "samples" / "dosdevices").string(),
            "QORN_PROGRAM_DIR=" + programDir.path().string(), "QORN_VIEWER=none"};
        const fs::path pdf = programDir / "COPIEPDF" / p.pdf;

        // The whole run, to know how large the PDF grows.
        testsupport::ProgramRun whole({p.executable}, environment, programDir / "errors.txt");
        ASSERT_EQ(whole.wait(), 0) << whole.errors();
        ASSERT_TRUE(fs::exists(pdf));
        const std::string earlier = testsupport::readFile(pdf);

        // The same run with room for half of it.
        std::string errors;
        const int status = testsupport::runUnderFileSizeLimit(static_cast<long>(earlier.size() / 2), {p.executable},
                                                              environment, programDir / "errors.txt", &errors);
        ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << errors;
        EXPECT_NE(errors.find(std::string(p.name) + ": il PDF \"" + pdf.string() + "\" non si può scrivere"),
                  std::string::npos)
            << errors;
        // The lost output is one problem, said once, however much was left to draw.
        EXPECT_EQ(testsupport::countOf(errors, "non si può scrivere"), 1) << errors;
        EXPECT_NE(errors.find("\n" + std::string(p.name) + ": 1 passo saltato in tutto\n"), std::string::npos) << errors;
        EXPECT_EQ(testsupport::readFile(pdf), earlier);
    }
}
