// Seeded random sequences of the public members, as a careless caller would make them: every
// document that ends with ErrNumber 0 must pass qpdf --check, render with pdftoppm without a
// complaint, and hold the page count that was written, as qpdf and our own reader count them.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/MemberSequence.h"
#include "pdf/core/Foliomat.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr unsigned kShards = 4;
constexpr unsigned kSequencesPerShard = 75;

// Random calls; three sequences in four begin with BeginDoc, so that most end a document.
std::vector<uint8_t> seededBytes(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(40 + random() % 400);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (seed % 4 != 0) {
        bytes[0] = 2;  // BeginDoc
        bytes[1] = 0;  // of the usual output file
    }
    return bytes;
}

// What pdftoppm says, less its word on colours that name a pattern the document does not
// define: the colour members take any name that is not a colour as a pattern's.
std::string withoutUnknownPatterns(const std::string& complaints) {
    std::string kept;
    size_t start = 0;
    while (start < complaints.size()) {
        size_t end = complaints.find('\n', start);
        end = end == std::string::npos ? complaints.size() : end + 1;
        const std::string line = complaints.substr(start, end - start);
        if (line.find("Unknown pattern") == std::string::npos) kept += line;
        start = end;
    }
    return kept;
}

class MemberSequence : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(MemberSequence, EveryDocumentReportedFineIsSound) {
    testsupport::FakePlatform fake;
    memberfuzz::SequenceRunner runner(fake.root / "work");
    unsigned checked = 0;
    const unsigned first = GetParam() * kSequencesPerShard + 1;
    for (unsigned seed = first; seed < first + kSequencesPerShard; ++seed) {
        const std::vector<uint8_t> bytes = seededBytes(seed);
        foliomat::Foliomat pdf(fake.services());
        memberfuzz::ByteSource source(bytes.data(), bytes.size());
        runner.run(pdf, source, [&](const std::filesystem::path& file, int32_t pages) {
            ++checked;
            std::string report;
            ASSERT_EQ(testsupport::qpdfCheck(file, &report), 0) << "seed " << seed << "\n"
                                                                << report << "\ncalls:" << runner.log();
            std::string rendered, complaints;
            testsupport::run({"pdftoppm", "-r", "4", file.string()}, &rendered, &complaints);
            EXPECT_EQ(withoutUnknownPatterns(complaints), "") << "seed " << seed << "\ncalls:" << runner.log();
            std::string npages;
            testsupport::run({"qpdf", "--show-npages", file.string()}, &npages);
            EXPECT_EQ(npages, std::to_string(pages) + "\n") << "seed " << seed << "\ncalls:" << runner.log();
            // Our reader gives up protected files; every other one it reads back.
            if (testsupport::readFile(file).find("\n/Encrypt ") != std::string::npos) return;
            foliomat::Foliomat reader(fake.services());
            std::string title, subject, author;
            bool encrypted = false, pdfa = false;
            EXPECT_EQ(reader.GetInfo(file.string(), title, subject, author, encrypted, pdfa), pages)
                << "seed " << seed << "\ncalls:" << runner.log();
        });
        if (HasFatalFailure()) return;
    }
    // Most sequences end a document that is checked; a change that made nearly every run fail
    // early would leave this test checking nothing.
    EXPECT_GT(checked, kSequencesPerShard / 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MemberSequence, ::testing::Range(0u, kShards));
