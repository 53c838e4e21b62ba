#include <gtest/gtest.h>

#include <set>

#include "tests/support/TestSupport.h"
#include "tools/samples/FixedRecord.h"
#include "tools/samples/SampleSet.h"

namespace fs = std::filesystem;

namespace {

// The regular files under `root`, by their paths relative to it.
std::set<fs::path> filesUnder(const fs::path& root) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root));
    return files;
}

TEST(SampleSet, TheCommittedSamplesAreWhatTheGeneratorWrites) {
    testsupport::TempDir dir;
    samples::writeSampleSet(dir / "dosdevices");
    samples::writeWindowSamples(dir.path());
    const fs::path committed = fs::path(QORN_SOURCE_DIR) / "samples";
    const std::set<fs::path> written = filesUnder(dir.path());
    // Every file the generator writes is committed, and nothing else is.
    EXPECT_EQ(filesUnder(committed), written);
    for (const fs::path& relative : written) {
        const fs::path there = committed / relative;
        ASSERT_TRUE(fs::exists(there)) << relative;
        if (relative.extension() == ".pdf") {
            // The writer's own output may change with the writer: checked, not compared.
            EXPECT_EQ(testsupport::qpdfCheck(there), 0) << relative;
        } else {
            EXPECT_TRUE(testsupport::readFile(dir.path() / relative) == testsupport::readFile(there))
                << relative << " differs: run samplegen samples/dosdevices";
        }
    }
    // The data drive as letter and colon (the report programs read the letter, the invoice
    // importer both), and the year of the sample invoices.
    EXPECT_EQ(testsupport::readFile(dir / "dosdevices/c:/disco.ute"), "D:        ");
    EXPECT_EQ(testsupport::readFile(dir / "dosdevices/d:/RIVUV/anno1.dat"), "2024      ");
}

TEST(SampleSet, TheInvoicesAreWellFormedXml) {
    testsupport::TempDir dir;
    samples::writeWindowSamples(dir.path());
    int invoices = 0;
    for (const auto& entry : fs::directory_iterator(dir / "invoices")) {
        ++invoices;
        std::string err;
        EXPECT_EQ(testsupport::run({"xmllint", "--noout", entry.path().string()}, nullptr, &err), 0)
            << entry.path().filename() << ": " << err;
    }
    EXPECT_GE(invoices, 2);
}

TEST(SampleSet, FixedRecordsPlaceTheirFields) {
    samples::FixedRecord r(12);
    r.put(2, "ABCDEF", 3).putRight(6, "7", 3).put(10, "xyz");
    EXPECT_EQ(r.text(), " ABC   7 xyz");
    EXPECT_EQ(samples::amountText(-1205), "-12.05");
    EXPECT_EQ(samples::amountText(7), "0.07");
}

}  // namespace
