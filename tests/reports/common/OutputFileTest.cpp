/*
 * Checks OutputFile, which puts a file in place beside its final name. create() opens a fresh
 * numbered file, name.N.tmp, in the final folder, a writer fills it through writerPath(), and
 * place() or placeAs() syncs, closes, renames it onto the name and syncs the folder.
 * RecordingOutputCalls logs each system step and can fail a chosen one with a chosen error, so the
 * tests compare the exact order of calls and what is left on disk after each failure. Keep mode
 * refuses a name already held; renameByLink is checked on its own.
 */
#include "reports/common/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "tests/reports/support/ReportFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using reports::OutputFile;
using reporttest::RecordingOutputCalls;

namespace {

// Writes `bytes` as a writer does: by opening the path it is given, emptied.
void writeThrough(const fs::path& path, const std::string& bytes) {
    // Opened as a writer opens a path, following links and emptying what is there, so a test can
    // see whether writerPath leads anywhere but this run's own file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // directory_iterator gives no order, so the names are sorted before they are compared.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, TheFileIsFlushedBeforeItTakesTheNameAndTheFolderAfter) {
    testsupport::TempDir dir;
    const fs::path final = dir / "reg.pdf";
    RecordingOutputCalls calls;
    OutputFile output(calls);
    ASSERT_EQ(output.create(final), 0);
    // With no name taken beside it, the first number tried, 1, is used.
    EXPECT_EQ(output.temporaryPath(), dir / "reg.pdf.1.tmp");
    writeThrough(output.writerPath(), "the new PDF");
    EXPECT_EQ(output.place().failed, OutputFile::Failed::Nothing);
    // The sync comes before the rename, so the name is never given to bytes not yet flushed; the
    // folder sync comes last, after the rename it has to carry.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"create reg.pdf.1.tmp", "sync", "close",
                                                     "rename reg.pdf.1.tmp reg.pdf",
                                                     "sync folder " + dir.path().filename().string()}));
    EXPECT_EQ(testsupport::readFile(final), "the new PDF");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"reg.pdf"});
}

TEST(OutputFile, AFailedStepLeavesTheEarlierFileAndNothingBesideIt) {
    struct Case {
        std::string failing;
        OutputFile::Failed failed;
        std::string finalBytes;
        std::vector<std::string> calls;
    };
    const std::string folder = "sync folder out";
    // Each case fails one step with EIO. A failed sync or rename leaves the earlier file and
    // removes the temporary one; a failed folder sync comes after the rename, so the new bytes
    // already hold the name and inPlace() is true.
    const Case cases[] = {
        {"sync", OutputFile::Failed::Flush, "earlier", {"create reg.pdf.1.tmp", "sync failed", "close", "remove reg.pdf.1.tmp"}},
        {"rename",
         OutputFile::Failed::Rename,
         "earlier",
         {"create reg.pdf.1.tmp", "sync", "close", "rename reg.pdf.1.tmp reg.pdf failed", "remove reg.pdf.1.tmp"}},
        // The rename has been made: the new file holds the name, though its folder may not be on disk.
        {"sync folder",
         OutputFile::Failed::FolderFlush,
         "new",
         {"create reg.pdf.1.tmp", "sync", "close", "rename reg.pdf.1.tmp reg.pdf", folder + " failed"}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const fs::path out = dir / "out";
        testsupport::writeFile(out / "reg.pdf", "earlier");
        RecordingOutputCalls calls;
        calls.failing = c.failing;
        calls.failWith = EIO;
        {
            // The OutputFile ends within this scope before the calls are compared, so a removal
            // made on destruction is recorded too.
            OutputFile output(calls);
            ASSERT_EQ(output.create(out / "reg.pdf"), 0);
            writeThrough(output.writerPath(), "new");
            const OutputFile::Placement placed = output.place();
            EXPECT_EQ(placed.failed, c.failed) << c.failing;
            EXPECT_EQ(placed.err, EIO) << c.failing;
            EXPECT_EQ(placed.inPlace(), c.failing == "sync folder") << c.failing;
        }
        EXPECT_EQ(calls.calls, c.calls) << c.failing;
        EXPECT_EQ(testsupport::readFile(out / "reg.pdf"), c.finalBytes) << c.failing;
        EXPECT_EQ(namesIn(out), std::vector<std::string>{"reg.pdf"}) << c.failing;
    }
}

TEST(OutputFile, AnyExistingNameIsPassedOverAndNeverWrittenThrough) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "victim", "not to be touched");
    // Numbers 1 to 3 are held by a link, a folder and a file; create() passes over each rather
    // than opening through it, and takes 4.
    fs::create_symlink(dir / "victim", dir / "reg.pdf.1.tmp");  // a link left where this run would write
    fs::create_directory(dir / "reg.pdf.2.tmp");                // a folder
    testsupport::writeFile(dir / "reg.pdf.3.tmp", "another run's file");
    RecordingOutputCalls calls;
    OutputFile output(calls);
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    EXPECT_EQ(output.temporaryPath(), dir / "reg.pdf.4.tmp");
    writeThrough(output.writerPath(), "new");
    ASSERT_TRUE(output.place().inPlace());
    EXPECT_EQ(testsupport::readFile(dir / "reg.pdf"), "new");
    // The link's target and the other run's file keep their bytes, and the link itself stays.
    EXPECT_EQ(testsupport::readFile(dir / "victim"), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(dir / "reg.pdf.1.tmp"));
    EXPECT_EQ(testsupport::readFile(dir / "reg.pdf.3.tmp"), "another run's file");
}

TEST(OutputFile, TheWriterWritesIntoThisRunsFileWhateverBecomesOfItsName) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "victim", "not to be touched");
    // Built without a calls object, the OutputFile makes the real system calls.
    OutputFile output;  // the real calls
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    const fs::path temporary = output.temporaryPath();
    // Someone replaces the name by a link before the writer opens the file.
    fs::rename(temporary, dir / "moved away");
    fs::create_symlink(dir / "victim", temporary);
    // The bytes land in the file create() made, now named "moved away", not through the link:
    // writerPath() reaches that file, not whatever its name holds.
    writeThrough(output.writerPath(), "new");
    EXPECT_EQ(testsupport::readFile(dir / "victim"), "not to be touched");
    EXPECT_EQ(testsupport::readFile(dir / "moved away"), "new");
}

TEST(OutputFile, TwoRunsOnOneNameHaveTwoFilesAndEachIsRemovedWhenNotPlaced) {
    testsupport::TempDir dir;
    {
        OutputFile first, second;  // the real calls, as two runs make them
        ASSERT_EQ(first.create(dir / "reg.pdf"), 0);
        ASSERT_EQ(second.create(dir / "reg.pdf"), 0);
        // Two OutputFiles on one final name get distinct temporary names in the same folder, of
        // the form reg.pdf.N.tmp.
        EXPECT_NE(first.temporaryPath(), second.temporaryPath());
        EXPECT_EQ(first.temporaryPath().parent_path(), dir.path());
        EXPECT_TRUE(first.temporaryPath().filename().string().starts_with("reg.pdf."));
        EXPECT_TRUE(first.temporaryPath().filename().string().ends_with(".tmp"));
        writeThrough(first.writerPath(), "first");
        writeThrough(second.writerPath(), "second");
        EXPECT_EQ(testsupport::readFile(first.temporaryPath()), "first");
        EXPECT_EQ(testsupport::readFile(second.temporaryPath()), "second");
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        // discard() removes the first run's file at once; the second, never placed, goes when its
        // OutputFile is destroyed.
        first.discard();
        EXPECT_EQ(namesIn(dir.path()).size(), 1u);
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());  // the second is removed as the run ends
}

TEST(OutputFile, APlacementThatKeepsAnExistingNameLeavesTheFileForAnother) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> occupy;  // what holds the final name
    };
    const Case cases[] = {
        {"a file", [](const fs::path& p) { testsupport::writeFile(p, "earlier"); }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        c.occupy(dir / "reg.pdf");
        // symlink_status does not follow links, so a dangling link is seen as the link it is and
        // can be checked as unchanged after the refusal.
        const fs::file_status before = fs::symlink_status(dir / "reg.pdf");
        RecordingOutputCalls calls;
        OutputFile output(calls);
        ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
        writeThrough(output.writerPath(), "new");
        const OutputFile::Placement kept = output.place(OutputFile::Existing::Keep);
        // Keep mode refuses any occupant of the name, be it a file, a link or a folder, with
        // Failed::Exists; the recorded rename ends with that refusal's error number.
        EXPECT_EQ(kept.failed, OutputFile::Failed::Exists) << c.name;
        EXPECT_FALSE(kept.inPlace()) << c.name;
        EXPECT_EQ(fs::symlink_status(dir / "reg.pdf").type(), before.type()) << c.name;
        // The refused file keeps its temporary name and its bytes, so it can still be placed under
        // another name.
        EXPECT_EQ(testsupport::readFile(output.temporaryPath()), "new") << c.name;
        // Flushed once, before the first try.
        EXPECT_TRUE(output.placeAs("reg beside.pdf", OutputFile::Existing::Keep).inPlace()) << c.name;
        EXPECT_EQ(calls.calls, (std::vector<std::string>{"create reg.pdf.1.tmp", "sync", "close",
                                                         "rename keeping reg.pdf.1.tmp reg.pdf 17",
                                                         "rename keeping reg.pdf.1.tmp reg beside.pdf",
                                                         "sync folder " + dir.path().filename().string()}))
            << c.name;
        EXPECT_EQ(testsupport::readFile(dir / "reg beside.pdf"), "new") << c.name;
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"reg beside.pdf", "reg.pdf"})) << c.name;
    }
    // A free name is taken.
    testsupport::TempDir dir;
    OutputFile output;
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    writeThrough(output.writerPath(), "new");
    // With the name free, Keep mode places the file as place() does by default.
    EXPECT_EQ(output.place(OutputFile::Existing::Keep).failed, OutputFile::Failed::Nothing);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"reg.pdf"});
}

TEST(OutputFile, TheRenameByLinkRefusesAnExistingNameAndLeavesOneNameOtherwise) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "new.tmp", "new");
    testsupport::writeFile(dir / "taken.pdf", "earlier");
    // A held name is refused with EEXIST and keeps its bytes.
    EXPECT_EQ(reports::renameByLink(dir / "new.tmp", dir / "taken.pdf"), EEXIST);
    EXPECT_EQ(testsupport::readFile(dir / "taken.pdf"), "earlier");
    EXPECT_EQ(reports::renameByLink(dir / "new.tmp", dir / "free.pdf"), 0);
    EXPECT_EQ(testsupport::readFile(dir / "free.pdf"), "new");
    // A link count of one, with new.tmp gone from the listing, shows the source name was removed
    // once the link was made.
    EXPECT_EQ(fs::hard_link_count(dir / "free.pdf"), 1u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"free.pdf", "taken.pdf"}));
}

TEST(OutputFile, ACreationThatFailsGivesTheSystemsErrorNumber) {
    testsupport::TempDir dir;
    RecordingOutputCalls calls;
    OutputFile output(calls);
    // create() returns the system's error number, here ENOENT for a missing folder, and leaves
    // nothing open.
    EXPECT_EQ(output.create(dir / "missing" / "reg.pdf"), ENOENT);
    EXPECT_FALSE(output.isOpen());
    // After a failed create, place() reports Flush and makes no further call: the log holds only
    // the failed create with its error number.
    EXPECT_EQ(output.place().failed, OutputFile::Failed::Flush);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"create reg.pdf.1.tmp 2"});
}

}  // namespace
