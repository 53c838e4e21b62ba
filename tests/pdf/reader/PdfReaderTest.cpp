/*
 * Tests the PDF reader's getInfo and getInfoPage against files written by hand, by an incremental
 * update, by qpdf, by Ghostscript and by the library's own writer, comparing results with what
 * pdfinfo reports. Harness wires a reader to a fake platform that maps drive c: to a temporary
 * folder and collects every error the reader traps, so tests can check both return values and
 * recorded errors. Between calls the tests inspect the reader's input document table to see which
 * documents were kept, which slot is current and whether the file was closed again. Several tests
 * also open the current file directly to query the page tree and object reader.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "VariantFiles.h"
#include "pdf/core/Foliomat.h"
#include "pdf/reader/PdfReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using foliomat::PdfReader;
using pdffixtures::PdfWriter;
using pdffixtures::streamBody;

// Points in one centimetre (72 / 2.54); as the scale of getInfoPage it yields centimetres, e.g.
// 595 / 28.346457 ≈ 20.99, reported as 20.9.
constexpr float kCentimetre = 28.346457f;

// One error as the reader trapped it: the member that failed, the detail passed with it (the
// program path in these tests), and the error's number and text.
struct Recorded {
    std::string member;
    std::string detail;
    int number = 0;
    std::string description;
};

// A reader over a fake drive c:, recording the errors it traps.
struct Harness {
    // The reader is built from platform's members and a recorder that writes into errors, so
    // platform and errors must stay declared before reader: members are constructed in declaration
    // order.
    Harness() : reader(platform.drives, platform.messages, platform.appTitle, recorder()) {}

    foliomat::ErrorRecorder recorder() {
        // The returned function captures this harness's address and appends each error in arrival
        // order, so errors.back() is the newest.
        return [this](const std::string& member, const std::string& detail, const platform::RuntimeError& e) {
            errors.push_back({member, detail, e.number(), e.description()});
        };
    }
    // Writes `bytes` under c:\qorn\coge\ and returns the program path of the file.
    std::string put(const std::string& name, const std::string& bytes) {
        // The file is written through the host path of drive c:, while the returned string is the
        // program's drive-letter path to the same file, which is what getInfo expects.
        testsupport::writeFile(platform.drive('c') / "qorn" / "coge" / name, bytes);
        return "c:\\qorn\\coge\\" + name;
    }
    // Host path of a file in the same folder, for external tools and for changing a file behind
    // the reader's back; nothing is created.
    fs::path disk(const std::string& name) { return platform.drive('c') / "qorn" / "coge" / name; }
    // Gives 0 when no error was recorded yet.
    int lastError() const { return errors.empty() ? 0 : errors.back().number; }

    // The title given here comes back as the caption of the reader's message boxes.
    testsupport::FakePlatform platform{"Marsolt"};
    std::vector<Recorded> errors;
    PdfReader reader;
};

// The defaults differ from any real result, so a test can tell which outputs getInfo left
// untouched: after a missing file the title stays "unset" and encrypted stays true.
struct Info {
    int16_t pages = -1;
    std::string title = "unset", subject = "unset", author = "unset";
    bool encrypted = true, pdfa = true;
};

// The page count is the return value; the other fields are filled through getInfo's reference
// parameters.
Info getInfo(Harness& h, const std::string& path) {
    Info i;
    i.pages = h.reader.getInfo(path, i.title, i.subject, i.author, i.encrypted, i.pdfa);
    return i;
}

// What pdfinfo reports of a file.
struct PdfInfo {
    int pages = 0;
    std::string title, author, subject;
    std::vector<std::pair<double, double>> sizes;
    std::vector<int> rotations;
};

// With -f 1 -l 1000 pdfinfo prints a size and a rotation line for each of the first 1000 pages,
// not only for page 1. Fields it does not print stay empty, which matches the reader's "" for an
// absent entry.
PdfInfo pdfinfo(const fs::path& file) {
    std::string out;
    EXPECT_EQ(testsupport::run({"pdfinfo", "-f", "1", "-l", "1000", file.string()}, &out), 0);
    PdfInfo info;
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    // The patterns are static so they are compiled once for all calls.
    static const std::regex field(R"(^(\w+):\s+(.*)$)");
    static const std::regex size(R"(^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)");
    static const std::regex rot(R"(^Page\s+(\d+) rot:\s+(\d+))");
    // Page lines are tried before the general "Key: value" pattern; of the plain fields only
    // Pages, Title, Author and Subject are kept.
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, size)) {
            // A line such as "Page    1 size: 595 x 842 pts" gives the pair (595, 842).
            info.sizes.emplace_back(std::stod(m[2]), std::stod(m[3]));
        } else if (std::regex_search(line, m, rot)) {
            info.rotations.push_back(std::stoi(m[2]));
        } else if (std::regex_search(line, m, field)) {
            if (m[1] == "Pages") info.pages = std::stoi(m[2]);
            if (m[1] == "Title") info.title = m[2];
            if (m[1] == "Author") info.author = m[2];
            if (m[1] == "Subject") info.subject = m[2];
        }
    }
    return info;
}

int run(const std::vector<std::string>& argv) {
    std::string out, err;
    int status = testsupport::run(argv, &out, &err);
    // A failing command fails the test with its standard error text; callers go on regardless.
    EXPECT_EQ(status, 0) << argv[0] << ": " << err;
    return status;
}

// Our GetInfo and GetInfoPage agree with pdfinfo on a file.
void expectAgreesWithPdfinfo(Harness& h, const std::string& name) {
    SCOPED_TRACE(name);
    PdfInfo expected = pdfinfo(h.disk(name));
    // Each page needs a size and a rotation line, or the loop below would index past the end of
    // the vectors.
    ASSERT_GT(expected.pages, 0);
    ASSERT_EQ(expected.sizes.size(), static_cast<size_t>(expected.pages));
    ASSERT_EQ(expected.rotations.size(), static_cast<size_t>(expected.pages));
    // Errors from files read earlier in the same harness would otherwise fail the check below.
    h.errors.clear();
    Info got = getInfo(h, "c:\\qorn\\coge\\" + name);
    EXPECT_EQ(got.pages, expected.pages);
    EXPECT_EQ(got.title, expected.title);
    EXPECT_EQ(got.author, expected.author);
    EXPECT_EQ(got.subject, expected.subject);
    EXPECT_FALSE(got.encrypted);
    // gtest evaluates the streamed message only on failure, when errors is non-empty, so front()
    // is valid there.
    EXPECT_TRUE(h.errors.empty()) << h.errors.front().number << " " << h.errors.front().description;
    for (int p = 1; p <= expected.pages; ++p) {
        float w = 0, hh = 0;
        int16_t rotate = -1;
        ASSERT_TRUE(h.reader.getInfoPage("c:\\qorn\\coge\\" + name, p, w, hh, rotate, 1.0f));
        // pdfinfo's size is cut to one decimal like the reader's result, e.g. 595.28 becomes
        // 595.2; the tolerance allows a step of that decimal plus float error.
        EXPECT_NEAR(w, std::floor(expected.sizes[static_cast<size_t>(p - 1)].first * 10) / 10, 0.1001) << p;
        EXPECT_NEAR(hh, std::floor(expected.sizes[static_cast<size_t>(p - 1)].second * 10) / 10, 0.1001) << p;
        EXPECT_EQ(rotate, expected.rotations[static_cast<size_t>(p - 1)]) << p;
    }
}

// The hand-written file, the same file updated incrementally, and their rewrites by qpdf and
// by Ghostscript.
TEST(PdfReaderTest, AgreesWithPdfinfoOnFilesFromSeveralWriters) {
    Harness h;
    // This document is the base for the incremental update and for every qpdf rewrite below.
    PdfWriter doc = pdffixtures::twoPageDocument();
    h.put("hand.pdf", doc.bytes());

    // An incremental update: a new information dictionary and a new size for page 2.
    PdfWriter updated = doc;
    // Object 5 is page 2 of the base document; the update gives it a new box and a rotation of
    // 180.
    updated.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Rotate 180 /Contents 7 0 R >>");
    updated.object(8, "<< /Title (Aggiornato) /Author (Anna Bianchi) /Subject (Seconda versione) >>");
    std::string before = doc.bytes();
    // Offset of the original "xref" keyword: rfind finds the last "\nxref\n" and +1 skips its
    // newline. The new trailer's /Prev points there so the sections chain.
    size_t firstXref = before.rfind("\nxref\n") + 1;
    // The newest section names object 8 as /Info, so the reader must prefer it over the original
    // information dictionary, as checked after the loop.
    updated.xrefTable("/Root 1 0 R /Info 8 0 R /Prev " + std::to_string(firstXref), false);
    h.put("update.pdf", updated.bytes());

    const fs::path in = h.disk("hand.pdf");
    // Each qpdf rewrite gives the same content another layout: object streams, uncompressed
    // streams, a linearized file, QDF form, and the update merged into object streams.
    run({"qpdf", "--object-streams=generate", in.string(), h.disk("objstm.pdf").string()});
    run({"qpdf", "--compress-streams=n", in.string(), h.disk("plain.pdf").string()});
    run({"qpdf", "--linearize", in.string(), h.disk("linear.pdf").string()});
    run({"qpdf", "--qdf", "--object-streams=generate", in.string(), h.disk("qdf.pdf").string()});
    run({"qpdf", "--object-streams=generate", h.disk("update.pdf").string(), h.disk("update-objstm.pdf").string()});

    // Ghostscript: two pages of different sizes, with document information from pdfmark.
    testsupport::writeFile(h.disk("gs.ps"),
                           "%!PS\n[ /Title (Registro IVA) /Author (Mario Rossi) /Subject (Prova gs) /DOCINFO pdfmark\n"
                           "<< /PageSize [595 842] >> setpagedevice\n"
                           "/Helvetica findfont 20 scalefont setfont 72 700 moveto (Marker) show showpage\n"
                           "<< /PageSize [612 792] >> setpagedevice\n72 700 moveto (Second) show showpage\n");
    // pdfmark's DOCINFO sets the information dictionary of the PostScript-made file; the two
    // setpagedevice calls give pages of different sizes.
    run({"ps2pdf", h.disk("gs.ps").string(), h.disk("gs.pdf").string()});
    run({"qpdf", "--object-streams=generate", h.disk("gs.pdf").string(), h.disk("gs-objstm.pdf").string()});
    run({"qpdf", "--linearize", "--object-streams=generate", h.disk("gs.pdf").string(),
         h.disk("gs-linear.pdf").string()});

    for (const char* name : {"hand.pdf", "update.pdf", "objstm.pdf", "plain.pdf", "linear.pdf", "qdf.pdf",
                             "update-objstm.pdf", "gs.pdf", "gs-objstm.pdf", "gs-linear.pdf"})
        expectAgreesWithPdfinfo(h, name);

    // The updated title must win over the original one in update.pdf.
    Info upd = getInfo(h, "c:\\qorn\\coge\\update.pdf");
    EXPECT_EQ(upd.title, "Aggiornato");
    // None of these files may lead to a message box.
    EXPECT_TRUE(h.platform.messages.shown().empty());
}

TEST(PdfReaderTest, GetInfoReportsTheDocument) {
    Harness h;
    std::string path = h.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    Info i = getInfo(h, path);
    EXPECT_EQ(i.pages, 2);
    EXPECT_EQ(i.title, "Conto (2023)");
    EXPECT_EQ(i.author, "Mario Rossi");
    EXPECT_EQ(i.subject, "Registro");
    EXPECT_FALSE(i.encrypted);
    EXPECT_FALSE(i.pdfa);
    EXPECT_TRUE(h.errors.empty());
    // The table is one-based: document 1 is inputDocs[1] and page 1 is pages[1], so two pages give
    // a vector of three.
    auto& table = h.reader.inputDocTable();
    EXPECT_EQ(table.inputDocCount, 1);
    EXPECT_EQ(table.currentInputDoc, 1);
    EXPECT_EQ(table.inputFileNumber, 0);  // closed again
    ASSERT_GT(table.inputDocs.size(), 1u);
    const auto& doc = table.inputDocs[1];
    // The header here is %PDF-1.4; VersionLevelAndPdfaMark shows 1.4 giving level 1 and 1.7 giving
    // level 4.
    EXPECT_EQ(doc.versionLevel, 1);
    EXPECT_EQ(doc.producer, "Hand");
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.pages[1].objectNumber, 3);
    EXPECT_EQ(doc.pages[2].objectNumber, 5);
}

TEST(PdfReaderTest, DocumentsAreFoundAgainUntilTheirFileChanges) {
    Harness h;
    h.put("Vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    // The file is stored as Vuoto.pdf but asked for in lower and upper case; both calls find the
    // same slot, so the count stays at 1.
    EXPECT_EQ(getInfo(h, "c:\\qorn\\coge\\vuoto.pdf").pages, 2);
    EXPECT_EQ(getInfo(h, "C:\\QORN\\COGE\\VUOTO.PDF").pages, 2);
    EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 1);
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 1);
    // The file changes on disk: it is read again, as a new document.
    testsupport::writeFile(h.disk("Vuoto.pdf"), "%PDF-1.4\nnothing\n");
    // The rewritten file has no readable structure, so it gives 0 pages, and it goes into a new
    // slot 2 instead of slot 1.
    EXPECT_EQ(getInfo(h, "C:\\QORN\\COGE\\VUOTO.PDF").pages, 0);
    EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 2);
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 2);

    // A second file gets the next slot; after Abort's reset every file is read afresh.
    std::string other = h.put("altro.pdf", pdffixtures::twoPageDocument().bytes());
    getInfo(h, other);
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 3);
    // The reset empties the table, so the same file is parsed again into slot 1.
    h.reader.resetForAbort();
    EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 0);
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 0);
    EXPECT_EQ(h.reader.inputDocTable().inputFileNumber, 0);
    h.errors.clear();
    EXPECT_EQ(getInfo(h, other).pages, 2);
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 1);
}

// Resident memory of this process in KiB.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // The second field of statm counts resident pages; with 4096-byte pages each counts 4 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A file that lists one object at the highest number there is costs what its few entries
// cost, whether a table or a cross-reference stream's /Index lists it, and documents read
// stay cheap while they are kept.
TEST(PdfReaderTest, MemoryFollowsTheEntriesNotTheHighestObjectNumber) {
    for (bool inIndex : {false, true}) {
        SCOPED_TRACE(inIndex ? "in an /Index" : "in a table");
        Harness h;
        // Both files get the same bytes under different names, so two documents are kept in the
        // table at once.
        const std::string bytes = pdffixtures::variants::infoNumbered(8388607, inIndex);
        // Measured after the harness is built, so only the two reads are counted.
        const long before = residentKiB();
        for (const char* name : {"alto1.pdf", "alto2.pdf"}) {
            const Info info = getInfo(h, h.put(name, bytes));
            EXPECT_EQ(info.pages, 1);
            EXPECT_EQ(info.title, "Alto");  // object 8,388,607
        }
        // 32 MiB bound: a dense table of 8,388,608 entries at just 4 bytes each would already be
        // 32 MiB by itself.
        EXPECT_LT(residentKiB() - before, 32 * 1024);
        EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 2);
        EXPECT_TRUE(h.errors.empty()) << h.errors.front().number;
    }
}

TEST(PdfReaderTest, MissingFileRecordsError53) {
    Harness h;
    std::string good = h.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    // A good file is read first, so the failing call has a current document to clear.
    getInfo(h, good);
    Info i = getInfo(h, "c:\\qorn\\coge\\manca.pdf");
    EXPECT_EQ(i.pages, 0);
    EXPECT_EQ(i.title, "unset");  // the results keep the caller's values
    EXPECT_TRUE(i.encrypted);
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].member, "GetInfo");
    EXPECT_EQ(h.errors[0].detail, "c:\\qorn\\coge\\manca.pdf");
    EXPECT_EQ(h.errors[0].number, 53);
    // A failed read leaves no document current.
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 0);
    EXPECT_EQ(h.reader.currentDocument(), nullptr);
    // An unmapped drive holds no file either; the earlier document is still found.
    EXPECT_EQ(getInfo(h, "q:\\vuoto.pdf").pages, 0);
    EXPECT_EQ(h.lastError(), 53);
    // The earlier document is still in its slot and no new slot was added.
    EXPECT_EQ(getInfo(h, good).pages, 2);
    EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 1);
}

TEST(PdfReaderTest, AFileThatCannotBeOpenedRecordsTheOpensOwnErrorAndNothingAfter) {
    Harness h;
    const std::string path = h.put("privato.pdf", pdffixtures::twoPageDocument().bytes());
    ::chmod(h.disk("privato.pdf").c_str(), 0);
    ::chmod(h.platform.root.path().c_str(), 0755);  // the folders may be searched, the file not read
    Info i;
    // asOrdinaryUser gives false when it cannot run the lambda as a user without root rights; as
    // root the file would be readable and the test would prove nothing.
    if (!testsupport::asOrdinaryUser([&] { i = getInfo(h, path); }))
        GTEST_SKIP() << "root cannot act as an ordinary user here";
    EXPECT_EQ(i.pages, 0);
    // The open's own failure, not a "bad file number" of a step that found no file to read.
    ASSERT_EQ(h.errors.size(), 1u);
    // Exactly one error, with the number of the failed open itself and the path as detail.
    EXPECT_EQ(h.errors[0].number, platform::kPermissionDenied);
    EXPECT_EQ(h.errors[0].detail, path);
    EXPECT_TRUE(h.platform.messages.texts().empty());
}

TEST(PdfReaderTest, EncryptedFileIsRefused) {
    Harness h;
    h.put("plain.pdf", pdffixtures::twoPageDocument().bytes());
    // User password u, owner password o, a 128-bit key.
    run({"qpdf", "--allow-weak-crypto", "--encrypt", "u", "o", "128", "--", h.disk("plain.pdf").string(),
         h.disk("secret.pdf").string()});
    // The refused file gets no slot, so the second attempt parses it again and records error 321
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {  // parsed again each time
        h.errors.clear();
        Info i = getInfo(h, "c:\\qorn\\coge\\secret.pdf");
        EXPECT_EQ(i.pages, 0);
        EXPECT_TRUE(i.encrypted);  // untouched: the caller's value
        EXPECT_EQ(i.title, "unset");
        ASSERT_FALSE(h.errors.empty());
        EXPECT_EQ(h.errors.back().number, 321);
        EXPECT_EQ(h.errors.back().member, "GetInfo");
        EXPECT_EQ(h.reader.inputDocTable().inputDocCount, 0);
        EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 0);
    }
    float w = 0, hh = 0;
    int16_t r = 0;
    // getInfoPage reports the refused file by returning false, not by throwing.
    EXPECT_FALSE(h.reader.getInfoPage("c:\\qorn\\coge\\secret.pdf", 1, w, hh, r, 1.0f));
}

TEST(PdfReaderTest, FileWithoutCrossReferenceDataShowsTheMessage) {
    Harness h;
    // No table, no stream, no startxref: the reading starts at offset 0, on "%PDF".
    std::string path =
        h.put("rotto.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n" + std::string(80, ' ') + "\n%%EOF\n");
    Info i = getInfo(h, path);
    EXPECT_EQ(i.pages, 0);
    // Exactly one message box, with this text.
    ASSERT_EQ(h.platform.messages.texts(), std::vector<std::string>{"Parsing XRef error"});
    EXPECT_EQ(h.platform.messages.shown()[0].caption, "Marsolt");
    EXPECT_FALSE(h.errors.empty());                          // the objects that could not be read
    // Unlike a missing or encrypted file, the document keeps a slot and its outputs are written:
    // the title becomes "" instead of "unset".
    EXPECT_EQ(h.reader.inputDocTable().currentInputDoc, 1);  // the document stays, without pages
    EXPECT_EQ(i.title, "");
}

TEST(PdfReaderTest, InformationValues) {
    struct Case {
        const char* name;
        std::string infoBody;
        std::string title;
    };
    const Case cases[] = {
        {"hexadecimal", "<< /Title <436F6E746F0A2032303233> >>", "Conto 2023"},
        {"UTF-16 with octal escapes", "<< /Title (\\376\\377\\000C\\000o\\000n\\000t\\000o) >>", "Conto"},
        {"indirect", "<< /Title 9 0 R >>", "9 0 R"},
        {"a name", "<< /Title /Registro >>", "/Registro"},
    };
    // A fresh harness per case: every case writes info.pdf, and a shared reader could find an
    // earlier case's document.
    for (const auto& c : cases) {
        Harness h;
        PdfWriter w;
        w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
        w.object(4, c.infoBody);
        // Object 9 exists, yet the "indirect" case expects the reference text "9 0 R", not the
        // string in object 9.
        w.object(9, "(Indiretto)");
        w.xrefTable("/Root 1 0 R /Info 4 0 R");
        Info i = getInfo(h, h.put("info.pdf", w.bytes()));
        EXPECT_EQ(i.pages, 1) << c.name;
        EXPECT_EQ(i.title, c.title) << c.name;
        EXPECT_EQ(i.author, "") << c.name;
        EXPECT_TRUE(h.errors.empty()) << c.name;
    }
}

// A trailer without /Info is no error; an information dictionary written in the trailer (or
// in a cross-reference stream's dictionary) is read like one in an object. The newest
// section that gives /Info wins, in either form.
TEST(PdfReaderTest, InformationDictionaryMissingOrInPlace) {
    struct Case {
        const char* name;
        // Writes the cross-reference data and trailer for the case and returns the finished bytes.
        std::function<std::string(PdfWriter&)> finish;
        std::string title;
    };
    const Case cases[] = {
        {"no /Info",
         [](PdfWriter& w) {
             w.xrefTable("/Root 1 0 R");
             return w.bytes();
         },
         ""},
        {"in the trailer",
         [](PdfWriter& w) {
             w.xrefTable("/Root 1 0 R /Info << /Title (Diretto) /Author (A\\(B\\)) >>");
             return w.bytes();
         },
         "Diretto"},
        {"in a cross-reference stream",
         [](PdfWriter& w) {
             // With /W [1 2 0] each row is a one-byte type and a two-byte field: object 0 gets
             // type 0, objects 1 to 3 type 1 with their offsets, as /Index [0 4] lists them.
             std::string rows = pdffixtures::be(0, 1) + pdffixtures::be(0, 2);
             for (int n = 1; n <= 3; ++n) rows += pdffixtures::be(1, 1) + pdffixtures::be(w.offsetOf(n), 2);
             w.xrefStream(4, "[1 2 0]", "[0 4]", rows, "/Size 5 /Root 1 0 R /Info <</Title(Flusso)>>");
             return w.bytes();
         },
         "Flusso"},
        {"in place in an update, by reference before",
         [](PdfWriter& w) {
             w.object(4, "<< /Title (Vecchio) >>");
             // xrefTable returns the offset of the section it wrote, which the next section needs
             // as /Prev.
             const size_t first = w.xrefTable("/Root 1 0 R /Info 4 0 R");
             w.xrefTable("/Root 1 0 R /Info << /Title (Nuovo) >> /Prev " + std::to_string(first), false);
             return w.bytes();
         },
         "Nuovo"},
        {"by reference in an update, in place before",
         [](PdfWriter& w) {
             const size_t first = w.xrefTable("/Root 1 0 R /Info << /Title (Vecchio) >>");
             w.object(4, "<< /Title (Nuovo) >>");
             w.xrefTable("/Root 1 0 R /Info 4 0 R /Prev " + std::to_string(first), false);
             return w.bytes();
         },
         "Nuovo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        PdfWriter w;
        w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
        Info i = getInfo(h, h.put("info.pdf", c.finish(w)));
        EXPECT_EQ(i.pages, 1);
        EXPECT_EQ(i.title, c.title);
        // The message with front() is evaluated only on failure, when errors is non-empty.
        EXPECT_TRUE(h.errors.empty()) << h.errors.front().number;
    }
}

TEST(PdfReaderTest, VersionLevelAndPdfaMark) {
    struct Case {
        const char* name;
        std::string header;
        std::string catalogExtra;
        std::vector<std::pair<int, std::string>> objects;
        int versionLevel;
        bool pdfa;
    };
    std::string xmp = "<x:xmpmeta><rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"/></x:xmpmeta>";
    // The pdfaid namespace is found in uncompressed metadata only: the compressed case expects
    // false. A GTS_PDFA1 output intent counts inline or by reference; the last case changes both
    // the subtype and the array's placement, so it does not show which makes it false.
    const Case cases[] = {
        {"plain 1.7", "%PDF-1.7\n", "", {}, 4, false},
        {"metadata marked", "%PDF-1.4\n", "/Metadata 10 0 R", {{10, streamBody("/Type /Metadata", xmp)}}, 1, true},
        {"compressed metadata",
         "%PDF-1.4\n",
         "/Metadata 10 0 R",
         {{10, streamBody("/Type /Metadata /Filter /FlateDecode", pdffixtures::zlibCompress(xmp))}},
         1,
         false},
        {"output intent inline", "%PDF-1.4\n", "/OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 >>]", {}, 1, true},
        {"output intent by reference",
         "%PDF-1.4\n",
         "/OutputIntents [11 0 R]",
         {{11, "<< /Type /OutputIntent /S /GTS_PDFA1 >>"}},
         1,
         true},
        {"output intents array by reference",
         "%PDF-1.4\n",
         "/OutputIntents 12 0 R",
         {{12, "[<< /S /GTS_PDFX >>]"}},
         1,
         false},
    };
    for (const auto& c : cases) {
        Harness h;
        // The writer starts the file with this header, from which the version level is derived.
        PdfWriter w(c.header);
        w.object(1, "<< /Type /Catalog /Pages 2 0 R " + c.catalogExtra + " >>");
        w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
        w.object(4, "<< /Title (x) >>");
        for (const auto& [n, body] : c.objects) w.object(n, body);
        w.xrefTable("/Root 1 0 R /Info 4 0 R");
        Info i = getInfo(h, h.put("a.pdf", w.bytes()));
        EXPECT_EQ(i.pages, 1) << c.name;
        EXPECT_EQ(i.pdfa, c.pdfa) << c.name;
        ASSERT_GT(h.reader.inputDocTable().inputDocs.size(), 1u) << c.name;
        EXPECT_EQ(h.reader.inputDocTable().inputDocs[1].versionLevel, c.versionLevel) << c.name;
        EXPECT_TRUE(h.errors.empty()) << c.name;
    }
}

TEST(PdfReaderTest, GetInfoPage) {
    Harness h;
    std::string path = h.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    float w = -1, hh = -1;
    int16_t rotate = -1;
    ASSERT_TRUE(h.reader.getInfoPage(path, 1, w, hh, rotate, 1.0f));
    // Page 1 has no box of its own; width and height come from its /Pages parent.
    EXPECT_EQ(w, 595.0f);  // inherited from the /Pages node
    EXPECT_EQ(hh, 842.0f);
    EXPECT_EQ(rotate, 0);
    // The size is divided by the scale and cut to one decimal, as kCentimetre shows.
    ASSERT_TRUE(h.reader.getInfoPage(path, 1, w, hh, rotate, kCentimetre));
    EXPECT_FLOAT_EQ(w, 20.9f);  // cut, not rounded (20.99)
    EXPECT_FLOAT_EQ(hh, 29.7f);
    ASSERT_TRUE(h.reader.getInfoPage(path, 2, w, hh, rotate, 1.0f));
    EXPECT_EQ(w, 612.0f);
    EXPECT_EQ(rotate, 90);
    // Page 0 succeeds with zero sizes and rotation for a document that has pages.
    ASSERT_TRUE(h.reader.getInfoPage(path, 0, w, hh, rotate, 1.0f));
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(hh, 0.0f);
    EXPECT_EQ(rotate, 0);
    w = -1;
    // A page past the end gives false and leaves the outputs as they were.
    EXPECT_FALSE(h.reader.getInfoPage(path, 3, w, hh, rotate, 1.0f));
    EXPECT_EQ(w, -1.0f);
    // A negative page throws, and the file is still closed afterwards.
    EXPECT_THROW(h.reader.getInfoPage(path, -1, w, hh, rotate, 1.0f), platform::RuntimeError);
    EXPECT_EQ(h.reader.inputDocTable().inputFileNumber, 0);

    // An imported page: the size comes from its record (not the file's 595 x 842), without
    // reading the file.
    ASSERT_GT(h.reader.inputDocTable().inputDocs.size(), 1u);
    ASSERT_EQ(h.reader.inputDocTable().inputDocs[1].pages.size(), 3u);
    auto& page = h.reader.inputDocTable().inputDocs[1].pages[1];
    // A negative object number marks the page as imported; getInfoPage then takes width, height
    // and rotation from this record.
    page.objectNumber = -page.objectNumber;
    page.width = 300;
    page.height = 400;
    page.rotate = 270;
    ASSERT_TRUE(h.reader.getInfoPage(path, 1, w, hh, rotate, 1.0f));
    EXPECT_EQ(w, 300.0f);
    EXPECT_EQ(hh, 400.0f);
    EXPECT_EQ(rotate, 270);
}

TEST(PdfReaderTest, GetInfoPageErrorsReachTheCaller) {
    Harness h;
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R >>");  // no /MediaBox anywhere
    w.xrefTable("/Root 1 0 R");
    std::string path = h.put("nobox.pdf", w.bytes());
    float width = 0, height = 0;
    int16_t rotate = 0;
    // A missing box throws to the caller instead of going to the recorder, and the file is closed
    // again.
    EXPECT_THROW(h.reader.getInfoPage(path, 1, width, height, rotate, 1.0f), platform::RuntimeError);
    EXPECT_EQ(h.reader.inputDocTable().inputFileNumber, 0);  // closed again

    PdfWriter e;
    e.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    e.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    e.xrefTable("/Root 1 0 R");
    std::string empty = h.put("empty.pdf", e.bytes());
    try {
        h.reader.getInfoPage(empty, 0, width, height, rotate, 1.0f);
        FAIL() << "no error";
    } catch (const platform::RuntimeError& err) {
        // A two-page document gave zeros for page 0, but a document without pages throws error 9.
        EXPECT_EQ(err.number(), 9);  // page 0 of a document without pages
    }
}

TEST(PdfReaderTest, PageTreeOrderAndInheritance) {
    Harness h;
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // Kids order is 4, 7, 10, 6: 7 expands to 8 and 9 in place and 10 is no page, so the pages are
    // 4, 8, 9, 6. No /Count is given, so the count comes from walking the tree.
    w.object(2, "<< /Type /Pages /Kids [4 0 R 7 0 R 10 0 R 6 0 R] /MediaBox [0 0 595 842] /Resources 12 0 R >>");
    w.object(4, "<< /Type /Page /Parent 2 0 R >>");
    w.object(6, "<< /Parent 2 0 R /MediaBox [0 0 1 1] >>");  // no /Type and no /Kids: a page
    w.object(7, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 9 0 R] /Rotate 90 >>");
    w.object(8, "<< /Type /Page /Parent 7 0 R >>");
    w.object(9, "<< /Type /Page /Parent 7 0 R /MediaBox [0 0 100 200] /Rotate 180 >>");
    w.object(10, "<< /Type /Template /Parent 2 0 R >>");  // another type: no page
    w.object(12, "<<\n/Font << /F1 5 0 R >>\n>>");
    w.xrefTable("/Root 1 0 R");
    std::string path = h.put("tree.pdf", w.bytes());
    EXPECT_EQ(getInfo(h, path).pages, 4);
    ASSERT_GT(h.reader.inputDocTable().inputDocs.size(), 1u);
    const auto& pages = h.reader.inputDocTable().inputDocs[1].pages;
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[1].objectNumber, 4);
    EXPECT_EQ(pages[2].objectNumber, 8);
    EXPECT_EQ(pages[3].objectNumber, 9);
    EXPECT_EQ(pages[4].objectNumber, 6);

    // getInfo closed the file, so it is opened again for objects() and pageTree() and closed at
    // the end.
    h.reader.openCurrentFile();
    auto& tree = h.reader.pageTree();
    std::string page8 = h.reader.objects().getObjectText(8);
    // Page 8 has no box and neither has node 7, so the value comes from node 2; /Rotate comes from
    // the nearer node 7.
    EXPECT_EQ(tree.getInheritedAttribute(page8, "MediaBox"), "[0 0 595 842]");
    EXPECT_EQ(tree.getInheritedAttribute(page8, "Rotate"), "90");
    // /Resources is reached through reference 12 and returned resolved, with its line breaks
    // turned into spaces and a trailing space.
    EXPECT_EQ(tree.getInheritedAttribute(page8, "Resources"), "<< /Font << /F1 5 0 R >> >> ");
    // Neither page 4 nor node 2 has /Rotate, so the result is empty.
    EXPECT_EQ(tree.getInheritedAttribute(h.reader.objects().getObjectText(4), "Rotate"), "");
    h.reader.closeFile();
}

}  // namespace

// Files written by our own writer, plain and with each kind of stream filter, read back both
// through the reader and through the document object's public members.
TEST(PdfReaderTest, AgreesWithPdfinfoOnOurOwnFiles) {
    Harness h;
    struct Variant {
        const char* name;
        int32_t compression;
        bool archival;
    } variants[] = {{"own-plain.pdf", 0, false},
                    {"own-flate.pdf", 2 + 5 * 256, false},
                    {"own-lzw85.pdf", 4 + 8, false},
                    {"own-pdfa.pdf", 2 + 16, true}};
    // h.put is not used here, so the folder is made first; disk("") names the folder.
    fs::create_directories(h.disk(""));
    for (const auto& v : variants) {
        // A fresh writer per file, then a second object below reads the file back.
        foliomat::Foliomat pdf(h.platform.services());
        pdf.SetPDFa(v.archival);
        pdf.SetCompression(v.compression, v.compression, v.compression);
        pdf.SetDocProperty("Registro (prova)", "Soggetto", "Autore");
        pdf.BeginDoc(h.disk(v.name).string());
        pdf.SetFont("CourierNew", 10, 1);
        pdf.BeginPage();
        pdf.DrawText(20, 40, "Prima pagina");
        pdf.SetPaperSize(3);  // the open page ends in A5 landscape, and so does the next
        pdf.SetPageView(3);   // the open page is turned
        pdf.BeginPage();
        pdf.DrawText(20, 40, "Seconda pagina");
        pdf.EndDoc();
        expectAgreesWithPdfinfo(h, v.name);

        foliomat::Foliomat reader(h.platform.services());
        std::string title, subject, author;
        bool encrypted = true, pdfa = false;
        // Reading goes through the document object's public members, with the program path.
        EXPECT_EQ(reader.GetInfo(std::string("c:\\qorn\\coge\\") + v.name, title, subject, author, encrypted, pdfa), 2);
        EXPECT_EQ(title, "Registro (prova)");
        EXPECT_FALSE(encrypted);
        EXPECT_EQ(pdfa, v.archival) << v.name;
        float w = 0, hh = 0;
        int16_t rotate = -1;
        reader.SetScale(3);
        ASSERT_TRUE(reader.GetInfoPage(std::string("c:\\qorn\\coge\\") + v.name, 1, w, hh, rotate));
        EXPECT_FLOAT_EQ(w, 21.0f);  // 596 points in centimetres, cut to one decimal
        EXPECT_FLOAT_EQ(hh, 14.8f);
        EXPECT_EQ(rotate, 90);
        // Neither call left an error on the reading object.
        EXPECT_EQ(reader.ErrNumber(), 0);
    }
}

TEST(PdfReaderTest, DocumentObjectRecordsReaderErrors) {
    Harness h;
    foliomat::Foliomat pdf(h.platform.services());
    std::string title = "kept", subject, author;
    bool encrypted = false, pdfa = false;
    EXPECT_EQ(pdf.GetInfo("c:\\qorn\\coge\\missing.pdf", title, subject, author, encrypted, pdfa), 0);
    // The error is kept on the object: the member name is prefixed with the class name and the
    // path is added to the description.
    EXPECT_EQ(pdf.ErrNumber(), 53);
    EXPECT_EQ(pdf.ErrSource(), "Foliomat.GetInfo");
    EXPECT_EQ(pdf.ErrDescription(), "File not found - c:\\qorn\\coge\\missing.pdf");
    EXPECT_EQ(title, "kept");
}

// A box given by any two opposite corners has the size of the box; a rotation is a quarter
// turn clockwise from 0 to 270, also when written negative, beyond a full turn or through a
// reference. A value that is no multiple of 90 is no rotation.
TEST(PdfReaderTest, PageSizeFromAnyCornersAndSignedRotation) {
    struct Case {
        std::string entries;
        float width, height;
        int16_t rotate;
    };
    // Worked cases: [-100 -50 100 50] spans 200 by 100; -90 becomes 270, 450 becomes 90; object 9
    // holds -90, so the reference gives 270; 45 is no multiple of 90 and gives 0.
    const Case cases[] = {
        {"/MediaBox [0 842 595 0]", 595, 842, 0},
        {"/MediaBox [595 842 0 0]", 595, 842, 0},
        {"/MediaBox [-100 -50 100 50]", 200, 100, 0},
        {"/MediaBox [612 0 0 792] /Rotate -90", 612, 792, 270},
        {"/Rotate -270", 595, 842, 90},
        {"/Rotate 450", 595, 842, 90},
        {"/Rotate +180", 595, 842, 180},
        {"/Rotate -360", 595, 842, 0},
        {"/Rotate 9 0 R", 595, 842, 270},
        {"/Rotate 45", 595, 842, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Harness h;
        PdfWriter w;
        w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 595 842] >>");
        w.object(3, "<< /Type /Page /Parent 2 0 R " + c.entries + " >>");
        w.object(9, "-90");
        w.xrefTable("/Root 1 0 R");
        const std::string path = h.put("box.pdf", w.bytes());
        float width = -1, height = -1;
        int16_t rotate = -1;
        ASSERT_TRUE(h.reader.getInfoPage(path, 1, width, height, rotate, 1.0f));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(rotate, c.rotate);
        EXPECT_TRUE(h.errors.empty());
        // pdfinfo, which normalises boxes and rotations, agrees.
        const PdfInfo expected = pdfinfo(h.disk("box.pdf"));
        ASSERT_EQ(expected.sizes.size(), 1u);
        // pdfinfo's sizes must match exactly, which holds for these whole numbers.
        EXPECT_EQ(expected.sizes[0], std::make_pair(double{c.width}, double{c.height}));
        // For 45 the reader's 0 is not compared with pdfinfo.
        if (c.entries != "/Rotate 45") {
            ASSERT_EQ(expected.rotations.size(), 1u);
            EXPECT_EQ(expected.rotations[0], c.rotate);
        }
    }
}

// A 16-bit page count: a file of 33,000 pages gives 32,767 with error 6 (overflow).
TEST(PdfReaderTest, PageCountStopsAt32767) {
    Harness h;
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string nodes;
    // Objects 10 to 42 are 33 intermediate nodes, each with 1000 kids that all point to page 3: 33
    // × 1000 = 33,000 page entries.
    for (int n = 10; n < 43; ++n) nodes += std::to_string(n) + " 0 R ";
    w.object(2, "<< /Type /Pages /Kids [" + nodes + "] /Count 33000 >>");
    std::string kids;
    for (int k = 0; k < 1000; ++k) kids += "3 0 R ";
    for (int n = 10; n < 43; ++n) w.object(n, "<< /Type /Pages /Kids [" + kids + "] /Count 1000 >>");
    // The page, read 33,000 times, stands near the end of the file, where each read is short.
    w.object(3, "<< /Type /Page /MediaBox [0 0 10 10] >>");
    w.xrefTable("/Root 1 0 R");
    Info i = getInfo(h, h.put("many.pdf", w.bytes()));
    // 32,767 is the largest 16-bit signed value, where counting stops.
    EXPECT_EQ(i.pages, 32767);
    ASSERT_FALSE(h.errors.empty());
    // The overflow is the first error recorded.
    EXPECT_EQ(h.errors.front().number, 6);
}
