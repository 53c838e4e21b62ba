/*
 * Tests OutputFile, which writes a new file under a temporary name beside its final name and then
 * moves it into place. create opens the folder and makes the temporary file. lend hands that
 * file's descriptor to a writer, under that name only. place or placeAs flushes the file, checks
 * the folder, renames and then flushes the folder. RecordingOutputCalls logs each system step and
 * can make one fail, so the order of steps and what each failure leaves on disk can be checked.
 * Other tests use the real calls, with files moved, links planted or system calls refused.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "tests/support/RecordingOutputCalls.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using platform::OutputFile;
using testsupport::RecordingOutputCalls;

namespace {

// Writes `bytes` as the writer does: through the descriptor lent under the file's name.
void writeThrough(OutputFile& output, const std::string& bytes) {
    // lend answers only to the temporary file's own name; writing through its descriptor reaches
    // the file this run created, whatever the name has come to point at.
    const auto lent = output.lend(output.temporaryName());
    ASSERT_TRUE(lent);
    ASSERT_EQ(::write(lent->fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Lists a folder's names in sorted order, so tests can compare them with an exact expected list,
// temporary names included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, TheFileIsFlushedBeforeItTakesTheNameAndTheFolderAfter) {
    testsupport::TempDir dir;
    const fs::path final = dir / "reg.pdf";
    RecordingOutputCalls calls;
    OutputFile output(calls);
    // create returns 0 on success, or else the system's error number; the first free temporary
    // name is the final name followed by .1.tmp.
    ASSERT_EQ(output.create(final), 0);
    EXPECT_EQ(output.temporaryPath(), dir / "reg.pdf.1.tmp");
    writeThrough(output, "the new PDF");
    // place reports which step failed; Nothing means the file now holds the final name.
    EXPECT_EQ(output.place().failed, OutputFile::Failed::Nothing);
    // One descriptor of the folder serves every step.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"open folder " + dir.path().filename().string(), "create reg.pdf.1.tmp", "sync",
                                        "close", "check folder", "rename reg.pdf.1.tmp reg.pdf", "sync folder",
                                        "check folder", "close folder"}));
    // The file is synced before the rename and the folder after it, and the folder is checked
    // before the rename, so the rename goes only into the folder opened at create.
    EXPECT_EQ(testsupport::readFile(final), "the new PDF");
    // Only the final name is left: the rename took the temporary one away.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"reg.pdf"});
}

TEST(OutputFile, AFailedStepLeavesTheEarlierFileAndNothingBesideIt) {
    struct Case {
        std::string failing;  // "folder moved": the folder's check finds another folder
        OutputFile::Failed failed;
        int err;
        std::string finalBytes;
        std::vector<std::string> calls;  // after opening the folder and creating the file
    };
    // Each case fails one step. Before the rename, the temporary file is removed and the earlier
    // file keeps the name. Once the rename is made, the new file keeps the name even though the
    // folder flush failed.
    const Case cases[] = {
        {"sync", OutputFile::Failed::Flush, EIO, "earlier",
         {"sync failed", "close", "remove reg.pdf.1.tmp", "close folder"}},
        {"folder moved", OutputFile::Failed::FolderChanged, 0, "earlier",
         {"sync", "close", "check folder moved", "remove reg.pdf.1.tmp", "close folder"}},
        {"rename", OutputFile::Failed::Rename, EIO, "earlier",
         {"sync", "close", "check folder", "rename reg.pdf.1.tmp reg.pdf failed", "remove reg.pdf.1.tmp",
          "close folder"}},
        // The rename has been made: the new file holds the name, though its folder may not be on disk.
        {"sync folder", OutputFile::Failed::FolderFlush, EIO, "new",
         {"sync", "close", "check folder", "rename reg.pdf.1.tmp reg.pdf", "sync folder failed", "check folder",
          "close folder"}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const fs::path out = dir / "out";
        testsupport::writeFile(out / "reg.pdf", "earlier");
        RecordingOutputCalls calls;
        calls.failing = c.failing;
        calls.failWith = EIO;
        // folderChecks scripts the answers to the folder checks; the one given makes the first
        // check find a different folder.
        if (c.failing == "folder moved") calls.folderChecks = {RecordingOutputCalls::kMoved};
        {
            // The inner block ends the OutputFile's life, so the calls are compared only after it
            // is gone.
            OutputFile output(calls);
            ASSERT_EQ(output.create(out / "reg.pdf"), 0);
            writeThrough(output, "new");
            const OutputFile::Placement placed = output.place();
            EXPECT_EQ(placed.failed, c.failed) << c.failing;
            EXPECT_EQ(placed.err, c.err) << c.failing;
            // inPlace is true only when the rename was made, which among these cases is the failed
            // folder flush.
            EXPECT_EQ(placed.inPlace(), c.failing == "sync folder") << c.failing;
        }
        // Every case starts with these two steps, which succeed.
        std::vector<std::string> expected = {"open folder out", "create reg.pdf.1.tmp"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(calls.calls, expected) << c.failing;
        EXPECT_EQ(testsupport::readFile(out / "reg.pdf"), c.finalBytes) << c.failing;
        // Whichever step failed, no temporary file is left beside the final name.
        EXPECT_EQ(namesIn(out), std::vector<std::string>{"reg.pdf"}) << c.failing;
    }
}

TEST(OutputFile, AnyExistingNameIsPassedOverAndNeverWrittenThrough) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "victim", "not to be touched");
    fs::create_symlink(dir / "victim", dir / "reg.pdf.1.tmp");  // a link left where this run would write
    fs::create_directory(dir / "reg.pdf.2.tmp");                // a folder
    testsupport::writeFile(dir / "reg.pdf.3.tmp", "another run's file");
    RecordingOutputCalls calls;
    OutputFile output(calls);
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    // Names 1 to 3 are held by a link, a folder and a file, so the fourth is used; none of the
    // three is opened, written or removed.
    EXPECT_EQ(output.temporaryPath(), dir / "reg.pdf.4.tmp");
    writeThrough(output, "new");
    ASSERT_TRUE(output.place().inPlace());
    EXPECT_EQ(testsupport::readFile(dir / "reg.pdf"), "new");
    // The link was not followed: its target is untouched, and the link itself remains.
    EXPECT_EQ(testsupport::readFile(dir / "victim"), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(dir / "reg.pdf.1.tmp"));
    EXPECT_EQ(testsupport::readFile(dir / "reg.pdf.3.tmp"), "another run's file");
}

TEST(OutputFile, TheFileIsLentOnlyUnderItsOwnNameAndOnlyWhileItIsOpen) {
    testsupport::TempDir dir;
    OutputFile output;
    // With nothing created, no name is lent, not even the empty one.
    EXPECT_FALSE(output.lend(""));
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    const std::string name = output.temporaryName();
    // The final name and a name that only begins with the temporary one are both refused.
    EXPECT_FALSE(output.lend("reg.pdf"));
    EXPECT_FALSE(output.lend(name + "x"));
    const auto lent = output.lend(name);
    ASSERT_TRUE(lent);
    // diskPath is the lent file's full path in the folder.
    EXPECT_EQ(lent->diskPath, dir / name);
    output.discard();
    // After discard the file is no longer open, so even its own name lends nothing.
    EXPECT_FALSE(output.lend(name));
}

TEST(OutputFile, TheWriterWritesIntoThisRunsFileWhateverBecomesOfItsName) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "victim", "not to be touched");
    OutputFile output;  // the real calls
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    const fs::path temporary = output.temporaryPath();
    // Someone replaces the name by a link before the writer writes.
    fs::rename(temporary, dir / "moved away");
    fs::create_symlink(dir / "victim", temporary);
    // The descriptor was made at create, so the bytes land in the renamed file and the link's
    // target is left alone.
    writeThrough(output, "new");
    EXPECT_EQ(testsupport::readFile(dir / "victim"), "not to be touched");
    EXPECT_EQ(testsupport::readFile(dir / "moved away"), "new");
}

TEST(OutputFile, AFolderMovedOrReplacedDuringTheRunGetsNoFileAndKeepsNone) {
    struct Case {
        std::string name;
        bool link;  // the folder's path becomes a link to another folder, not a new folder
    };
    // After writing, the folder is renamed away and its path is taken by a new empty folder or by
    // a link to another folder.
    for (const Case& c : {Case{"replaced by a folder", false}, Case{"replaced by a link", true}}) {
        testsupport::TempDir dir;
        const fs::path out = dir / "out";
        testsupport::writeFile(out / "reg.pdf", "earlier");
        fs::create_directories(dir / "elsewhere");
        OutputFile output;  // the real calls
        ASSERT_EQ(output.create(out / "reg.pdf"), 0);
        writeThrough(output, "new");
        fs::rename(out, dir / "moved");
        if (c.link)
            fs::create_directory_symlink(dir / "elsewhere", out);
        else
            fs::create_directory(out);
        // The folder check finds that the path no longer reaches the folder opened at create, so
        // nothing is renamed.
        const OutputFile::Placement placed = output.place();
        EXPECT_EQ(placed.failed, OutputFile::Failed::FolderChanged) << c.name;
        EXPECT_FALSE(placed.inPlace()) << c.name;
        // The moved folder keeps its earlier file and nothing of this run.
        EXPECT_EQ(namesIn(dir / "moved"), std::vector<std::string>{"reg.pdf"}) << c.name;
        EXPECT_EQ(testsupport::readFile(dir / "moved" / "reg.pdf"), "earlier") << c.name;
        // Neither the link's target nor the new folder at the old path receives the file.
        EXPECT_TRUE(namesIn(dir / "elsewhere").empty()) << c.name;
        EXPECT_TRUE(namesIn(out).empty()) << c.name;
    }
}

TEST(OutputFile, AFolderReachedThroughALinkFromTheStartIsNoChange) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "real");
    // The link is there from the start, so the folder opened at create is already its target, and
    // the check finds no change.
    fs::create_directory_symlink(dir / "real", dir / "out");
    OutputFile output;
    ASSERT_EQ(output.create(dir / "out" / "reg.pdf"), 0);
    writeThrough(output, "new");
    EXPECT_EQ(output.place().failed, OutputFile::Failed::Nothing);
    // The file lands in the link's target.
    EXPECT_EQ(testsupport::readFile(dir / "real" / "reg.pdf"), "new");
}

TEST(OutputFile, TwoRunsOnOneNameHaveTwoFilesAndEachIsRemovedWhenNotPlaced) {
    testsupport::TempDir dir;
    {
        OutputFile first, second;  // the real calls, as two runs make them
        ASSERT_EQ(first.create(dir / "reg.pdf"), 0);
        ASSERT_EQ(second.create(dir / "reg.pdf"), 0);
        // Each run takes its own free temporary name, so two runs never write into one file.
        EXPECT_NE(first.temporaryPath(), second.temporaryPath());
        EXPECT_EQ(first.temporaryPath().parent_path(), dir.path());
        // The temporary name is the final name, then a part of its own, then .tmp.
        EXPECT_TRUE(first.temporaryName().starts_with("reg.pdf."));
        EXPECT_TRUE(first.temporaryName().ends_with(".tmp"));
        writeThrough(first, "first");
        writeThrough(second, "second");
        EXPECT_EQ(testsupport::readFile(first.temporaryPath()), "first");
        EXPECT_EQ(testsupport::readFile(second.temporaryPath()), "second");
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        // discard removes only this run's file.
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
    // Each case holds the final name with a different kind of entry; Keep must leave each one as
    // it was.
    const Case cases[] = {
        {"a file", [](const fs::path& p) { testsupport::writeFile(p, "earlier"); }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        c.occupy(dir / "reg.pdf");
        const fs::file_status before = fs::symlink_status(dir / "reg.pdf");
        RecordingOutputCalls calls;
        OutputFile output(calls);
        ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
        writeThrough(output, "new");
        // With Keep, any entry under the name makes place fail with Exists and leaves the
        // temporary file whole.
        const OutputFile::Placement kept = output.place(OutputFile::Existing::Keep);
        EXPECT_EQ(kept.failed, OutputFile::Failed::Exists) << c.name;
        EXPECT_FALSE(kept.inPlace()) << c.name;
        // symlink_status looks at the entry itself, so a dangling link is still compared as a
        // link.
        EXPECT_EQ(fs::symlink_status(dir / "reg.pdf").type(), before.type()) << c.name;
        EXPECT_EQ(testsupport::readFile(output.temporaryPath()), "new") << c.name;
        // Flushed once, before the first try.
        EXPECT_TRUE(output.placeAs("reg beside.pdf", OutputFile::Existing::Keep).inPlace()) << c.name;
        // The failed rename is logged with the number it returned. The folder is checked again
        // before the retry under the name given to placeAs, and it is synced only after the rename
        // that succeeds.
        EXPECT_EQ(calls.calls, (std::vector<std::string>{"open folder " + dir.path().filename().string(),
                                                         "create reg.pdf.1.tmp", "sync", "close", "check folder",
                                                         "rename keeping reg.pdf.1.tmp reg.pdf 17", "check folder",
                                                         "rename keeping reg.pdf.1.tmp reg beside.pdf", "sync folder",
                                                         "check folder", "close folder"}))
            << c.name;
        EXPECT_EQ(testsupport::readFile(dir / "reg beside.pdf"), "new") << c.name;
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"reg beside.pdf", "reg.pdf"})) << c.name;
    }
    // A free name is taken.
    testsupport::TempDir dir;
    OutputFile output;
    ASSERT_EQ(output.create(dir / "reg.pdf"), 0);
    writeThrough(output, "new");
    // Keep takes the final name when nothing holds it.
    EXPECT_EQ(output.place(OutputFile::Existing::Keep).failed, OutputFile::Failed::Nothing);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"reg.pdf"});
}

TEST(OutputFile, TheRenameByLinkRefusesAnExistingNameAndLeavesOneNameOtherwise) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "new.tmp", "new");
    testsupport::writeFile(dir / "taken.pdf", "earlier");
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // renameByLink takes a folder descriptor and two names and returns 0 or an error number; a
    // name already taken is refused with EEXIST and left as it was.
    EXPECT_EQ(platform::renameByLink(folder, "new.tmp", "taken.pdf"), EEXIST);
    EXPECT_EQ(testsupport::readFile(dir / "taken.pdf"), "earlier");
    EXPECT_EQ(platform::renameByLink(folder, "new.tmp", "free.pdf"), 0);
    ::close(folder);
    EXPECT_EQ(testsupport::readFile(dir / "free.pdf"), "new");
    // After success the temporary name is gone, so the file has a single link and the folder has
    // two names.
    EXPECT_EQ(fs::hard_link_count(dir / "free.pdf"), 1u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"free.pdf", "taken.pdf"}));
}

// A placement that keeps an existing name, made with the calls a file system refuses refused
// for real: what it did with a name taken by an earlier file and with a free one, and whether
// the rename that refuses was refused indeed.
std::string keepingPlacementsWith(const std::vector<testsupport::Refusal>& refusals) {
    testsupport::TempDir dir;
    // The body runs under withCallsRefused with these refusals in force, and the text it builds is
    // the function's result.
    return testsupport::withCallsRefused(refusals, [&] {
        std::string said;
        // Probes with two missing names: ENOENT means the flag was accepted and only the name was
        // missing, while any other failure means the flag itself was refused.
        const int probe =
            ::renameat2(AT_FDCWD, (dir / "none").c_str(), AT_FDCWD, (dir / "other").c_str(), RENAME_NOREPLACE);
        said += "the flag " + std::string(probe == 0 ? "made" : errno == ENOENT ? "taken" : "refused") + "; ";
        struct Case {
            std::string name;
            bool taken;
        };
        // The same Keep placement is made into a folder whose final name is taken and into one
        // where it is free.
        for (const Case& c : {Case{"taken", true}, Case{"free", false}}) {
            const fs::path folder = dir / c.name;
            fs::create_directory(folder);
            if (c.taken) testsupport::writeFile(folder / "reg.pdf", "earlier");
            OutputFile output;
            // A failed create ends the probe with a text that no expected result matches.
            if (output.create(folder / "reg.pdf") != 0) return std::string("failed: no file");
            writeThrough(output, "new");
            const OutputFile::Placement placed = output.place(OutputFile::Existing::Keep);
            // Each case adds what place reported, the final name's contents, and how many names
            // the folder has.
            said += c.name + ": " +
                    (placed.failed == OutputFile::Failed::Exists    ? "kept"
                     : placed.failed == OutputFile::Failed::Nothing ? "placed"
                                                                    : "failed " + std::to_string(placed.err));
            said += ", reg.pdf " + (fs::exists(folder / "reg.pdf") ? testsupport::readFile(folder / "reg.pdf") : "-");
            // The link count shows whether the file that holds the name still has a second name.
            if (fs::exists(folder / "reg.pdf")) said += " " + std::to_string(fs::hard_link_count(folder / "reg.pdf"));
            said += ", " + std::to_string(namesIn(folder).size()) + " names; ";
        }
        return said;
    });
}

TEST(OutputFile, WithoutTheRenameThatRefusesAHardLinkKeepsATakenNameAndTakesAFreeOne) {
    // Where the file system refuses the flag, as each kind of file system does.
    for (const int err : {EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(err);
        // With renameat2 refused, Keep still keeps the taken name and still takes the free one,
        // and each file ends with a single link.
        EXPECT_EQ(keepingPlacementsWith({{SYS_renameat2, err, 4}}),
                  "the flag refused; taken: kept, reg.pdf earlier 1, 2 names; free: placed, reg.pdf new 1, 1 names; ");
    }
}

TEST(OutputFile, WithoutTheRenameThatRefusesNorHardLinksAPlacementThatKeepsANameNeverTakesIt) {
    // Another run could place its file between any look at the name and a rename.
    for (const int err : {EPERM, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(err);
        // With linkat refused as well, Keep never takes the name, not even a free one: the final
        // name stays absent and the temporary file stays.
        EXPECT_EQ(keepingPlacementsWith({{SYS_renameat2, EINVAL, 4}, {SYS_linkat, err}}),
                  "the flag refused; taken: kept, reg.pdf earlier 1, 2 names; free: kept, reg.pdf -, 1 names; ");
    }
    // A file kept so goes under another name, by the rename that replaces.
    testsupport::TempDir dir;
    const std::string said = testsupport::withCallsRefused({{SYS_renameat2, EINVAL, 4}, {SYS_linkat, EPERM}}, [&] {
        OutputFile output;
        if (output.create(dir / "reg.pdf") != 0) return std::string("no file");
        writeThrough(output, "new");
        // The file kept by Keep is then placed under another name with Replace, which still
        // succeeds while both calls are refused.
        if (output.place(OutputFile::Existing::Keep).failed != OutputFile::Failed::Exists) return std::string("taken");
        return std::string(output.placeAs("reg beside.pdf", OutputFile::Existing::Replace).inPlace() ? "beside"
                                                                                                     : "lost");
    });
    EXPECT_EQ(said, "beside");
    // Only the other name is left: the temporary name went with the rename.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"reg beside.pdf"});
}

// Whether `text` is whole UTF-8: every character's bytes are there.
bool wholeUtf8(const std::string& text) {
    // Walks one character at a time. The lead byte gives its length: 1 below 0x80, 2 for 110xxxxx,
    // 3 for 1110xxxx, 4 for 11110xxx, and 0 for anything else, such as a stray continuation byte.
    // For example, 0xC3 >> 5 is 6, so that character has 2 bytes.
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        // A bad lead byte, or a character cut off at the end of the text, means the text is not
        // whole.
        if (length == 0 || i + length > text.size()) return false;
        // Each following byte must be a continuation byte, 10xxxxxx: 0xA8 & 0xC0 gives 0x80, so it
        // passes.
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

TEST(OutputFile, AFinalNameUpToTheLongestTheFolderTakesHasATemporaryNameThatFitsToo) {
    std::vector<std::string> names;
    // Final names from 233 to 255 bytes long; every temporary name is held to 255 bytes, so the
    // longer final names must be shortened to make room for the run's part and .tmp.
    for (const size_t length : {233u, 240u, 251u, 254u, 255u}) names.push_back(std::string(length - 4, 'r') + ".pdf");
    // Two bytes a letter, starting at even and at odd places: one of them is cut inside a
    // letter, whatever the length of the run's own part.
    std::string accented;
    // 125 two-byte letters make 250 bytes, so with .pdf the name is 254 bytes, and the copy with a
    // leading x is 255 bytes with its letters starting at odd places.
    for (int i = 0; i < 125; ++i) accented += "\xc3\xa8";
    names.push_back(accented + ".pdf");
    names.push_back("x" + accented + ".pdf");
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        testsupport::TempDir dir;
        testsupport::writeFile(dir / name, "earlier");
        OutputFile first, second;  // two runs on one name
        ASSERT_EQ(first.create(dir / name), 0);
        ASSERT_EQ(second.create(dir / name), 0);
        // Even when the final name has to be cut, the temporary name fits within 255 bytes, stays
        // whole UTF-8, differs between runs and ends in .tmp.
        EXPECT_LE(first.temporaryName().size(), 255u);
        EXPECT_TRUE(wholeUtf8(first.temporaryName()));
        EXPECT_NE(first.temporaryName(), second.temporaryName());
        EXPECT_TRUE(first.temporaryName().ends_with(".tmp"));
        writeThrough(first, "first");
        writeThrough(second, "second");
        // The second placement then replaces the first run's file under the name.
        EXPECT_TRUE(first.place().inPlace());
        EXPECT_EQ(testsupport::readFile(dir / name), "first");
        EXPECT_TRUE(second.place().inPlace());
        EXPECT_EQ(testsupport::readFile(dir / name), "second");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
    }
}

TEST(OutputFile, ACreationThatFailsGivesTheSystemsErrorNumber) {
    struct Case {
        std::string name;
        std::string failing;
        int err;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a missing folder", "", ENOENT, {"open folder missing 2"}},
        {"a folder that cannot be opened", "open folder", EMFILE, {"open folder missing failed"}},
        {"a file that cannot be created", "create", ENOSPC,
         {"open folder missing", "create reg.pdf.1.tmp failed", "close folder"}},
    };
    // In the first case nothing is made to fail: the folder really is missing, and the system's
    // own number comes back.
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        // The other cases make the folder, so that only the chosen step fails.
        if (!c.failing.empty()) fs::create_directories(dir / "missing");
        RecordingOutputCalls calls;
        calls.failing = c.failing;
        calls.failWith = c.err;
        OutputFile output(calls);
        // create returns the failing step's error number; when the file cannot be created, the
        // folder descriptor is closed again.
        EXPECT_EQ(output.create(dir / "missing" / "reg.pdf"), c.err) << c.name;
        EXPECT_FALSE(output.isOpen()) << c.name;
        // place after a failed create reports Flush and makes no further call, as the comparison
        // of the calls shows.
        EXPECT_EQ(output.place().failed, OutputFile::Failed::Flush) << c.name;
        EXPECT_EQ(calls.calls, c.calls) << c.name;
    }
}

}  // namespace
