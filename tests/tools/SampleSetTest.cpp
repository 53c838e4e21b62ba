#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tools/samples/FixedRecord.h"
#include "tools/samples/SampleSet.h"

namespace fs = std::filesystem;

namespace {

TEST(SampleSet, TheCommittedSamplesAreWhatTheGeneratorWrites) {
    testsupport::TempDir dir;
    samples::writeSampleSet(dir.path());
    const fs::path committed = fs::path(QORN_SOURCE_DIR) / "samples" / "dosdevices";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), dir.path());
        const fs::path there = committed / relative;
        ASSERT_TRUE(fs::exists(there)) << relative;
        if (relative.extension() == ".pdf") {
            // The writer's own output may change with the writer: checked, not compared.
            EXPECT_EQ(testsupport::qpdfCheck(there), 0) << relative;
        } else {
            EXPECT_TRUE(testsupport::readFile(entry.path()) == testsupport::readFile(there))
                << relative << " differs: run samplegen samples/dosdevices";
        }
    }
    EXPECT_EQ(files, 9);
}

TEST(SampleSet, FixedRecordsPlaceTheirFields) {
    samples::FixedRecord r(12);
    r.put(2, "ABCDEF", 3).putRight(6, "7", 3).put(10, "xyz");
    EXPECT_EQ(r.text(), " ABC   7 xyz");
    EXPECT_EQ(samples::amountText(-1205), "-12.05");
    EXPECT_EQ(samples::amountText(7), "0.07");
}

}  // namespace
