/*
 * Drives a ReportSession through a ReportFixture whose fakes stand in for drives, message boxes,
 * the viewer and the output system calls, then checks the log lines, the exit status and the files
 * left in COPIEPDF. A session is used in a fixed order: leggiunita takes the drive letter from
 * c:\disco.ute, openDocument names the output, openExport, readRecord and cut read fixed-length
 * records, beginPage, drawText and endPage draw over a template, and closeDocument writes, places
 * and opens the PDF. Most problems along the way do not stop the run: each is logged once and
 * makes closeDocument return 1 without starting a viewer. The document is written to a temporary
 * file beside the output name, and the earlier PDF is replaced only when the document is ended.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/CodePage.h"
#include "platform/RuntimeError.h"
#include "reports/common/AmountFormat.h"
#include "reports/common/ReportSession.h"
#include "tests/pdf/reader/PdfFixtures.h"
#include "tests/reports/support/ReportFixture.h"
#include "tools/samples/SampleTemplates.h"

using reporttest::ReportFixture;
namespace fs = std::filesystem;

namespace {

// Splits the fixture's log into lines without their newlines, so whole expected lines can be
// compared; getline still yields a last line that has no newline.
std::vector<std::string> logLines(const ReportFixture& f) {
    std::vector<std::string> lines;
    std::istringstream in(f.log.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Wraps the path in double quotes, the way the session writes paths into its messages.
std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Arranges that the output call `call` fails with `err`.
std::function<void(ReportFixture&)> failing(std::string call, int err) {
    // Captures by value because the lambda outlives this call inside a Case table; the recording
    // calls then make the call named `call` fail with errno `err`.
    return [call, err](ReportFixture& f) {
        f.outputCalls.failing = call;
        f.outputCalls.failWith = err;
    };
}

// A session that has read the drive file and opened a document named after `name`.
struct OpenSession : ReportFixture {
    // The ReportFixture base is built before this member, so environment() already refers to a
    // built fixture.
    reports::ReportSession session{environment(), "prog"};
    explicit OpenSession(const std::string& name = "ALFA SNC") {
        // The drive file and the template must exist before leggiunita reads the letter 'D' and
        // before any page draws the template on drive D; with the default name, the output is
        // "stem ALFA SNC .pdf".
        putDiskFile('D');
        putTemplate();
        session.leggiunita();
        session.openDocument("stem ", name);
    }
};

// Equals unita "D:\" joined to "\qorn\coge\vuoto.pdf", which is why two backslashes follow the
// colon.
const std::string kTemplate = "D:\\\\qorn\\coge\\vuoto.pdf";

// One page with a line of text over the listing template on drive D, as every program
// draws its pages.
int printOnePage(reports::ReportSession& session, const std::string& templatePath = kTemplate) {
    // Returns closeDocument's status: 0 for a clean run, 1 once any problem has been logged.
    session.beginPage(templatePath);
    session.drawText(1, 1, "text");
    session.endPage();
    return session.closeDocument();
}

TEST(ReportSession, AFailingStepIsSkippedAndEachKindIsSaidOnceThenCounted) {
    OpenSession f;
    int ran = 0;
    // One step name failing three times is logged once, but every failure is counted, so the total
    // is 3 + 1 = 4.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.session.step("first", [] { throw platform::RuntimeError(platform::kOverflow); }));
    EXPECT_FALSE(f.session.step("second", [] { throw platform::RuntimeError(platform::kDivisionByZero); }));
    // A step whose body does not throw runs it exactly once and reports true.
    EXPECT_TRUE(f.session.step("third", [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    // Skipped steps make the status 1 even though the PDF is written and passes qpdf below; the
    // viewer stays closed.
    EXPECT_EQ(printOnePage(f.session), 1);
    const fs::path pdf = f.output("stem ALFA SNC .pdf");
    EXPECT_EQ(logLines(f), (std::vector<std::string>{
                               "prog: passo saltato: first (errore 6: Overflow)",
                               "prog: passo saltato: second (errore 11: Division by zero)",
                               "prog: 4 passi saltati in tutto",
                               "prog: PDF scritto in " + quoted(pdf) +
                                   " con i problemi detti sopra; nessun visualizzatore avviato",
                           }));
    EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
}

TEST(ReportSession, DataDriveFromTheFirstCharacterOfTheDriveFile) {
    struct Case {
        std::string record;
        std::string unita;
    };
    // Only the first character of the ten-character record counts: 'D' gives "D:\", 'e' keeps its
    // lower case despite the digits after it, and a blank gives " :\".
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
    // With no drive file, the package's read message goes to a message box rather than the log,
    // and the letter is empty, so unita is ":\".
    ReportFixture f;
    reports::ReportSession session(f.environment(), "prog");
    session.leggiunita();
    EXPECT_EQ(session.archivi.unita, ":\\");
    EXPECT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario c:\\disco.ute al record  1"});
    EXPECT_EQ(f.log.str(), "");
}

TEST(ReportSession, AnUnmappedDriveSaysOnceWhereTheDrivesWereLookedFor) {
    ReportFixture f;
    // Removing drive c's folder leaves C: unmapped both for disco.ute and for the export opened
    // afterwards.
    fs::remove_all(f.fake.drive('c'));
    reports::ReportSession session(f.environment(), "prog");
    session.leggiunita();
    session.openExport("C:\\qorn\\regi.tmp", 1300);
    EXPECT_FALSE(session.readRecord(1));
    // The record-file messages are the package's own (the move and the read of a record both
    // fail on a file that is not open); the hint is ours, once.
    EXPECT_EQ(f.fake.messages.texts(), (std::vector<std::string>{
                                           "Errore tipo  76 nell'apertura del  file binarioc:\\disco.ute",
                                           "Errore di lettura tipo  52 nel file binario c:\\disco.ute al record  1",
                                           "Errore di lettura tipo  52 nel file binario c:\\disco.ute al record  1",
                                           "Errore tipo  76 nell'apertura del  file binarioC:\\qorn\\regi.tmp",
                                           "Errore di lettura tipo  52 nel file binario C:\\qorn\\regi.tmp al record  1",
                                           "Errore di lettura tipo  52 nel file binario C:\\qorn\\regi.tmp al record  1",
                                       }));
    // Two files on the same unmapped drive still produce a single hint line in the log.
    EXPECT_EQ(logLines(f), std::vector<std::string>{
                               "prog: l'unità C: non è collegata: nella cartella delle unità " +
                               quoted(f.fake.root / "dosdevices") +
                               " manca la voce \"c:\". Per cercare le unità in un'altra cartella impostare "
                               "QORN_DOSDEVICES"});
}

TEST(ReportSession, ReadRecordTellsWhetherTheRecordWasThere) {
    ReportFixture f;
    f.putExport("data.tmp", "AAAABBBBCC");
    reports::ReportSession session(f.environment(), "prog");
    // With records of 4 bytes, record 2 is bytes 5 to 8, "BBBB"; record 3 would be only "CC".
    session.openExport("C:\\qorn\\data.tmp", 4);
    EXPECT_TRUE(session.readRecord(2));
    EXPECT_EQ(session.archivi.buflettura[6], "BBBB");
    // A record the file cannot fill reads as absent, and the buffer keeps the last whole record.
    EXPECT_FALSE(session.readRecord(3));
    EXPECT_EQ(session.archivi.buflettura[6], "BBBB");
}

TEST(ReportSession, AnExportWhoseRecordsWouldBeReadOutOfPlaceIsSaidAndFailsTheRun) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string said;  // what follows the export's name; empty for a good export
    };
    // Builds n records of ten repeated letters, 'A', 'B' and so on, each followed by `end`.
    const auto records = [](int n, const std::string& end) {
        std::string bytes;
        for (int i = 0; i < n; ++i) bytes += std::string(10, static_cast<char>('A' + i)) + end;
        return bytes;
    };
    const std::string lineEnd = " ha un a capo dopo il record 1, dove comincia il record 2";
    // The LF case is 10 × 11 = 110 bytes, eleven whole records of 10, so only the line end at byte
    // 11 shows the misalignment; the cut-short case is 10 + 4 = 14 bytes, and an empty export
    // holds zero records and is said nothing about.
    const Case cases[] = {
        {"records of 10 each followed by CR LF", records(2, "\r\n"), lineEnd},
        // Five records with CR LF are 60 bytes, six whole records: the line ends tell them.
        {"as many with CR LF as make whole records", records(5, "\r\n"), lineEnd},
        {"as many with LF as make whole records", records(10, "\n"), lineEnd},
        {"a record cut short", records(1, "") + "BBBB",
         " è lungo 14 byte, che non fanno un numero intero di record da 10 byte"},
        {"whole records", records(2, ""), ""},
        {"one record", records(1, ""), ""},
        {"no record", "", ""},
    };
    for (const Case& c : cases) {
        OpenSession f;
        f.putExport("data.tmp", c.bytes);
        f.session.openExport("C:\\qorn\\data.tmp", 10);
        // checkRecords only reports; the run goes on and the PDF is still written and checked
        // below.
        f.session.checkRecords();
        // The status is 1 only for the cases that have something to say.
        EXPECT_EQ(printOnePage(f.session), c.said.empty() ? 0 : 1) << c.name;
        const fs::path pdf = f.output("stem ALFA SNC .pdf");
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);
        if (c.said.empty()) {
            EXPECT_EQ(f.log.str(), "") << c.name;
            continue;
        }
        EXPECT_EQ(logLines(f), (std::vector<std::string>{
                                   "prog: l'export C:\\qorn\\data.tmp (file " +
                                       quoted(f.fake.drive('c') / "qorn" / "data.tmp") + ")" + c.said +
                                       ": i record si leggono fuori posto. Rifare l'esportazione, senza a capo o "
                                       "altri caratteri tra i record",
                                   "prog: PDF scritto in " + quoted(pdf) +
                                       " con i problemi detti sopra; nessun visualizzatore avviato",
                               }))
            << c.name;
        EXPECT_TRUE(f.fake.viewer.opened.empty());
    }
}

TEST(ReportSession, OutputNameIsTheStemAndTenCharactersOfTheNameMadeSafe) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Ten characters of the name come before " .pdf": "ALFA SNC" padded to ten gives three spaces
    // before ".pdf", "/" and "\" become "_", and the code-page byte is written as its two-byte
    // UTF-8 form.
    const Case cases[] = {
        {"ALFA SNC                          ", "stem ALFA SNC   .pdf"},
        {"ALFA", "stem ALFA .pdf"},
        {"", "stem  .pdf"},
        {"A/B\\C DEF GHIJK", "stem A_B_C DEF  .pdf"},
        {"CAFF\xC8 SRL", "stem CAFF\xC3\x88 SRL .pdf"},  // code-page text named in UTF-8 on disk
    };
    for (const Case& c : cases) {
        OpenSession f(c.name);
        // A page is begun directly on the writer, with no template, so that closeDocument has a
        // page to write.
        f.session.pdf->BeginPage();
        EXPECT_EQ(f.session.closeDocument(), 0);
        EXPECT_TRUE(fs::exists(f.output(c.file))) << c.file;
        // Only the final file may remain: the temporary one must be gone after placement.
        EXPECT_EQ(f.onlyOutput(), f.output(c.file)) << "nothing else is left in COPIEPDF";
        ASSERT_EQ(f.fake.viewer.opened.size(), 1u);
        EXPECT_EQ(f.fake.viewer.opened[0], f.output(c.file));
        EXPECT_EQ(testsupport::qpdfCheck(f.output(c.file)), 0);
        EXPECT_EQ(f.log.str(), "");
    }
}

TEST(ReportSession, FoldersOutsideTheCodePageKeepTheirBytes) {
    struct Case {
        std::string programFolder;
        std::string dosdevices;
    };
    // Each case puts bytes that are not plain code-page text into either the program folder or the
    // folder the drive map reads.
    const Case cases[] = {
        {"prog\xD0\x96", "dosdevices"},        // a Cyrillic letter
        {"\xE6\x8A\xA5\xE8\xA1\xA8", "dosdevices"},  // a CJK name
        {"prog\xFF", "dosdevices"},            // a byte that is not UTF-8
        {"caff\xC3\xA8", "dosdevices"},        // a letter the code page has
        {"program", "unit\xD0\x96\xFF"},        // the dosdevices folder
    };
    for (const Case& c : cases) {
        ReportFixture f;
        f.programDir = f.fake.root / c.programFolder;
        fs::create_directories(f.programDir);
        // A DriveMap rooted at the unusual folder replaces the fixture's own, with disco.ute on
        // its c: and the template on its d:.
        const platform::DriveMap drives(f.fake.root / c.dosdevices);
        testsupport::writeFile(f.fake.root / c.dosdevices / "c:" / "disco.ute", "D         ");
        const fs::path templateFile = f.fake.root / c.dosdevices / "d:" / "qorn" / "coge" / "vuoto.pdf";
        // The template is written under the root and then copied in, so only the copy goes through
        // the unusual folder names.
        samples::writeListingTemplate(f.fake.root / "vuoto.pdf", "MODELLO");
        fs::create_directories(templateFile.parent_path());
        fs::copy_file(f.fake.root / "vuoto.pdf", templateFile);
        reports::ReportEnvironment environment = f.environment();
        environment.services.drives = &drives;
        reports::ReportSession session(environment, "prog");
        session.leggiunita();
        session.openDocument("stem ", "ALFA");
        EXPECT_EQ(printOnePage(session, session.archivi.unita + "\\qorn\\coge\\vuoto.pdf"), 0) << c.programFolder;
        const fs::path pdf = f.programDir / "COPIEPDF" / "stem ALFA .pdf";
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << c.programFolder;
        EXPECT_EQ(f.fake.viewer.opened, std::vector<fs::path>{pdf});
        // The template's text on page 1 shows it was actually found through the unusual drive
        // folder.
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 1), "MODELLO", true)) << c.dosdevices;
        EXPECT_EQ(f.log.str(), "");
        EXPECT_TRUE(f.fake.messages.shown().empty());
    }
}

TEST(ReportSession, AnExistingOutputFolderAndFileAreNoFailure) {
    OpenSession first;
    first.session.closeDocument();
    // A second session on the same environment finds COPIEPDF and the earlier PDF already there;
    // replacing them is not a problem and logs nothing.
    reports::ReportSession again(first.environment(), "prog");
    again.openDocument("stem ", "ALFA SNC");
    EXPECT_EQ(again.closeDocument(), 0);
    EXPECT_EQ(first.log.str(), "");
}

TEST(ReportSession, AnOutputThatCannotBeWrittenSaysTheSystemsCause) {
    struct Case {
        std::string name;
        std::function<void(ReportFixture&)> arrange;
        std::function<std::string(const ReportFixture&)> cause;
    };
    const fs::path file = "stem ALFA .pdf";
    // Each case pairs an arrangement of the output folder, or a failing call, with the cause the
    // message must give in words.
    const Case cases[] = {
        {"a file where COPIEPDF should be",
         [](ReportFixture& f) { testsupport::writeFile(f.programDir / "COPIEPDF", "a file"); },
         [](const ReportFixture& f) {
             return "la cartella " + quoted(f.programDir / "COPIEPDF") +
                    " non si può creare (c'è già un file con quel nome)";
         }},
        {"a file where the program's folder should be",
         [](ReportFixture& f) {
             fs::remove_all(f.programDir);
             testsupport::writeFile(f.programDir, "a file");
         },
         [](const ReportFixture& f) {
             return "la cartella " + quoted(f.programDir / "COPIEPDF") +
                    " non si può creare (nel percorso c'è un file al posto di una cartella)";
         }},
        {"no program folder", [](ReportFixture& f) { fs::remove_all(f.programDir); },
         [](const ReportFixture& f) {
             return "la cartella " + quoted(f.programDir / "COPIEPDF") +
                    " non si può creare (una cartella del percorso non esiste)";
         }},
        {"a folder that may not be written",
         [](ReportFixture& f) {
             fs::create_directories(f.programDir / "COPIEPDF");
             ::chmod((f.programDir / "COPIEPDF").c_str(), 0555);
         },
         [](const ReportFixture& f) {
             return "nella cartella " + quoted(f.programDir / "COPIEPDF") + " non si può creare un file (permesso negato)";
         }},
        {"too many open files", failing("open folder", EMFILE),
         [](const ReportFixture& f) {
             return "nella cartella " + quoted(f.programDir / "COPIEPDF") + " non si può creare un file (troppi file aperti)";
         }},
        {"a full disk", failing("create", ENOSPC),
         [](const ReportFixture& f) {
             return "nella cartella " + quoted(f.programDir / "COPIEPDF") + " non si può creare un file (il disco è pieno)";
         }},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        c.arrange(f);
        {
            // Runs as an ordinary user so that mode 0555 really denies writing; the scope ends
            // before the checks.
            reporttest::AsOrdinaryUser user(f);
            reports::ReportSession session(f.environment(), "prog");
            session.openDocument("stem ", "ALFA");
            EXPECT_EQ(printOnePage(session), 1) << c.name;
        }
        EXPECT_TRUE(f.fake.viewer.opened.empty());
        // One line for the output whatever the number of steps, and the lost output counted as
        // one problem, not as the writer's steps it leaves undone.
        EXPECT_EQ(logLines(f), (std::vector<std::string>{
                                   "prog: il PDF " + quoted(f.programDir / "COPIEPDF" / file) +
                                       " non si può scrivere: " + c.cause(f),
                                   "prog: 1 passo saltato in tutto",
                                   "prog: PDF non scritto; nessun visualizzatore avviato",
                               }))
            << c.name;
        // The cause is the one the creation met: no file is made again, and none removed, to learn it.
        const std::vector<std::string>& calls = f.outputCalls.calls;
        // The first recorded call must be the open of COPIEPDF, so the cause comes from the very
        // call that failed.
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_TRUE(calls[0].starts_with("open folder COPIEPDF")) << calls[0];
        // At most one create and no remove: no probing is done to find the cause.
        EXPECT_LE(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.starts_with("create"); }), 1)
            << c.name;
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.starts_with("remove"); }), 0)
            << c.name;
        ::chmod((f.programDir / "COPIEPDF").c_str(), 0755);
    }
}

TEST(ReportSession, AnEndedDocumentThatCannotTakeItsNameSaysWhyAndLeavesNothingBeside) {
    struct Case {
        std::string name;
        std::function<void(ReportFixture&)> arrange;
        std::vector<std::string> lines;  // after "prog: ", with <pdf> and <folder> standing for the paths
        bool inPlace;
    };
    // Each case sets up one way placement or flushing can fail; inPlace tells whether the new PDF
    // ends up at the output name.
    const Case cases[] = {
        {"the file cannot be flushed", failing("sync", EIO),
         {"il PDF <pdf> non si può scrivere: il file non si è potuto scrivere sul disco (errore di lettura o "
          "scrittura sul disco)",
          "1 passo saltato in tutto",
          "PDF non scritto: questa esecuzione non ha cambiato <pdf>; nessun visualizzatore avviato"},
         false},
        {"a folder holds the name",
         [](ReportFixture& f) {
             // The earlier file is replaced by a non-empty folder, so the rename onto the name
             // cannot succeed.
             fs::remove(f.output("stem ALFA .pdf"));
             fs::create_directories(f.output("stem ALFA .pdf") / "inside");
         },
         {"il PDF non si può mettere in <pdf> (al suo posto c'è una cartella)",
          "PDF non scritto: questa esecuzione non ha cambiato <pdf>; nessun visualizzatore avviato"},
         false},
        {"the folder was moved or replaced",
         [](ReportFixture& f) { f.outputCalls.folderChecks = {testsupport::RecordingOutputCalls::kMoved}; },
         {"il PDF non si può mettere in <pdf>: la cartella <folder> è stata spostata o sostituita durante "
          "l'esecuzione. Rifare la stampa",
          "PDF non scritto: questa esecuzione non ha cambiato <pdf>; nessun visualizzatore avviato"},
         false},
        // Not a move: the cause is the system's.
        {"the folder cannot be looked up", [](ReportFixture& f) { f.outputCalls.folderChecks = {EACCES}; },
         {"il PDF non si può mettere in <pdf>: la cartella <folder> non si può raggiungere (permesso negato). "
          "Rifare la stampa",
          "PDF non scritto: questa esecuzione non ha cambiato <pdf>; nessun visualizzatore avviato"},
         false},
        {"the folder cannot be looked up once the file has its name",
         [](ReportFixture& f) { f.outputCalls.folderChecks = {0, EIO}; },
         {"il PDF è stato messo nella cartella <folder>, che poi non si è potuta raggiungere (errore di lettura o "
          "scrittura sul disco): il PDF può non essere in <pdf>",
          "PDF scritto in <pdf> con i problemi detti sopra; nessun visualizzatore avviato"},
         true},
        {"the folder cannot be flushed", failing("sync folder", EIO),
         {"il PDF è in <pdf>, ma la cartella <folder> non si è potuta scrivere sul disco (errore di lettura o "
          "scrittura sul disco): dopo un'interruzione di corrente il PDF può mancare",
          "PDF scritto in <pdf> con i problemi detti sopra; nessun visualizzatore avviato"},
         true},
    };
    const std::string earlier = "the PDF of an earlier run";
    for (const Case& c : cases) {
        ReportFixture f;
        f.putTemplate();
        // An earlier PDF holds the name first, so every case can check whether it was left as it
        // was.
        testsupport::writeFile(f.output("stem ALFA .pdf"), earlier);
        c.arrange(f);
        reports::ReportSession session(f.environment(), "prog");
        session.openDocument("stem ", "ALFA");
        EXPECT_EQ(printOnePage(session), 1) << c.name;
        EXPECT_TRUE(f.fake.viewer.opened.empty()) << c.name;
        std::vector<std::string> expected;
        for (std::string line : c.lines) {
            // Replaces only the first occurrence of each mark in a line with the quoted path.
            for (const auto& [mark, path] : {std::pair<std::string, fs::path>{"<pdf>", f.output("stem ALFA .pdf")},
                                             {"<folder>", f.programDir / "COPIEPDF"}})
                if (const size_t at = line.find(mark); at != std::string::npos) line.replace(at, mark.size(), quoted(path));
            expected.push_back("prog: " + line);
        }
        EXPECT_EQ(logLines(f), expected) << c.name;
        // In-place cases leave a valid new PDF; otherwise a regular file at the name must still
        // hold the earlier text, while the folder case has no file there to check.
        if (c.inPlace) {
            EXPECT_EQ(testsupport::qpdfCheck(f.output("stem ALFA .pdf")), 0) << c.name;
        } else if (fs::is_regular_file(f.output("stem ALFA .pdf"))) {
            EXPECT_EQ(testsupport::readFile(f.output("stem ALFA .pdf")), earlier) << c.name;
        }
        // Whatever happened, no temporary file is left beside the output.
        EXPECT_EQ(f.onlyOutput(), f.output("stem ALFA .pdf")) << c.name;
    }
}

TEST(ReportSession, AnEarlierPdfStaysAsItWasUntilTheNewOneIsEnded) {
    const std::string earlier = "the PDF of an earlier run";
    {  // a run that ends its document replaces the earlier file, and leaves nothing beside it
        OpenSession f;
        testsupport::writeFile(f.output("stem ALFA SNC .pdf"), earlier);
        // An ended document replaces the earlier file through its temporary file.
        EXPECT_EQ(printOnePage(f.session), 0);
        EXPECT_EQ(f.onlyOutput(), f.output("stem ALFA SNC .pdf"));
        EXPECT_EQ(testsupport::qpdfCheck(f.output("stem ALFA SNC .pdf")), 0);
    }
    {  // a run that stops before it ends its document leaves it as it was, and nothing beside it
        ReportFixture f;
        testsupport::writeFile(f.output("stem ALFA .pdf"), earlier);
        {
            // The session is destroyed at the end of this scope without endPage or closeDocument.
            reports::ReportSession session(f.environment(), "prog");
            session.openDocument("stem ", "ALFA");
            session.beginPage(kTemplate);
            session.drawText(1, 1, "text");
            // While the page is being drawn, the document lives in a temporary file numbered 1
            // beside the output name.
            EXPECT_TRUE(fs::exists(f.output("stem ALFA .pdf.1.tmp")));
        }
        EXPECT_EQ(testsupport::readFile(f.output("stem ALFA .pdf")), earlier);
        EXPECT_EQ(f.onlyOutput(), f.output("stem ALFA .pdf"));
        // The writer let go first: what it held was written out, as it stood, before the file
        // that it wrote through was closed and removed.
        ASSERT_EQ(f.outputCalls.closedFiles.size(), 1u);
        // The writer's bytes reached the file, starting with the PDF header, before that file was
        // closed.
        EXPECT_TRUE(f.outputCalls.closedFiles[0].starts_with("%PDF-1.3\n")) << f.outputCalls.closedFiles[0];
        // The last three calls are the close, the removal of the temporary file and the close of
        // the folder, in that order.
        const std::vector<std::string> last(f.outputCalls.calls.end() - 3, f.outputCalls.calls.end());
        EXPECT_EQ(last, (std::vector<std::string>{"close", "remove stem ALFA .pdf.1.tmp", "close folder"}));
    }
}

TEST(ReportSession, ALeftoverBesideTheOutputIsNeitherWrittenThroughNorInTheWay) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&, const fs::path&)> leave;  // the leftover's path, a file outside
    };
    // Each leftover is a link to a file outside, a folder or a plain file, placed where the
    // session might put its temporary file.
    const Case cases[] = {
        {"a link", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directories(at / "inside"); }},
        {"a file", [](const fs::path& at, const fs::path&) { testsupport::writeFile(at, "left by a run"); }},
    };
    for (const Case& c : cases) {
        for (const std::string leftover : {"stem ALFA .pdf.tmp", "stem ALFA .pdf.1.tmp"}) {
            ReportFixture f;
            f.putTemplate();
            const fs::path victim = f.fake.root / "victim";
            testsupport::writeFile(victim, "not to be touched");
            fs::create_directories(f.programDir / "COPIEPDF");
            // Both the unnumbered and the numbered temporary name are tried for each kind of
            // leftover.
            c.leave(f.output(leftover), victim);
            reports::ReportSession session(f.environment(), "prog");
            session.openDocument("stem ", "ALFA");
            EXPECT_EQ(printOnePage(session), 0) << c.name << " " << leftover;
            EXPECT_EQ(testsupport::qpdfCheck(f.output("stem ALFA .pdf")), 0) << c.name << " " << leftover;
            // The victim's text is unchanged, so a link was never written through.
            EXPECT_EQ(testsupport::readFile(victim), "not to be touched") << c.name << " " << leftover;
            // symlink_status looks at the leftover itself rather than at what a link points to.
            EXPECT_TRUE(fs::exists(fs::symlink_status(f.output(leftover)))) << "the leftover is not this run's to remove";
            EXPECT_EQ(f.log.str(), "") << c.name << " " << leftover;
        }
    }
}

TEST(ReportSession, TheWriterWritesThroughThisRunsOwnFileWhateverTheName) {
    for (const std::string name : {"ALFA", "CAFF\xC8 SRL"}) {
        ReportFixture g;
        g.putDiskFile('D');
        g.putTemplate();
        // A leftover sits at the unnumbered temporary name of the ALFA output, and it must not
        // matter even for a different name.
        testsupport::writeFile(g.output("stem ALFA .pdf.tmp"), "a leftover");
        reports::ReportSession session(g.environment(), "prog");
        session.leggiunita();
        session.openDocument("stem ", name);
        EXPECT_EQ(printOnePage(session), 0) << name;
        // The file name on disk is the code-page name converted with toUtf8.
        const fs::path pdf = g.output("stem " + platform::toUtf8(name) + " .pdf");
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << name;
        EXPECT_EQ(testsupport::readFile(g.output("stem ALFA .pdf.tmp")), "a leftover");
        EXPECT_EQ(g.log.str(), "") << name;
    }
}

TEST(ReportSession, AViewerThatCannotBeStartedSaysWhichOneWhyAndWhereThePdfIs) {
    struct Case {
        std::string name;
        std::function<std::string(const fs::path&)> viewer;  // QORN_VIEWER, from a scratch folder
        std::string what;
    };
    const Case cases[] = {
        {"no such program", [](const fs::path&) { return std::string("qorn-no-such-viewer"); }, "non è stato trovato"},
        {"a folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / "viewer");
             return (dir / "viewer").string();
         },
         "non si può avviare (permesso negato)"},
        {"a file that may not be run",
         [](const fs::path& dir) {
             testsupport::writeFile(dir / "viewer.sh", "#!/bin/sh\n");
             fs::permissions(dir / "viewer.sh", fs::perms::owner_read | fs::perms::owner_write);
             return (dir / "viewer.sh").string();
         },
         "non si può avviare (permesso negato)"},
    };
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const char* saved = std::getenv("QORN_VIEWER");
    const std::string before = saved ? saved : "";
    for (const Case& c : cases) {
        ReportFixture f;
        f.putTemplate();
        const std::string program = c.viewer(f.fake.root.path());
        ::setenv("QORN_VIEWER", program.c_str(), 1);
        // A real SystemViewer replaces the fake, so starting the program is actually attempted.
        platform::SystemViewer viewer;
        reports::ReportEnvironment environment = f.environment();
        environment.services.viewer = &viewer;
        reports::ReportSession session(environment, "prog");
        session.openDocument("stem ", "ALFA");
        // A viewer that cannot start makes the status 1 even though the PDF is written, as checked
        // by qpdf below.
        EXPECT_EQ(printOnePage(session), 1) << c.name;
        // Restores the variable, or unsets it if it was not set, before the checks run.
        saved ? ::setenv("QORN_VIEWER", before.c_str(), 1) : ::unsetenv("QORN_VIEWER");
        const fs::path pdf = f.output("stem ALFA .pdf");
        EXPECT_EQ(logLines(f), std::vector<std::string>{"prog: il visualizzatore \"" + program + "\" " + c.what +
                                                        "; il PDF è scritto in " + quoted(pdf) +
                                                        ". Per aprirlo con un altro programma impostare QORN_VIEWER "
                                                        "(QORN_VIEWER=none non apre nulla)"})
            << c.name;
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << c.name;
    }
}

// A readable PDF whose page tree is `pages` (object 2).
std::string pdfWithPages(const std::string& pages) {
    // Object 1 is a catalog pointing at object 2, which the caller supplies as the page tree.
    pdffixtures::PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, pages);
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

TEST(ReportSession, ATemplateThatCannotBeDrawnIsSaidOnceWithItsCause) {
    struct Case {
        std::string drive;  // the template is file in \\qorn\coge of this drive
        std::string file;
        std::function<void(const fs::path&)> put;  // puts the file on drive D, when there is one
        std::string cause;
    };
    const std::string notMapped = "è su un'unità non collegata";
    // bytes(b) returns a put function that writes b at the given path.
    const auto bytes = [](std::string b) { return [b](const fs::path& disk) { testsupport::writeFile(disk, b); }; };
    // loop.pdf's page tree lists itself as its only kid, and it must give "no page 1" just as the
    // empty tree does.
    const Case cases[] = {
        {"D:", "missing.pdf", nullptr, "non si può leggere (il file non esiste)"},
        {"D:", "bad.pdf", bytes("no PDF at all"), "non è un PDF leggibile"},
        {"D:", "folder.pdf", [](const fs::path& disk) { fs::create_directories(disk); },
         "non si può leggere (al suo posto c'è una cartella)"},
        {"D:", "private.pdf",
         [](const fs::path& disk) {
             samples::writeListingTemplate(disk, "PRIVATE");
             fs::permissions(disk, fs::perms::none);
         },
         "non si può leggere (permesso negato)"},
        // What is no file is said for what it is, and never opened: a named pipe would wait.
        {"D:", "fifo.pdf", [](const fs::path& disk) { ASSERT_EQ(::mkfifo(disk.c_str(), 0644), 0); },
         "non si può leggere (è una pipe con nome, non un file)"},
        {"D:", "null.pdf", [](const fs::path& disk) { fs::create_symlink("/dev/null", disk); },
         "non si può leggere (è il dispositivo \"/dev/null\", non un file)"},
        {"D:", "nopages.pdf", bytes(pdfWithPages("<< /Type /Pages /Kids [] /Count 0 >>")), "non ha una pagina 1"},
        {"D:", "loop.pdf", bytes(pdfWithPages("<< /Type /Pages /Kids [2 0 R] /Count 1 >>")), "non ha una pagina 1"},
        {"Q:", "vuoto.pdf", nullptr, notMapped},
        {":", "vuoto.pdf", nullptr, "non nomina un'unità (la lettera dell'unità viene da c:\\disco.ute)"},
    };
    for (const Case& c : cases) {
        OpenSession f;
        f.putTemplate("there.pdf", "THERE");
        const fs::path disk = f.fake.drive('d') / "qorn" / "coge" / c.file;
        if (c.put) c.put(disk);
        // Drive, doubled backslash and folder are joined as in kTemplate.
        const std::string path = c.drive + "\\\\qorn\\coge\\" + c.file;
        {
            reporttest::AsOrdinaryUser user(f);  // a file of mode 000 is read by root all the same
            // Three pages with the same bad template must still give only one log line.
            for (int page = 0; page < 3; ++page) {
                f.session.beginPage(path);
                f.session.drawText(2, 2, "page text");
            }
            // A fourth page with a good template draws it, so the failure does not carry over to
            // later pages.
            f.session.beginPage("D:\\\\qorn\\coge\\there.pdf");
        }
        // A template that cannot be drawn does not fail the run: the status is 0 and the viewer
        // opens.
        EXPECT_EQ(f.session.closeDocument(), 0) << path;
        // The disk file is named only for drive D, the one that maps to a folder.
        const std::string where = c.drive == "D:" ? " (file " + quoted(disk) + ")" : "";
        std::vector<std::string> expected = {"prog: il modello " + path + where + " " + c.cause +
                                             ": le pagine sono stampate senza sfondo"};
        // An unmapped drive adds the drive hint after the template line.
        if (c.cause == notMapped)
            expected.push_back("prog: l'unità Q: non è collegata: nella cartella delle unità " +
                               quoted(f.fake.root / "dosdevices") +
                               " manca la voce \"q:\". Per cercare le unità in un'altra cartella impostare "
                               "QORN_DOSDEVICES");
        EXPECT_EQ(logLines(f), expected) << path;
        const auto pdf = f.output("stem ALFA SNC .pdf");
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << path;
        // All four pages are written, the three bad-template pages without a background.
        EXPECT_EQ(reporttest::pageCount(pdf), 4);
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 3), "page text"));
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 4), "THERE", true));
        EXPECT_EQ(f.fake.viewer.opened.size(), 1u);
    }
}

TEST(ReportSession, ARecordFileMessageMakesTheRunFailWithoutViewer) {
    OpenSession f;
    // A missing export shows the package's messages, and those alone make the run fail.
    f.session.openExport("C:\\qorn\\missing.tmp", 10);
    EXPECT_FALSE(f.session.readRecord(1));
    EXPECT_EQ(f.session.closeDocument(), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const fs::path pdf = f.output("stem ALFA SNC .pdf");
    // The failing read does not stop the document: it is still written and valid.
    EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);  // the file is still written
    EXPECT_EQ(logLines(f),
              (std::vector<std::string>{
                  "prog: i file del gestionale non sono stati letti per intero (vedere i messaggi sopra)",
                  "prog: PDF scritto in " + quoted(pdf) + " con i problemi detti sopra; nessun visualizzatore avviato",
              }));
}

// The real calls, except that another run's PDF takes the name `arrives` just before this
// run's placement that keeps existing names tries it.
struct RacingOutputCalls : testsupport::RecordingOutputCalls {
    fs::path arrives;
    // Writes another run's PDF at the target just before the no-replace rename, so that rename
    // finds the name taken.
    int renameNoReplace(int folder, const std::string& from, const std::string& to) override {
        // Only the file name is compared, since the rename gets names relative to the folder.
        if (!arrives.empty() && to == arrives.filename().string()) testsupport::writeFile(arrives, "another run's PDF");
        return RecordingOutputCalls::renameNoReplace(folder, from, to);
    }
};

TEST(ReportSession, ARunThatCouldNotReadAllOfItsInputNeverTakesTheNameOfAnotherPdf) {
    struct Case {
        std::string name;
        bool earlier;  // a PDF holds the output's name when the run starts
        bool arrives;  // another run's PDF takes it just before this run's placement
        bool beside;
    };
    const Case cases[] = {
        {"no PDF of that name", false, false, false},
        {"an earlier PDF", true, false, true},
        {"another run's PDF arriving meanwhile", false, true, true},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        f.putDiskFile('D');
        f.putTemplate();
        // The name beside the output puts "incompleto" before ".pdf".
        const fs::path final = f.output("stem ALFA SNC .pdf"), beside = f.output("stem ALFA SNC incompleto.pdf");
        if (c.earlier) testsupport::writeFile(final, "the PDF of an earlier run");
        RacingOutputCalls calls;
        if (c.arrives) calls.arrives = final;
        reports::ReportEnvironment environment = f.environment();
        environment.outputCalls = &calls;
        reports::ReportSession session(environment, "prog");
        session.leggiunita();
        session.openDocument("stem ", "ALFA SNC");
        session.openExport("C:\\qorn\\missing.tmp", 10);
        EXPECT_FALSE(session.readRecord(1));
        // The failed read makes the run incomplete, so placement must not replace another PDF.
        EXPECT_EQ(printOnePage(session), 1) << c.name;
        EXPECT_TRUE(f.fake.viewer.opened.empty()) << c.name;

        const std::string other = c.earlier ? "the PDF of an earlier run" : "another run's PDF";
        // When the name is taken, by an earlier PDF or one arriving meanwhile, the run's PDF goes
        // to the name beside the output instead.
        const fs::path mine = c.beside ? beside : final;
        EXPECT_EQ(testsupport::qpdfCheck(mine), 0) << c.name;
        if (c.beside) {
            EXPECT_EQ(testsupport::readFile(final), other) << c.name;
            EXPECT_EQ(logLines(f).back(), "prog: PDF scritto in " + quoted(beside) +
                                              " con i problemi detti sopra, accanto a " + quoted(final) +
                                              ", che resta com'era perché questa stampa è incompleta; nessun "
                                              "visualizzatore avviato")
                << c.name;
        } else {
            EXPECT_FALSE(fs::exists(beside)) << c.name;
            EXPECT_EQ(logLines(f).back(),
                      "prog: PDF scritto in " + quoted(final) + " con i problemi detti sopra; nessun visualizzatore avviato")
                << c.name;
        }
        std::vector<std::string> renames;
        for (const std::string& call : calls.calls)
            if (call.starts_with("rename")) renames.push_back(call);
        // The keeping rename is tried first; when it fails its errno is appended to the recorded
        // call, and a plain rename to the name beside the output follows.
        std::vector<std::string> expected = {"rename keeping stem ALFA SNC .pdf.1.tmp stem ALFA SNC .pdf"};
        if (c.beside) {
            expected[0] += " 17";  // EEXIST
            expected.push_back("rename stem ALFA SNC .pdf.1.tmp stem ALFA SNC incompleto.pdf");
        }
        EXPECT_EQ(renames, expected) << c.name;
    }
}

TEST(ReportSession, ValuesThatCannotBeReadAreSaidOnceForEachFieldWithWhereTheyStand) {
    OpenSession f;
    reports::RecordLayout layout;
    // Field 1 covers bytes 1 to 6 and field 2 bytes 7 to 12; with records of 12, record 1 is "
    // 1E999 12.50" and record 2 is "  1E30 1E999".
    layout.add(1, 1, 6).add(2, 7, 6);
    f.putExport("data.tmp", " 1E999 12.50  1E30 1E999");
    f.session.openExport("C:\\qorn\\data.tmp", 12);
    // cut fills this field array from the record just read, using the layout.
    auto& campo = f.session.archivi.campo;
    ASSERT_TRUE(f.session.readRecord(1));
    f.session.cut(layout, campo);
    // "1E999" overflows a double, so it has no value; 12.50 gives 1250 cents.
    EXPECT_EQ(f.session.value(campo, 1), std::nullopt);
    EXPECT_EQ(f.session.value(campo, 2), 12.5);
    EXPECT_EQ(f.session.cents(campo, 2), 1250);
    // An unreadable amount is printed as its stored six characters.
    EXPECT_EQ(f.session.amountText(campo, 1, reports::formattaimporto), " 1E999");  // as stored
    EXPECT_EQ(f.session.amountText(campo, 2, reports::formattaimporto), "       12.50");
    ASSERT_TRUE(f.session.readRecord(2));
    f.session.cut(layout, campo);
    // 10^30 is a number, but no amount format has a text for it.
    EXPECT_EQ(f.session.value(campo, 1), 1e30);
    EXPECT_EQ(f.session.cents(campo, 1), std::nullopt);
    EXPECT_EQ(f.session.amountText(campo, 1, reports::formattaimporto), "  1E30");
    EXPECT_EQ(f.session.value(campo, 2), std::nullopt);
    // Reading the same field again adds no further log line.
    EXPECT_EQ(f.session.value(campo, 2), std::nullopt);  // said once for the field
    // Unreadable values leave the PDF written but make the status 1.
    EXPECT_EQ(f.session.closeDocument(), 1);
    const std::string tail = ": non entra nei calcoli e, dove è stampato, compare com'è. Correggerlo nel gestionale e "
                             "rifare l'esportazione";
    EXPECT_EQ(logLines(f),
              (std::vector<std::string>{
                  "prog: C:\\qorn\\data.tmp, record 1, campo 1: il valore \"1E999\" è fuori dall'intervallo dei "
                  "numeri" + tail,
                  "prog: C:\\qorn\\data.tmp, record 2, campo 1: l'importo \"1E30\" è troppo grande per il formato" +
                      tail,
                  "prog: C:\\qorn\\data.tmp, record 2, campo 2: il valore \"1E999\" è fuori dall'intervallo dei "
                  "numeri" + tail,
                  // Three values, each read twice, are three skipped steps.
                  "prog: 3 passi saltati in tutto",
                  "prog: PDF scritto in " + quoted(f.output("stem ALFA SNC .pdf")) +
                      " con i problemi detti sopra; nessun visualizzatore avviato",
              }));
}

TEST(ReportSession, ARunningTotalThatWouldPassTheRangeOfSumsSaysWhichAndWhere) {
    OpenSession f;
    reports::RecordLayout layout;
    layout.add(1, 1, 20);
    // Amounts below 10^16 have cents; ten of them pass the range of a total in cents.
    const std::string amount = "9900000000000000.00 ";
    std::string bytes;
    for (int i = 0; i < 11; ++i) bytes += amount;
    f.putExport("data.tmp", bytes);
    f.session.openExport("C:\\qorn\\data.tmp", 20);
    auto& campo = f.session.archivi.campo;
    int64_t debit = 0, credit = 0;
    for (int record = 1; record <= 11; ++record) {
        ASSERT_TRUE(f.session.readRecord(record));
        f.session.cut(layout, campo);
        // The tenth and eleventh additions both overflow and are left out; only the tenth is
        // logged, and both are counted as skipped steps.
        f.session.addToTotal(debit, "totale dare", campo, 1);
        // The credit total gets one amount only, so it never overflows.
        if (record == 1) f.session.addToTotal(credit, "totale avere", campo, 1);
    }
    EXPECT_EQ(debit, 9 * 990000000000000000);  // the amounts that fitted
    EXPECT_EQ(credit, 990000000000000000);
    EXPECT_EQ(f.session.closeDocument(), 1);
    EXPECT_EQ(logLines(f), (std::vector<std::string>{
                               "prog: C:\\qorn\\data.tmp, record 10, campo 1: con l'importo \"9900000000000000.00\" "
                               "il totale dare supera il massimo dei totali (92233720368547758.07): l'importo resta "
                               "fuori dal totale, che da qui è incompleto. Correggerlo nel gestionale e rifare "
                               "l'esportazione",
                               "prog: 2 passi saltati in tutto",
                               "prog: PDF scritto in " + quoted(f.output("stem ALFA SNC .pdf")) +
                                   " con i problemi detti sopra; nessun visualizzatore avviato",
                           }));
}

TEST(ReportSession, ALoadFailureIsShownAndEndsWithAFailingStatus) {
    ReportFixture f;
    // captioned gives the session's message boxes the caption "Prog".
    reports::ReportSession session(reports::captioned(f.environment(), "Prog"), "prog");
    // loadFailed shows the run-time error as the package words it and returns the failing status
    // 1.
    EXPECT_EQ(session.loadFailed(platform::RuntimeError(platform::kOverflow)), 1);
    ASSERT_EQ(f.fake.messages.shown().size(), 1u);
    EXPECT_EQ(f.fake.messages.shown()[0].text, "Errore di run-time '6': Overflow");
    EXPECT_EQ(f.fake.messages.shown()[0].caption, "Prog");
}

}  // namespace
