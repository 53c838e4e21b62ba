#include <gtest/gtest.h>

#include "platform/RuntimeError.h"
#include "reports/common/ReportSession.h"
#include "tests/reports/support/ReportFixture.h"

using reporttest::ReportFixture;

namespace {

std::vector<std::string> logLines(const ReportFixture& f) {
    std::vector<std::string> lines;
    std::istringstream in(f.log.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A session that has read the drive file and opened a document named after `name`.
struct OpenSession : ReportFixture {
    reports::ReportSession session{environment(), "prog"};
    explicit OpenSession(const std::string& name = "ALFA SNC") {
        putDiskFile('D');
        session.leggiunita();
        session.openDocument("stem ", name);
    }
};

TEST(ReportSession, AFailingStepIsSkippedWithOneLineAndTheNextStepRuns) {
    ReportFixture f;
    reports::ReportSession session(f.environment(), "prog");
    int ran = 0;
    EXPECT_FALSE(session.step("first", [] { throw platform::RuntimeError(platform::kOverflow); }));
    EXPECT_TRUE(session.step("second", [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(logLines(f), std::vector<std::string>{"prog: first failed (error 6: Overflow); step skipped"});
}

TEST(ReportSession, DataDriveFromTheFirstCharacterOfTheDriveFile) {
    struct Case {
        std::string record;
        std::string unita;
    };
    for (const Case& c : {Case{"D         ", "D:\\"}, Case{"e123456789", "e:\\"}, Case{"          ", " :\\"}}) {
        ReportFixture f;
        f.putDiskRecord(c.record);
        reports::ReportSession session(f.environment(), "prog");
        session.leggiunita();
        EXPECT_EQ(session.archivi.unita, c.unita);
        EXPECT_TRUE(f.fake.messages.shown().empty());
    }
}

TEST(ReportSession, AMissingDriveFileIsCreatedAndItsReadReported) {
    ReportFixture f;
    reports::ReportSession session(f.environment(), "prog");
    session.leggiunita();
    EXPECT_EQ(session.archivi.unita, ":\\");
    EXPECT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario c:\\disco.ute al record  1"});
}

TEST(ReportSession, ReadRecordTellsWhetherTheRecordWasThere) {
    ReportFixture f;
    f.putExport("data.tmp", "AAAABBBBCC");
    reports::ReportSession session(f.environment(), "prog");
    session.openExport("C:\\qorn\\data.tmp", 4);
    EXPECT_TRUE(session.readRecord(2));
    EXPECT_EQ(session.archivi.buflettura[6], "BBBB");
    EXPECT_FALSE(session.readRecord(3));
    EXPECT_EQ(session.archivi.buflettura[6], "BBBB");
}

TEST(ReportSession, OutputNameIsTheStemAndTenCharactersOfTheNameMadeSafe) {
    struct Case {
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"ALFA SNC                          ", "stem ALFA SNC   .pdf"},
        {"ALFA", "stem ALFA .pdf"},
        {"", "stem  .pdf"},
        {"A/B\\C DEF GHIJK", "stem A_B_C DEF  .pdf"},
    };
    for (const Case& c : cases) {
        OpenSession f(c.name);
        f.session.pdf->BeginPage();
        EXPECT_EQ(f.session.closeDocument(), 0);
        EXPECT_TRUE(std::filesystem::exists(f.output(c.file))) << c.file;
        ASSERT_EQ(f.fake.viewer.opened.size(), 1u);
        EXPECT_EQ(f.fake.viewer.opened[0], f.output(c.file));
        EXPECT_EQ(testsupport::qpdfCheck(f.output(c.file)), 0);
        EXPECT_EQ(f.log.str(), "");
    }
}

TEST(ReportSession, AnExistingOutputFolderAndFileAreNoFailure) {
    OpenSession first;
    first.session.closeDocument();
    reports::ReportSession again(first.environment(), "prog");
    again.openDocument("stem ", "ALFA SNC");
    EXPECT_EQ(again.closeDocument(), 0);
    EXPECT_EQ(first.log.str(), "");
}

TEST(ReportSession, AnOutputFolderThatCannotBeMadeFailsTheRunWithoutViewer) {
    ReportFixture f;
    std::filesystem::remove_all(f.programDir);
    testsupport::writeFile(f.programDir, "a file where the folder should be");
    reports::ReportSession session(f.environment(), "prog");
    session.openDocument("stem ", "ALFA");
    session.beginPage("");
    session.drawText(1, 1, "text");
    session.endPage();
    EXPECT_EQ(session.closeDocument(), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const std::vector<std::string> lines = logLines(f);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("prog: create COPIEPDF failed (error 76")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("prog: the PDF file cannot be written: ")) << lines[1];
    EXPECT_EQ(lines.back(), "prog: no viewer started");
}

TEST(ReportSession, AMissingTemplateIsSaidOnceAndThePagesArePrintedWithoutIt) {
    OpenSession f;
    f.putTemplate("there.pdf", "THERE");
    for (int page = 0; page < 3; ++page) {
        f.session.beginPage("D:\\\\qorn\\coge\\missing.pdf");
        f.session.drawText(2, 2, "page text");
    }
    f.session.beginPage("D:\\\\qorn\\coge\\there.pdf");
    EXPECT_EQ(f.session.closeDocument(), 0);
    EXPECT_EQ(logLines(f),
              std::vector<std::string>{"prog: template D:\\\\qorn\\coge\\missing.pdf not drawn (File not found - "
                                       "D:\\\\qorn\\coge\\missing.pdf); pages are printed without background"});
    const auto path = f.output("stem ALFA SNC .pdf");
    EXPECT_EQ(reporttest::pageCount(path), 4);
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(path, 3), "page text"));
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(path, 4), "THERE", true));
    EXPECT_EQ(f.fake.viewer.opened.size(), 1u);
}

TEST(ReportSession, ARecordFileMessageMakesTheRunFailWithoutViewer) {
    OpenSession f;
    f.session.openExport("C:\\qorn\\missing.tmp", 10);
    EXPECT_FALSE(f.session.readRecord(1));
    EXPECT_EQ(f.session.closeDocument(), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    EXPECT_EQ(testsupport::qpdfCheck(f.output("stem ALFA SNC .pdf")), 0);  // the file is still written
    EXPECT_EQ(logLines(f),
              (std::vector<std::string>{"prog: the export could not be read in full (see the messages above)",
                                        "prog: no viewer started"}));
}

TEST(ReportSession, ALoadFailureIsShownAndEndsWithAFailingStatus) {
    ReportFixture f;
    reports::ReportSession session(reports::captioned(f.environment(), "Prog"), "prog");
    EXPECT_EQ(session.loadFailed(platform::RuntimeError(platform::kOverflow)), 1);
    ASSERT_EQ(f.fake.messages.shown().size(), 1u);
    EXPECT_EQ(f.fake.messages.shown()[0].text, "Errore di run-time '6': Overflow");
    EXPECT_EQ(f.fake.messages.shown()[0].caption, "Prog");
}

}  // namespace
