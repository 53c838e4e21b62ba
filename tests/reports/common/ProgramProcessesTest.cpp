// The report programs run as processes of their own, as users start them: two runs that
// share one program folder (two users of a shared installation, or a register started
// twice) each write their own file, and a run that ends well has put a whole PDF in place.
#include <gtest/gtest.h>

#include "tests/reports/journal/JournalFixture.h"
#include "tests/reports/vatregister/RegisterFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ProgramRun;

namespace {

enum class Program { Marsolt, Marsolt1, Darvel };

const char* nameOf(Program p) {
    return p == Program::Marsolt ? "marsolt" : p == Program::Marsolt1 ? "marsolt1" : "darvel";
}

fs::path executableOf(Program p) {
    return p == Program::Marsolt ? QORN_MARSOLT : p == Program::Marsolt1 ? QORN_MARSOLT1 : QORN_DARVEL;
}

// The name each program gives the PDF of the test data (names match without regard to
// case, so both registers name one file once either exists).
std::string outputOf(Program p) {
    return p == Program::Marsolt    ? "reg-iva ALFA COMME .pdf"
           : p == Program::Marsolt1 ? "Reg-iva ALFA COMME .pdf"
                                    : "Giornale BETA SERVI .pdf";
}

// One user's installation: drives with the exports of `records` documents (or operations)
// and the template; the program folder is shared.
struct Installation : reporttest::ReportFixture {
    Installation(Program program, int records, const fs::path& sharedProgramDir) {
        programDir = sharedProgramDir;
        putDiskFile('D');
        putTemplate();
        if (program == Program::Darvel) {
            journaltest::JournalHeader header;
            std::string bytes = header.record(static_cast<size_t>(records));
            const std::string operation = journaltest::Operation{}.record();
            for (int i = 0; i < records; ++i) bytes += operation;
            putExport("giod.tmp", bytes);
            return;
        }
        registertest::Header header;
        header.documents = records;
        putExport("regd.tmp", header.record());
        std::string bytes;
        for (const registertest::Doc& d : registertest::plainDocs(records)) bytes += d.record();
        putExport(program == Program::Marsolt ? "regi.tmp" : "regi1.tmp", bytes);
    }
    ProgramRun start(Program program, const std::string& errorsName, bool followed = false) {
        return reporttest::startReportProgram(executableOf(program), fake.root / "dosdevices", programDir,
                                              fake.root / errorsName, {/*ordinaryUser=*/false, followed});
    }
};

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The temporary files in `folder`: a run's own, beside the PDF it is writing.
std::vector<fs::path> temporaryFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::path& file : filesIn(folder))
        if (file.extension() == ".tmp") files.push_back(file);
    return files;
}

TEST(ReportProcesses, TwoRunsIntoOneProgramFolderEachPutTheirOwnWholePdf) {
    struct Row {
        Program first, second;
        bool earlier;  // an earlier PDF holds the first program's name when they start
    };
    using P = Program;
    const Row rows[] = {
        {P::Marsolt, P::Marsolt1, true},  {P::Marsolt1, P::Marsolt, true}, {P::Marsolt, P::Marsolt1, false},
        {P::Marsolt1, P::Marsolt, false}, {P::Marsolt, P::Marsolt, false}, {P::Darvel, P::Darvel, true},
    };
    // The first run is held once its PDF is written into its own file, before the file takes
    // its name; the second runs whole meanwhile. The first lists enough records to fill many
    // pages, the second one page, so that each PDF tells which run wrote it.
    constexpr int kLong = 600, kShort = 1;
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.first)) + " then " + nameOf(row.second) +
                                 (row.earlier ? " over an earlier PDF" : "");
        testsupport::TempDir shared;
        const fs::path copiepdf = shared / "COPIEPDF";
        Installation one(row.first, kLong, shared.path()), two(row.second, kShort, shared.path());
        if (row.earlier) testsupport::writeFile(copiepdf / outputOf(row.first), "the PDF of an earlier run");
        fs::create_directories(copiepdf);

        ProgramRun first = one.start(row.first, "first.err", true);
        ASSERT_TRUE(first.holdAt(testsupport::isRename)) << name << ": the first run ended without renaming a file\n"
                                                         << first.errors();
        EXPECT_EQ(temporaryFilesIn(copiepdf).size(), 1u) << name;
        ProgramRun second = two.start(row.second, "second.err");
        EXPECT_EQ(second.exitCode(), 0) << name << "\n" << second.errors();
        first.release();
        EXPECT_EQ(first.exitCode(), 0) << name << "\n" << first.errors();
        EXPECT_EQ(first.errors(), "") << name;
        EXPECT_EQ(second.errors(), "") << name;

        // Every PDF in place is whole, and nothing else is left. Each run put its own file in
        // place; where both runs have one name, the run that ended last holds it.
        const bool oneName = row.first == row.second || row.earlier;
        std::map<fs::path, int> expectedPages;
        expectedPages[copiepdf / outputOf(row.first)] = 0;  // many pages
        if (!oneName) expectedPages[copiepdf / outputOf(row.second)] = 1;
        std::vector<fs::path> expectedFiles;
        for (const auto& [file, pages] : expectedPages) expectedFiles.push_back(file);
        EXPECT_EQ(filesIn(copiepdf), expectedFiles) << name;
        for (const auto& [file, pages] : expectedPages) {
            std::string report;
            EXPECT_EQ(testsupport::qpdfCheck(file, &report), 0) << name << " " << file << "\n" << report;
            const int count = reporttest::pageCount(file);
            if (pages == 0)
                EXPECT_GT(count, 10) << name << " " << file;
            else
                EXPECT_EQ(count, pages) << name << " " << file;
        }
    }
}

TEST(ReportProcesses, ARunWithOneSkippedStepEndsWithItsCount) {
    // One value that cannot be read, read twice (for the end of the VAT lines and for its
    // text), is one skipped step.
    testsupport::TempDir shared;
    Installation user(Program::Marsolt, 1, shared.path());
    registertest::Doc doc;
    doc.vat.push_back({"10", "1E999", "5.00", "IVA 10%", ""});
    user.putExport("regi.tmp", doc.record());
    ProgramRun run = user.start(Program::Marsolt, "marsolt.err");
    EXPECT_EQ(run.exitCode(), 1);
    const fs::path pdf = shared / "COPIEPDF" / outputOf(Program::Marsolt);
    EXPECT_EQ(run.errors(),
              "marsolt: C:\\qorn\\regi.tmp, record 1, campo 19: il valore \"1E999\" è fuori dall'intervallo dei "
              "numeri: non entra nei calcoli e, dove è stampato, compare com'è. Correggerlo nel gestionale e rifare "
              "l'esportazione\n"
              "marsolt: 1 passo saltato in tutto\n"
              "marsolt: PDF scritto in \"" +
                  pdf.string() + "\" con i problemi detti sopra; nessun visualizzatore avviato\n");
    EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);
    EXPECT_EQ(filesIn(shared / "COPIEPDF"), std::vector<fs::path>{pdf});
}

}  // namespace
