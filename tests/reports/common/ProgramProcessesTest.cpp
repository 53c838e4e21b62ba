// The report programs run as processes of their own, as users start them: two runs that
// share one program folder (two users of a shared installation, or a register started
// twice) each write their own file, and a run that ends well has put a whole PDF in place.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <functional>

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
    // The same run under `under`, a command that runs the program ("refuse_calls", its
    // refusals, "--"), with the viewer `viewer`.
    ProgramRun startUnder(Program program, const std::string& errorsName, ProgramRun::Options options,
                          std::vector<std::string> under, const std::string& viewer = "none") {
        under.push_back(executableOf(program).string());
        return ProgramRun(under,
                          {"QORN_DOSDEVICES=" + (fake.root / "dosdevices").string(),
                           "QORN_PROGRAM_DIR=" + programDir.string(), "QORN_VIEWER=" + viewer},
                          fake.root / errorsName, options);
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

// The rename that gives a file its name whatever holds it (renameat, or renameat2 without
// flags), at its entry.
bool isReplacingRename(const testsupport::SystemCall& call) {
    return testsupport::isRename(call) && !(call.number == SYS_renameat2 && call.args[4] != 0);
}

// The run of a register whose header counts one document more than its export holds: it
// cannot have read all of its input.
void makeIncomplete(Installation& user, int records) {
    registertest::Header header;
    header.documents = records + 1;
    user.putExport("regd.tmp", header.record());
}

TEST(ReportProcesses, WithoutTheCallsThatKeepANameAnIncompleteRunNeverTakesTheRegistersName) {
    // As on a file system without the rename that refuses an existing name, or without hard
    // links too (a FAT disk, some shares): the calls are refused for real.
    const std::string noFlag = "renameat2:4=EINVAL", noLinks = "linkat=EPERM";
    struct Row {
        std::string name;
        std::vector<std::string> refused;
        bool completeMeanwhile;  // a complete run puts its PDF in place while the incomplete one places its own
        bool takesTheName;
    };
    const Row rows[] = {
        {"hard links, the name free", {noFlag}, false, true},
        {"no hard links, the name free", {noFlag, noLinks}, false, false},
        {"no hard links, a complete run meanwhile", {noFlag, noLinks}, true, false},
    };
    constexpr int kIncomplete = 1, kComplete = 3;  // documents
    for (const Row& row : rows) {
        testsupport::TempDir shared;
        const fs::path copiepdf = shared / "COPIEPDF";
        fs::create_directories(copiepdf);
        Installation incomplete(Program::Marsolt, kIncomplete, shared.path()),
            complete(Program::Marsolt, kComplete, shared.path());
        makeIncomplete(incomplete, kIncomplete);
        std::vector<std::string> under = {REFUSE_CALLS};
        under.insert(under.end(), row.refused.begin(), row.refused.end());
        under.push_back("--");

        std::string completePdf;  // as the complete run put it in place
        ProgramRun first =
            incomplete.startUnder(Program::Marsolt, "incomplete.err", {false, row.completeMeanwhile}, under);
        if (row.completeMeanwhile) {
            // Held where it would give its file a name whatever holds it; the complete run
            // places its PDF meanwhile.
            ASSERT_TRUE(first.holdAt(isReplacingRename)) << row.name << "\n" << first.errors();
            ProgramRun second = complete.startUnder(Program::Marsolt, "complete.err", {}, under);
            EXPECT_EQ(second.exitCode(), 0) << row.name << "\n" << second.errors();
            completePdf = testsupport::readFile(copiepdf / outputOf(Program::Marsolt));
            first.release();
        }
        EXPECT_EQ(first.exitCode(), 1) << row.name << "\n" << first.errors();

        const fs::path final = copiepdf / outputOf(Program::Marsolt);
        const fs::path beside = copiepdf / "reg-iva ALFA COMME incompleto.pdf";
        const fs::path incompletePdf = row.takesTheName ? final : beside;
        std::vector<fs::path> expected = {incompletePdf};
        if (row.completeMeanwhile) expected.push_back(final);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(copiepdf), expected) << row.name;
        EXPECT_EQ(testsupport::qpdfCheck(incompletePdf), 0) << row.name;
        if (row.completeMeanwhile) {
            EXPECT_TRUE(testsupport::readFile(final) == completePdf) << row.name << ": the complete PDF was replaced";
            EXPECT_EQ(testsupport::qpdfCheck(final), 0) << row.name;
        }
    }
}

// A viewer that cannot be found: a run that tried to start one would say so.
const std::string kMissingViewer = "/nonexistent/viewer";

TEST(ReportProcesses, AProgramFolderReplacedAsThePdfTakesItsNameIsSaidWithWhereThePdfIs) {
    struct Row {
        std::string name;
        std::function<void(const fs::path& copiepdf, const fs::path& elsewhere)> replace;
    };
    const Row rows[] = {
        {"moved away", [](const fs::path&, const fs::path&) {}},
        {"replaced by another folder with a PDF of that name",
         [](const fs::path& copiepdf, const fs::path&) {
             testsupport::writeFile(copiepdf / outputOf(Program::Marsolt), "another folder's PDF");
         }},
        {"replaced by a link", [](const fs::path& copiepdf,
                                  const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, copiepdf); }},
    };
    for (const Row& row : rows) {
        testsupport::TempDir shared;
        const fs::path copiepdf = shared / "COPIEPDF", moved = shared / "moved", elsewhere = shared / "elsewhere";
        fs::create_directories(copiepdf);
        fs::create_directories(elsewhere);
        Installation user(Program::Marsolt, 3, shared.path());
        // Held at the rename: the folder has been looked at, and is moved before the file takes its name.
        ProgramRun run = user.startUnder(Program::Marsolt, "marsolt.err", {false, true}, {}, kMissingViewer);
        ASSERT_TRUE(run.holdAt(testsupport::isRename)) << row.name << "\n" << run.errors();
        fs::rename(copiepdf, moved);
        row.replace(copiepdf, elsewhere);
        run.release();
        EXPECT_EQ(run.exitCode(), 1) << row.name;
        const std::string name = outputOf(Program::Marsolt);
        EXPECT_EQ(run.errors(), "marsolt: PDF scritto in \"" + (moved / name).string() + "\", non in \"" +
                                    (copiepdf / name).string() + "\": la cartella \"" + copiepdf.string() +
                                    "\" è stata spostata o sostituita durante l'esecuzione; nessun visualizzatore "
                                    "avviato\n")
            << row.name;
        EXPECT_EQ(filesIn(moved), std::vector<fs::path>{moved / name}) << row.name;
        EXPECT_EQ(testsupport::qpdfCheck(moved / name), 0) << row.name;
        EXPECT_TRUE(filesIn(elsewhere).empty()) << row.name;
        if (fs::is_directory(copiepdf) && !fs::is_symlink(copiepdf)) {
            EXPECT_EQ(testsupport::readFile(copiepdf / name), "another folder's PDF") << row.name;
        }
    }
}

TEST(ReportProcesses, AProgramFolderOutOfReachIsSaidWithTheCauseNotAsAMove) {
    struct Row {
        std::string name;
        std::function<bool(const testsupport::SystemCall&)> holdAt;  // where the folder goes out of reach
        int status;
        std::vector<std::string> said;  // <pdf> and <folder> stand for the paths
        bool inPlace;
    };
    const Row rows[] = {
        {"before the folder is looked at",
         [](const testsupport::SystemCall& call) { return call.entry && call.number == SYS_fsync; },
         1,
         {"il PDF non si può mettere in <pdf>: la cartella <folder> non si può raggiungere (permesso negato). "
          "Rifare la stampa",
          "PDF non scritto; nessun visualizzatore avviato"},
         false},
        {"as the PDF takes its name",
         testsupport::isRename,
         1,
         {"il PDF è stato messo nella cartella <folder>, che poi non si è potuta raggiungere (permesso negato): il "
          "PDF può non essere in <pdf>",
          "PDF scritto in <pdf> con i problemi detti sopra; nessun visualizzatore avviato"},
         true},
    };
    for (const Row& row : rows) {
        testsupport::TempDir shared;
        const fs::path copiepdf = shared / "COPIEPDF";
        fs::create_directories(copiepdf);
        Installation user(Program::Marsolt, 3, shared.path());
        // The run's user (an ordinary one) may write the output folder; then the search
        // permission of its parent goes.
        fs::permissions(user.fake.root.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(shared.path(), fs::perms::all);
        fs::permissions(copiepdf, fs::perms::all);
        ProgramRun run = user.startUnder(Program::Marsolt, "marsolt.err", {/*ordinaryUser=*/true, /*followed=*/true},
                                         {}, kMissingViewer);
        ASSERT_TRUE(run.holdAt(row.holdAt)) << row.name << "\n" << run.errors();
        if (::geteuid() == 0)
            fs::permissions(shared.path(), fs::perms::owner_all);
        else
            fs::permissions(shared.path(), fs::perms::owner_read | fs::perms::owner_write);
        run.release();
        const int status = run.exitCode();
        fs::permissions(shared.path(), fs::perms::owner_all);
        EXPECT_EQ(status, row.status) << row.name;
        std::string expected;
        for (std::string line : row.said) {
            for (const auto& [mark, path] :
                 {std::pair<std::string, fs::path>{"<pdf>", copiepdf / outputOf(Program::Marsolt)},
                  {"<folder>", copiepdf}})
                if (const size_t at = line.find(mark); at != std::string::npos)
                    line.replace(at, mark.size(), "\"" + path.string() + "\"");
            expected += "marsolt: " + line + "\n";
        }
        EXPECT_EQ(run.errors(), expected) << row.name;
        if (row.inPlace) {
            EXPECT_EQ(filesIn(copiepdf), std::vector<fs::path>{copiepdf / outputOf(Program::Marsolt)}) << row.name;
            EXPECT_EQ(testsupport::qpdfCheck(copiepdf / outputOf(Program::Marsolt)), 0) << row.name;
        } else {
            EXPECT_TRUE(filesIn(copiepdf).empty()) << row.name;
        }
    }
}

}  // namespace
