#pragma once
// The table tests of short call sequences that a careless caller makes: each case runs its
// calls on a fresh object and then EndDoc. The case passes when EndDoc fails or ErrNumber()
// is not 0 (the failure is reported), or when the file passes qpdf --check and pdftoppm
// renders it without a word on standard error. Run-time errors that a member raises are
// ignored, as the report programs ignore a statement that fails; no other exception may
// leave a member. Where a sequence settles how a member behaves, its `settles` checks that
// on the finished file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "pdf/core/Foliomat.h"
#include "tests/support/TestSupport.h"

namespace misusetest {

struct Seq {
    testsupport::FakePlatform& fake;
    foliomat::Foliomat& pdf;
    std::filesystem::path out;     // the file that the final EndDoc ends, checked afterwards
    std::filesystem::path second;  // the file of a second document

    /// A call whose run-time error the sequence ignores; returns its number (0: none).
    int call(const std::function<void()>& f) { return testsupport::errorOf(f); }
    void begin(const std::filesystem::path& p) { pdf.BeginDoc(p.string()); }
};

struct Case {
    const char* name;
    std::function<void(Seq&)> calls;
    /// Checks of what the case settles, on the finished file (run whenever EndDoc succeeds).
    std::function<void(Seq&, const std::string& file)> settles;
};

inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

/// Runs a case and checks its outcome as told above.
inline void runCase(const Case& c) {
    testsupport::FakePlatform fake;
    foliomat::Foliomat pdf(fake.services());
    Seq run{fake, pdf, fake.root / "out.pdf", fake.root / "second.pdf"};
    c.calls(run);
    if (::testing::Test::HasFatalFailure()) return;
    const int endError = testsupport::errorOf([&] { pdf.EndDoc(); });
    if (endError != 0 || pdf.ErrNumber() != 0) {
        // The failure is reported; what the case settles is still checked on the file.
        if (c.settles && endError == 0) c.settles(run, testsupport::readFile(run.out));
        return;
    }
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(run.out, &report), 0) << report;
    std::string rendered, complaints;
    EXPECT_EQ(testsupport::run({"pdftoppm", "-r", "10", run.out.string()}, &rendered, &complaints), 0);
    EXPECT_EQ(complaints, "");
    EXPECT_FALSE(rendered.empty());
    if (c.settles) c.settles(run, testsupport::readFile(run.out));
}

inline std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace misusetest
