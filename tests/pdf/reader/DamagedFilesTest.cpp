// Small damaged files, each with the outcome the reader must reach: a page count, the error
// recorded for the damage and the messages shown; never a crash or a hang. Files that viewers
// open without a word also give page 1's box, and page 1 (or page 2) imported shows what a
// viewer shows of the file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ImportFixture.h"
#include "PdfFixtures.h"
#include "VariantFiles.h"
#include "pdf/reader/PdfReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace {

using pdffixtures::PdfWriter;
using pdffixtures::streamBody;

// Writes catalog 1 and page-tree root 2 with the given /Kids and a 595 by 842 /MediaBox that kids
// without their own box inherit. Objects from 3 on and the cross-reference section are left to the
// caller, and most callers ignore the returned bytes.
std::string catalogAndTree(PdfWriter& w, const std::string& kids = "[3 0 R]") {
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids " + kids + " /MediaBox [0 0 595 842] >>");
    return w.bytes();
}

// The intact two-page file that the truncating and patching cases below cut or edit.
std::string template2() {
    return pdffixtures::twoPageDocument().bytes();
}

// Catalog 1 inside object stream 5 (which is written by `streamObject`), listed by a
// cross-reference stream.
std::string inObjectStream(const std::function<std::string(const std::string& data, size_t first)>& streamObject) {
    // Pairs of object number and offset from /First: object 1 at 0, object 2 at 40 and object 3 at
    // 80. The string is 14 bytes long, so `first` becomes 14.
    std::string header = "1 0 2 40 3 80 ";
    std::string body = "<< /Type /Catalog /Pages 2 0 R >>";
    // Pads the body with spaces so that object 2 starts at exactly offset 40, as the header
    // states; the resize to 80 does the same for object 3.
    body.resize(40, ' ');
    body += "<< /Type /Pages /Kids [3 0 R] >>";
    body.resize(80, ' ');
    body += "<< /Type /Page /MediaBox [0 0 200 300] >>";
    std::string data = header + body;
    PdfWriter w;
    // `streamObject` wraps the data and /First into the body of object 5, so each case can vary
    // the dictionary, the filter or the stream data.
    w.object(5, streamObject(data, header.size()));
    using pdffixtures::be;
    // Rows for objects 0 to 5 in the field widths of /W [1 2 1]: object 0 is free, and objects 1
    // to 3 are type 2 entries at indexes 0, 1 and 2 of object stream 5.
    std::string rows = be(0, 1) + be(0, 2) + be(0, 1);
    for (int i = 0; i < 3; ++i) rows += be(2, 1) + be(5, 2) + be(static_cast<uint64_t>(i), 1);
    // Object 4 is free, and object 5 is a type 1 entry at the byte where the writer put it.
    rows += be(0, 1) + be(0, 2) + be(0, 1);
    rows += be(1, 1) + be(w.offsetOf(5), 2) + be(0, 1);
    w.xrefStream(6, "[1 2 1]", "", rows, "/Size 7 /Root 1 0 R /Info 1 0 R");
    return w.bytes();
}

// One damaged file and everything the reader must report for it. Positional entries fill the
// fields in declaration order, so {1, 0, 0, 9} means 1 page, no error, no message and error 9 from
// GetInfoPage.
struct DamagedCase {
    const char* name;
    std::function<std::string()> bytes;
    // The count getInfo must return.
    int pages;
    int error = 0;  // an error that must be among those recorded; 0: nothing may be recorded
    // How many messages the platform must show; the test requires each of them to read "Parsing
    // XRef error".
    int messages = 0;
    int pageError = 0;  // error GetInfoPage raises for page 1 (0: none)
    // When nonzero, set as the inflate output limit before the file is read.
    size_t outputLimit = 0;
    float width = 0, height = 0;  // page 1's box in points (0: not checked)
    bool imports = false;         // page 1 imported looks like page 1 of the file
    const char* page2 = nullptr;  // a word page 2 shows: page 2 imported looks like page 2 of the file
};

// Entries with designated initializers leave error, messages and pageError at 0, so those files
// must open with nothing recorded and nothing shown.
std::vector<DamagedCase> cases() {
    namespace v = pdffixtures::variants;
    return {
        {"empty file", [] { return std::string(); }, 0, 63, 1},
        {"truncated to half",
         [] {
             std::string b = template2();
             // Half the file loses the table, the trailer and startxref: 0 pages, error 63 and one
             // message.
             return b.substr(0, b.size() / 2);
         },
         0, 63, 1},
        {"truncated inside the table",
         [] {
             std::string b = template2();
             // Keeps the table but drops the trailer, then points startxref at the "x" of "xref":
             // the "\nxref\n" match plus 1.
             return b.substr(0, b.find("trailer")) + "startxref\n" + std::to_string(b.find("\nxref\n") + 1) +
                    "\n%%EOF\n";
         },
         0, 63, 0},
        {"offsets pointing into the header",
         [] {
             std::string b = template2();
             size_t table = b.find("\nxref\n");
             // In each table row the ten offset digits end right before " 00000 n", so `at - 10`
             // is where the offset starts. Every in-use entry is rewritten to point at byte 3,
             // inside the header.
             for (size_t at = b.find(" 00000 n", table); at != std::string::npos; at = b.find(" 00000 n", at + 1))
                 b.replace(at - 10, 10, "0000000003");
             return b;
         },
         0, 0, 0},
        {"offsets beyond the end of the file",
         [] {
             std::string b = template2();
             size_t table = b.find("\nxref\n");
             for (size_t at = b.find(" 00000 n", table); at != std::string::npos; at = b.find(" 00000 n", at + 1))
                 b.replace(at - 10, 10, "0999999999");
             return b;
         },
         0, 0, 0},
        {"startxref beyond the end of the file",
         [] {
             std::string b = template2();
             // "startxref\n" is 10 bytes long, so `at` is the first byte of the offset line, which
             // is replaced by an offset past the end.
             size_t at = b.rfind("startxref\n") + 10;
             return b.substr(0, at) + "99999999\n%%EOF\n";
         },
         0, 63, 1},
        {"negative startxref",
         [] {
             std::string b = template2();
             return b.substr(0, b.rfind("startxref\n") + 10) + "-5\n%%EOF\n";
         },
         0, 63, 0},
        {"/Prev loop",
         [] {
             PdfWriter w = pdffixtures::twoPageDocument();
             std::string b = w.bytes();
             size_t table = b.rfind("\nxref\n") + 1;
             std::string prev = "/Prev " + std::to_string(table) + " ";
             // The trailer's /Prev names the offset of its own table, so following /Prev returns
             // to the same section; the reader must still find both pages.
             b.insert(b.rfind("/Root"), prev);
             return b;
         },
         2, 0, 0},
        {"/Kids loop",
         [] {
             PdfWriter w;
             // Node 2 lists itself between two references to page 3. The expected count of 2 means
             // the self-reference adds nothing while page 3 counts twice.
             catalogAndTree(w, "[3 0 R 2 0 R 3 0 R]");
             w.object(3, "<< /Type /Page /Parent 2 0 R >>");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         2, 0, 0},
        {"/Parent loop without /MediaBox",
         [] {
             PdfWriter w;
             w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
             // Nodes 2 and 4 name each other as /Parent and no node has a /MediaBox. The page
             // still counts, but GetInfoPage must raise 9 rather than climb forever.
             w.object(2, "<< /Type /Pages /Kids [3 0 R] /Parent 4 0 R >>");
             w.object(3, "<< /Type /Page /Parent 2 0 R >>");
             w.object(4, "<< /Type /Pages /Parent 2 0 R >>");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         1, 0, 0, 9},
        {"kid beyond the table",
         [] {
             PdfWriter w;
             // Object 99 has no table entry: 1 page is expected, and error 9 must be among those
             // recorded.
             catalogAndTree(w, "[3 0 R 99 0 R 3 0 R]");
             w.object(3, "<< /Type /Page /Parent 2 0 R >>");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         1, 9, 0},
        {"deep page tree",
         [] {
             PdfWriter w;
             w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
             // Objects 2 to 399 form a chain of 398 /Pages nodes, each with the next as its only
             // kid, and page 400 sits at the bottom. The reader must give up with error 28 and 0
             // pages.
             for (int n = 2; n < 400; ++n) w.object(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] >>");
             w.object(400, "<< /Type /Page /MediaBox [0 0 1 1] >>");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         0, 28, 0},
        {"deeply nested /MediaBox",
         [] {
             PdfWriter w;
             catalogAndTree(w);
             // 40,000 opening brackets and then 40,000 closing ones. The page is counted, but
             // reading its box must raise 6.
             w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(40000, '[') + std::string(40000, ']') +
                             " >>");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         1, 0, 0, 6},
        {"huge /Length on a content stream",
         [] {
             PdfWriter w;
             catalogAndTree(w);
             w.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
             // /Length is 2,147,483,647, far past the end of the file, while the stream holds only
             // "BT ET".
             w.object(4, "<< /Length 2147483647 >>\nstream\nBT ET\nendstream");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         1, 0, 0},
        {"object stream that points into itself",
         [] {
             return inObjectStream([](const std::string& data, size_t first) {
                 // /Length refers to object 3, which is itself stored inside this stream, so the
                 // length can only be known after the stream is read: 0 pages and error 9.
                 return "<< /Type /ObjStm /N 3 /First " + std::to_string(first) + " /Length 3 0 R >>\nstream\n" + data +
                        "\nendstream";
             });
         },
         0, 9, 0},
        {"huge /Length on an object stream",
         [] {
             return inObjectStream([](const std::string& data, size_t first) {
                 return "<< /Type /ObjStm /N 3 /First " + std::to_string(first) +
                        " /Filter /FlateDecode /Length 2147483647 >>\nstream\n" + pdffixtures::zlibCompress(data) +
                        "\nendstream";
             });
         },
         1, 0, 0},
        {"bad Flate data in an object stream",
         [] {
             return inObjectStream([](const std::string& data, size_t first) {
                 std::string packed = pdffixtures::zlibCompress(data);
                 // Keeps only the first half of the compressed data, so inflating the object
                 // stream fails: 0 pages and error 9.
                 packed.resize(packed.size() / 2);
                 return streamBody("/Type /ObjStm /N 3 /First " + std::to_string(first) + " /Filter /FlateDecode",
                                   packed);
             });
         },
         0, 9, 0},
        {"decompression bomb in a cross-reference stream",
         [] {
             PdfWriter w;
             catalogAndTree(w);
             // 4 << 20 is 4,194,304 zero bytes of rows, which is 1,048,576 rows of 4 bytes for /W
             // [1 2 1]. The case sets the output limit to 1 << 20, a quarter of that, and expects
             // error 7.
             w.xrefStream(9, "[1 2 1]", "", std::string(4 << 20, '\0'), "/Size 10 /Root 1 0 R");
             return w.bytes();
         },
         0, 7, 0, 0, size_t{1} << 20},
        {"subsection beyond the object-number limit",
         [] {
             PdfWriter w;
             catalogAndTree(w);
             // The subsection header claims 99,999,999 entries but only one line follows it.
             w.raw("xref\n0 99999999\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R >>\n");
             std::string b = w.bytes();
             // startxref points at this raw section, which follows the catalog and tree.
             return b + "startxref\n" + std::to_string(b.find("xref\n0 9")) + "\n%%EOF\n";
         },
         0, 63, 0},
        // Lightly damaged copies that viewers open without a word read as the original.
        {"padded with NULs and line ends after %%EOF",
         [] { return template2() + std::string(600, '\0') + std::string(300, '\n') + "\r\n"; }, 2, 0, 0},
        {"padded with more than 1,024 bytes after %%EOF", [] { return template2() + std::string(1100, '\0'); }, 0, 5,
         1},
        {"a mail header in front of %PDF",
         [] { return "Content-Type: application/pdf\r\nContent-Length: 999\r\n\r\n" + template2(); }, 2, 0, 0},
        {"bytes in front of %PDF that the offsets count",
         [] {
             PdfWriter w("\xEF\xBB\xBF%PDF-1.4\n");  // a byte-order mark written by the file's own writer
             w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
             w.object(2, "<< /Type /Pages /Kids [3 0 R] /MediaBox [0 0 595 842] >>");
             w.object(3, "<< /Type /Page /Parent 2 0 R >>");
             // Page 3 has no box of its own and inherits 595 by 842 from node 2. The three bytes
             // in front of %PDF are counted in every offset the writer records.
             w.xrefTable("/Root 1 0 R");
             return w.bytes();
         },
         1, 0, 0},
        {"a header in front of an updated file",
         [] {
             PdfWriter w = pdffixtures::twoPageDocument();
             const size_t first = w.bytes().rfind("\nxref\n") + 1;
             w.object(8, "<< /Title (Nuovo) >>");
             // An update section adds object 8 and points /Prev back at the first table.
             w.xrefTable("/Root 1 0 R /Info 8 0 R /Prev " + std::to_string(first), false);
             // 1,000 spaces in front move every byte that the offsets in both sections refer to.
             return std::string(1000, ' ') + w.bytes();
         },
         2, 0, 0},
        {"a header in front of a cross-reference stream",
         [] {
             return "HTTP/1.1 200 OK\r\n\r\n" + inObjectStream([](const std::string& data, size_t first) {
                        // The object stream here is not compressed, and the HTTP header in front
                        // again shifts every offset.
                        return streamBody("/Type /ObjStm /N 3 /First " + std::to_string(first), data);
                    });
         },
         1, 0, 0},
        {"/Kids as a reference to an array",
         [] {
             PdfWriter w;
             catalogAndTree(w, "4 0 R");
             w.object(3, "<< /Type /Page /Parent 2 0 R >>");
             // /Kids of node 2 is an indirect array that lists page 3 twice, so 2 pages are
             // expected.
             w.object(4, "[3 0 R 3 0 R]");
             w.xrefTable("/Root 1 0 R /Info 1 0 R");
             return w.bytes();
         },
         2, 0, 0},
        {"/W with a field wider than 32 bytes",
         [] {
             PdfWriter w;
             catalogAndTree(w);
             // A third field 100 bytes wide, with only "abc" as row data: 0 pages and error 9.
             w.xrefStream(9, "[1 2 100]", "", "abc", "/Size 10 /Root 1 0 R");
             return w.bytes();
         },
         0, 9, 0},
        // Tokens apart by any PDF white space, as viewers read them.
        {.name = "tokens apart by tabs",
         .bytes = [] { return v::separatedBy('\t'); },
         .pages = 1,
         .width = 500,
         .height = 700,
         .imports = true},
        {.name = "tokens apart by form feeds",
         .bytes = [] { return v::separatedBy('\f'); },
         .pages = 1,
         .width = 500,
         .height = 700,
         .imports = true},
        {.name = "tokens apart by NULs",
         .bytes = [] { return v::separatedBy('\0'); },
         .pages = 1,
         .width = 500,
         .height = 700,
         .imports = true},
        {.name = "table lines of 19 bytes",
         .bytes = [] { return v::tableLinesEndingIn("\n"); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "table lines of 21 bytes",
         .bytes = [] { return v::tableLinesEndingIn(" \r\n"); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "table lines of 20 bytes ending in CR LF",
         .bytes = [] { return v::tableLinesEndingIn("\r\n"); },
         .pages = 1,
         .width = 595,
         .height = 842},
        {.name = "hybrid file with the page only in its /XRefStm",
         .bytes = v::hybridXRefStm,
         .pages = 1,
         .width = 420,
         .height = 595,
         .imports = true},
        {.name = "hybrid /XRefStm that is no cross-reference stream",
         .bytes =
             [] {
                 std::string b = v::hybridXRefStm();
                 // "/Type /XRef" and "/Type /Junk" are both 11 bytes long, so every offset in the
                 // file stays valid and only the type is wrong.
                 b.replace(b.find("/Type /XRef"), 11, "/Type /Junk");
                 return b;
             },
         .pages = 0},
        {.name = "one content stream behind a predictor",
         .bytes = [] { return v::predictorContent(false); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "a filter and its parameters by reference",
         .bytes = [] { return v::predictorContent(true); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "free table lines that carry free-list links",
         .bytes = v::freeListLinks,
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "one entry at object 8,388,607 in a table",
         .bytes = [] { return v::infoNumbered(8388607, false); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        {.name = "one entry at object 8,388,607 in an /Index",
         .bytes = [] { return v::infoNumbered(8388607, true); },
         .pages = 1,
         .width = 595,
         .height = 842,
         .imports = true},
        // Page 2 stands under a node without /Type that has /Kids: a node, not a page.
        {.name = "page-tree kids without /Type",
         .bytes = v::untypedKids,
         .pages = 2,
         .width = 300,
         .height = 400,
         .imports = true,
         .page2 = "Seconda"},
    };
}

// Page `page` of `file` imported at its own size onto a page of that size: qpdf finds the
// result clean, pdftotext reads `word` on it, and it renders like that page of the file, whose
// page count pdfinfo agrees with.
void expectImportShowsTheFile(const std::string& file, int pages, int page, const std::string& word) {
    SCOPED_TRACE("page " + std::to_string(page));
    importtest::ImportFixture f;
    const std::string path = f.put("d.pdf", file);
    std::string info;
    // pdfinfo reads the copy on disk; a nonzero exit is recorded, but the count is still looked
    // for.
    EXPECT_EQ(testsupport::run({"pdfinfo", f.disk("d.pdf").string()}, &info), 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) << info;
    EXPECT_EQ(std::stoi(m[1]), pages);
    float width = 0, height = 0;
    int16_t rotate = 0;
    // Fails and leaves this helper if the reader cannot give the page's size, since the paper size
    // depends on it.
    ASSERT_TRUE(f.pdf.GetInfoPage(path, page, width, height, rotate));
    // The output page takes the width and height of the file's own page, so the import is compared
    // at the same size.
    f.pdf.SetPaperSize(255, width, height);
    f.open();
    f.pdf.ImportPage(path, page, 0, 0, 0, 0);
    EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
    f.finish();  // qpdf --check
    std::string text;
    testsupport::run({"pdftotext", f.path.string(), "-"}, &text);
    EXPECT_NE(text.find(word), std::string::npos) << text;
    // Both pages are rendered at 36 dpi. The ink check keeps two blank renderings from counting as
    // a match, and looksTheSame applies its default tolerance of 48 per channel over at most 0.2%
    // of the pixels.
    const importtest::PageImage original(f.disk("d.pdf"), page, 36);
    const importtest::PageImage imported(f.path, 1, 36);
    EXPECT_GT(original.inkedFraction(), 0.001);
    EXPECT_TRUE(importtest::looksTheSame(original, imported));
}

// Each case runs against a fresh FakePlatform and reader, so recorded errors, shown messages and
// open input files never carry over from one case to the next. The handler collects error numbers
// instead of failing at once, and it expects every report to name GetInfo, including any report
// made later during getInfoPage.
TEST(DamagedFilesTest, EachFileEndsInItsExpectedOutcome) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        testsupport::FakePlatform platform("Marsolt");
        std::vector<int> errors;
        foliomat::PdfReader reader(platform.drives, platform.messages, platform.appTitle,
                                   [&](const std::string& member, const std::string&, const platform::RuntimeError& e) {
                                       EXPECT_EQ(member, "GetInfo");
                                       errors.push_back(e.number());
                                   });
        // Only the decompression bomb case sets a limit; the others keep the reader's default.
        if (c.outputLimit) reader.inflate().setOutputLimit(c.outputLimit);
        testsupport::writeFile(platform.drive('c') / "d.pdf", c.bytes());
        std::string title, subject, author;
        bool encrypted = false, pdfa = false;
        int16_t pages = reader.getInfo("c:\\d.pdf", title, subject, author, encrypted, pdfa);
        EXPECT_EQ(pages, c.pages);
        if (c.error == 0) {
            // The streamed message is evaluated only when the expectation fails, so front() runs
            // only when errors is non-empty.
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.error;
        }
        EXPECT_EQ(static_cast<int>(platform.messages.shown().size()), c.messages);
        // Any message shown must be the cross-reference error, whatever the damage was.
        for (const auto& shown : platform.messages.shown()) EXPECT_EQ(shown.text, "Parsing XRef error");
        // Page 1 is probed only when getInfo found pages. A RuntimeError is caught and its number
        // compared, so a case that expects no page error fails if one is raised.
        if (c.pages > 0) {
            float w = 0, h = 0;
            int16_t rotate = 0;
            int raised = 0;
            try {
                reader.getInfoPage("c:\\d.pdf", 1, w, h, rotate, 1.0f);
            } catch (const platform::RuntimeError& e) {
                raised = e.number();
            }
            EXPECT_EQ(raised, c.pageError);
            if (c.width != 0) {
                EXPECT_FLOAT_EQ(w, c.width);
                EXPECT_FLOAT_EQ(h, c.height);
            }
        }
        // Reading must leave inputFileNumber at 0 for every case, whether it succeeded or failed.
        EXPECT_EQ(reader.inputDocTable().inputFileNumber, 0);
        // Builds the bytes again and checks them in a separate ImportFixture, against both
        // pdfinfo's page count and a rendering of the file itself.
        if (c.imports) expectImportShowsTheFile(c.bytes(), c.pages, 1, "Marker");
        if (c.page2 != nullptr) expectImportShowsTheFile(c.bytes(), c.pages, 2, c.page2);
    }
}

}  // namespace
