/*
 * Exercises the Foliomat PDF writer end to end. Each test builds a writer on a FakePlatform,
 * drives BeginDoc, page calls and settings, and then checks the bytes written, the object order,
 * the trailer and the xref. It also checks what qpdf, pdfinfo, xmllint and Little CMS read back
 * from the file. The Doc helper ties a fake platform, a writer built from its services and an
 * output path under the fake root together. Page calls come after BeginDoc, the file is read only
 * after EndDoc, and Abort returns the writer to a fresh state between documents.
 */
#include "pdf/core/Foliomat.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <regex>

#include "pdf/core/ColorProfile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::Foliomat;
using testsupport::FakePlatform;
using testsupport::readFile;

namespace {

struct Doc {
    FakePlatform fake;
    // Members are initialised in declaration order, so fake must stay above pdf for
    // fake.services() to be valid when the writer is built.
    Foliomat pdf{fake.services()};
    fs::path path = fake.root / "out.pdf";

    void begin() { pdf.BeginDoc(path.string()); }
    // Uses EXPECT rather than ASSERT, so a qpdf complaint is reported with its text and the file
    // contents are still returned for the caller's own checks.
    std::string finish() {
        pdf.EndDoc();
        std::string report;
        EXPECT_EQ(testsupport::qpdfCheck(path, &report), 0) << report;
        return readFile(path);
    }
};

// Object numbers in the order their "n 0 obj" lines appear.
std::vector<int> objectOrder(const std::string& pdf) {
    std::vector<int> order;
    // The match must start the file or follow a newline, so only real object headers with
    // generation 0 count; "n 0 R" references never match. Group 2 is the object number.
    std::regex re("(^|\n)([0-9]+) 0 obj\n");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), re); it != std::sregex_iterator(); ++it)
        order.push_back(std::stoi((*it)[2]));
    return order;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

// Before BeginDoc the page is A4 in points, there are no pages, and nothing has been written.
TEST(FoliomatDocument, NewObjectDefaults) {
    Doc d;
    EXPECT_EQ(d.pdf.Version(), "2017.1a");
    EXPECT_EQ(d.pdf.ErrNumber(), 0);
    EXPECT_EQ(d.pdf.GetPages(), 0);
    EXPECT_FLOAT_EQ(d.pdf.GetPageWidth(), 596.0f);
    EXPECT_FLOAT_EQ(d.pdf.GetPageHeight(), 842.0f);
    EXPECT_EQ(d.pdf.FileSize(), 0);
}

TEST(FoliomatDocument, HeaderAfterBeginDoc) {
    Doc d;
    // BeginDoc returns the name it was given.
    EXPECT_EQ(d.pdf.BeginDoc(d.path.string()), d.path.string());
    // The header is 9 bytes for "%PDF-1.3\n", 6 for the binary-marker line and 27 for the library
    // line, which makes 42.
    EXPECT_EQ(d.pdf.FileSize(), 42);
    // Abort leaves the header already on disk but resets the byte count to 0.
    d.pdf.Abort();
    EXPECT_EQ(readFile(d.path), "%PDF-1.3\n%\xFF\xFF\xFF\xFF\n% Foliomat Library 2017.1a\n");
    EXPECT_EQ(d.pdf.FileSize(), 0);
}

TEST(FoliomatDocument, EmptyDocumentGetsOneEmptyPage) {
    Doc d;
    d.begin();
    std::string pdf = d.finish();
    // EndDoc with no BeginPage still writes one page. Its content stream, object 5, comes first,
    // and the Root (7) and Info (8) come last.
    EXPECT_EQ(objectOrder(pdf), (std::vector<int>{5, 6, 3, 2, 4, 1, 7, 8}));
    // /Size is 9 because object numbers run from 1 to 8 and the free entry 0 adds one more.
    EXPECT_TRUE(contains(pdf, "trailer\n<< /Size 9 /Info 8 0 R /Root 7 0 R\n"));
    // The xref table covers objects 0 to 8, and entry 0 is the free-list head with generation
    // 65535.
    EXPECT_TRUE(contains(pdf, "xref\n0 9\n0000000000 65535 f\r\n"));
    // The first object follows the 42-byte header.
    EXPECT_TRUE(contains(pdf, "\n0000000042 00000 n\r\n"));
    // An empty preferences dictionary is still written when no preferences are set, but the layout
    // and mode keys are left out.
    EXPECT_TRUE(contains(pdf, "/ViewerPreferences <<  >>\n"));
    EXPECT_FALSE(contains(pdf, "/PageLayout"));
    EXPECT_FALSE(contains(pdf, "/PageMode"));
    // FileSize counts every byte written through EndDoc.
    EXPECT_EQ(d.pdf.FileSize(), static_cast<int32_t>(fs::file_size(d.path)));
    EXPECT_TRUE(testsupport::matchesGolden("pdf/core/empty.pdf", pdf)) << "golden differs";
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Pages"), "1");
    // With no title set, the Info dictionary carries this default.
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Title"), "(senza titolo)");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Producer"), "Foliomat Library 2017.1a");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "PDF version"), "1.3");
}

TEST(FoliomatDocument, IdentifierIsTheHexOfTheCreationDate) {
    Doc d;
    d.begin();
    std::string pdf = d.finish();
    // D:20240305140709+01'00' as upper-case hexadecimal: 46 digits, twice.
    const std::string id = "443A32303234303330353134303730392B303127303027";
    // Both halves of the ID are the same string, and the trailer dictionary closes right after it.
    EXPECT_TRUE(contains(pdf, "/ID [<" + id + "><" + id + ">] \n>>\nstartxref\n"));
}

// Properties, preferences, a label and a transition are all given before BeginDoc and must survive
// into the document.
TEST(FoliomatDocument, TwoPagesWithSettingsGolden) {
    Doc d;
    d.pdf.SetDocProperty("Registro prova", "Soggetto", "Autore", "Creatore", "", "chiave");
    d.pdf.SetViewerPreferences(16384 + 4 + 32 + 512);
    d.pdf.SetLabel(2, "Pag. ", 5);
    d.pdf.SetPageTransition(5, 2, 1);
    d.begin();
    // A view set before the first BeginPage gives that page /Rotate 270, which pdfinfo reports for
    // page 1.
    d.pdf.SetPageView(1);
    d.pdf.BeginPage();
    d.pdf.EndPage();
    d.pdf.SetPageView(0);
    d.pdf.BeginPage();
    // Labels are keyed by page index from 0, so this call on the open second page adds entry 1,
    // after the entry 0 set before BeginDoc.
    d.pdf.SetLabel(1);
    // Page 2 is still open here, and EndDoc closes it.
    std::string pdf = d.finish();
    EXPECT_TRUE(testsupport::matchesGolden("pdf/core/two-pages.pdf", pdf)) << "golden differs";
    EXPECT_TRUE(contains(pdf, "/Rotate 270\r"));
    EXPECT_TRUE(contains(pdf, "\r/Dur 2 /Trans << /Type /Trans /D 1 /S /Wipe /Di 180 >> >>\n"));
    EXPECT_TRUE(contains(pdf, "/PageLabels << /Nums [ 0 <<  /S /R /P (Pag. ) /St 5 >> 1 <<  /S /D >>  ] >>\n"));
    EXPECT_TRUE(contains(pdf, "/PageLayout /OneColumn\n/PageMode /UseThumbs\n"));
    EXPECT_TRUE(contains(pdf, "/ViewerPreferences << /HideMenubar true /CenterWindow true  >>\n>>\n"));
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Title"), "Registro prova");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Author"), "Autore");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Subject"), "Soggetto");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Creator"), "Creatore");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Pages"), "2");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Page size"), "596 x 842 pts (A4)");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Page rot"), "270");
}

TEST(FoliomatDocument, MetadataIsWellFormedXmlWhateverTheTitle) {
    Doc d;
    // The title holds XML-special characters and single bytes above 127, which must come out
    // escaped and as UTF-8 in the metadata, for example \xe0 as \xc3\xa0.
    d.pdf.SetDocProperty("Fatture & <ricevute> \"citt\xe0\" 'n\xb0'", "a>b", "Jos\xe9");
    d.begin();
    d.finish();
    std::string meta;
    // pdfinfo -meta prints the XMP packet, which is saved to a file so xmllint can parse it.
    testsupport::run({"pdfinfo", "-meta", d.path.string()}, &meta);
    testsupport::writeFile(d.fake.root / "meta.xml", meta);
    std::string err;
    EXPECT_EQ(testsupport::run({"xmllint", "--noout", (d.fake.root / "meta.xml").string()}, nullptr, &err), 0) << err;
    EXPECT_TRUE(contains(meta, "Fatture &amp; &lt;ricevute&gt; &quot;citt\xc3\xa0&quot; &apos;n\xc2\xb0&apos;"));
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Title"), "Fatture & <ricevute> \"citt\xc3\xa0\" 'n\xc2\xb0'");
}

TEST(FoliomatDocument, CreationDateCarriesTheRealUtcOffset) {
    Doc d;
    d.fake.clock.set({2024, 7, 1, 9, 30, 0, -300});
    // The writer read the clock when it was built, so Abort is needed to take up the new time. An
    // offset of -300 minutes appears as -05'00' in the Info date and as -05:00 in the XMP date.
    d.pdf.Abort();
    d.begin();
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "/CreationDate (D:20240701093000-05'00')"));
    EXPECT_TRUE(contains(pdf, "<xap:CreateDate>2024-07-01T09:30:00-05:00</xap:CreateDate>"));
}

TEST(FoliomatDocument, BeginDocIntoMissingFolderRecordsTheError) {
    Doc d;
    const std::string path = (d.fake.root / "missing" / "out.pdf").string();
    // A failed open is recorded in the error fields instead of being thrown.
    EXPECT_NO_THROW(d.pdf.BeginDoc(path));
    EXPECT_NE(d.pdf.ErrNumber(), 0);
    EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.BeginDoc");
    EXPECT_EQ(d.pdf.ErrDescription(), "Bad file name or number - " + path);  // the header write failed last
    // BeginPage still succeeds, but the first write through the missing file throws error 52.
    d.pdf.BeginPage();
    try {
        d.pdf.EndPage();
        FAIL() << "a write without an open file must fail";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
    }
}

// A file that the program created itself and lends to the writer under the name it gives
// BeginDoc, as a report run lends its own file.
struct LendingProgram : platform::FileHandOver {
    std::string name;
    int fd = -1;
    fs::path diskPath;
    std::optional<Lent> lend(const std::string& asked) override {
        if (asked != name) return std::nullopt;
        return Lent{fd, diskPath};
    }
};

TEST(FoliomatDocument, ALentFileIsWrittenThroughItsDescriptorAndNeverOpenedByName) {
    FakePlatform fake;
    LendingProgram program;
    program.name = "out.pdf";
    program.diskPath = fake.root / "run's own file";
    // Read-only from the start, as a file created under umask 0222: only its descriptor writes it.
    program.fd = ::open(program.diskPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    ASSERT_GE(program.fd, 0);
    platform::Services services = fake.services();
    services.handOver = &program;
    const fs::path old = fs::current_path();
    // The working directory moves into the fake root so that the relative names out.pdf and
    // other.pdf resolve there.
    fs::current_path(fake.root.path());
    {
        Foliomat pdf(services);
        EXPECT_EQ(pdf.BeginDoc("out.pdf"), "out.pdf");
        EXPECT_EQ(pdf.ErrNumber(), 0);
        pdf.BeginPage();
        pdf.EndDoc();
        EXPECT_EQ(pdf.FileSize(), static_cast<int32_t>(fs::file_size(program.diskPath)));
        // A name that is not lent is opened as before.
        pdf.Abort();
        pdf.BeginDoc("other.pdf");
        pdf.EndDoc();
    }
    fs::current_path(old);
    // fcntl returns -1 on a closed descriptor, so this check shows both that the writer left the
    // descriptor open and that its flags are unchanged.
    EXPECT_EQ(::fcntl(program.fd, F_GETFD), FD_CLOEXEC);  // the lender's to close
    ::close(program.fd);
    // Nothing may be created under the asked name itself.
    EXPECT_FALSE(fs::exists(fake.root / "out.pdf"));
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(program.diskPath, &report), 0) << report;
    EXPECT_EQ(testsupport::qpdfCheck(fake.root / "other.pdf", &report), 0) << report;
}

TEST(FoliomatDocument, BeginDocOnUnmappedDriveRecordsPathNotFound) {
    Doc d;
    // The path has a drive letter with no matching folder. Opening fails, and the description ends
    // with the path.
    d.pdf.BeginDoc("q:\\out.pdf");
    EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.BeginDoc");
    EXPECT_TRUE(d.pdf.ErrDescription().ends_with(" - q:\\out.pdf"));
}

TEST(FoliomatDocument, MadeUpNameNeverEmptiesAnExistingFile) {
    FakePlatform fake;
    // Draws come back in this order, one per call.
    fake.random = platform::SequenceRandom({0.5f, 0.25f, 0.75f});
    Foliomat pdf(fake.services());  // Abort draws 0.5
    const fs::path old = fs::current_path();
    fs::current_path(fake.root.path());
    // 0.25 * 16777215 = 4194303.75 -> 400000; that name is taken, so the next draw is used.
    testsupport::writeFile(fake.root / "~400000.pdf", "keep me");
    // A draw is scaled by 16777215, rounded to the nearest integer and written as six hexadecimal
    // digits after "~". So 4194303.75 becomes 4194304 (0x400000), and 12582911.25 becomes 12582911
    // (0xBFFFFF).
    std::string name = pdf.BeginDoc();
    pdf.EndDoc();
    fs::current_path(old);
    EXPECT_EQ(readFile(fake.root / "~400000.pdf"), "keep me");
    EXPECT_EQ(name, "~BFFFFF.pdf");  // 0.75 * 16777215 = 12582911.25
    EXPECT_EQ(testsupport::qpdfCheck(fake.root / name), 0);
    EXPECT_EQ(pdf.ErrNumber(), 0);
}

TEST(FoliomatDocument, PrecisionAndMemoryUsageIgnoreValuesOutOfRange) {
    Doc d;
    // Values 7 and -1 and memory usage values 0 and 11 are dropped, so the defaults still apply.
    d.pdf.SetPrecision(7);
    d.pdf.SetPrecision(-1);
    d.pdf.SetMemoryUsage(0);
    d.pdf.SetMemoryUsage(11);
    // Paper size 255 takes the given width and height in points. At the default precision
    // 100.123456 is written as 100.123, and 50.5 has no trailing zeros.
    d.pdf.SetPaperSize(255, 100.123456f, 50.5f);
    d.begin();
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "/MediaBox [0 0 100.123 50.5]"));
    Doc e;
    e.pdf.SetPrecision(5);
    e.pdf.SetPaperSize(255, 100.123456f, 50.5f);
    e.begin();
    EXPECT_TRUE(contains(e.finish(), "/MediaBox [0 0 100.1235 50.5]"  /* seven significant digits */));
}

TEST(FoliomatDocument, AbortBetweenTwoDocumentsStartsAfresh) {
    Doc d;
    d.begin();
    d.pdf.BeginPage();
    d.pdf.BeginPage();
    d.pdf.EndDoc();
    // After Abort the second document restarts object numbering and the page count, matching the
    // empty-document layout.
    d.pdf.Abort();
    d.path = d.fake.root / "second.pdf";
    d.begin();
    std::string pdf = d.finish();
    EXPECT_EQ(objectOrder(pdf), (std::vector<int>{5, 6, 3, 2, 4, 1, 7, 8}));
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Pages"), "1");
}

TEST(FoliomatDocument, InsertedPagesTakeTheirPlace) {
    Doc d;
    d.begin();
    // Each page gets its own width so that pdfinfo shows the page order.
    for (int i = 1; i <= 3; ++i) {
        d.pdf.BeginPage();
        // SetPaperSize after BeginPage sizes the page that is open, so the three pages are 100,
        // 200 and 300 wide.
        d.pdf.SetPaperSize(255, 100.0f * i, 200);
    }
    int32_t place = 2;
    // Inserting at place 2 shifts the old pages 2 and 3 down to 3 and 4.
    EXPECT_EQ(d.pdf.BeginPage(place), 2);
    d.pdf.SetPaperSize(255, 444, 200);
    int32_t beyond = 99;  // beyond the end appends
    EXPECT_EQ(d.pdf.BeginPage(beyond), 5);
    d.pdf.SetPaperSize(255, 555, 200);
    EXPECT_EQ(d.pdf.GetPages(), 5);
    d.finish();
    std::string info = testsupport::pdfinfo(d.path, "-f 1 -l 5");
    std::regex re("Page +([0-9]) size: +([0-9]+) x");
    std::vector<std::string> widths;
    for (auto it = std::sregex_iterator(info.begin(), info.end(), re); it != std::sregex_iterator(); ++it)
        widths.push_back((*it)[2]);
    // The regex captures each page's width in page order: 100, then the inserted 444, then 200 and
    // 300, and finally the appended 555.
    EXPECT_EQ(widths, (std::vector<std::string>{"100", "444", "200", "300", "555"}));
}

TEST(FoliomatDocument, SwapPagesExchangesPlaces) {
    Doc d;
    d.begin();
    for (int i = 1; i <= 3; ++i) {
        d.pdf.BeginPage();
        d.pdf.SetPaperSize(255, 100.0f * i, 200);
    }
    // Widths start as [100, 200, 300]. After this swap they are [300, 200, 100], and the open page
    // is now page 1.
    d.pdf.SwapPages(1, 3);  // page 3 is still open: it moves to place 1 and ends there
    d.pdf.SwapPages(1, 9);  // out of range: nothing
    EXPECT_EQ(d.pdf.GetPage(), 1);
    // Appends a fourth page 400 wide. The later swap of 4 and 2 gives [300, 400, 100, 200].
    d.pdf.BeginPage();
    d.pdf.SetPaperSize(255, 400, 200);
    d.pdf.EndPage();
    d.pdf.SwapPages(4, 2);  // both ended
    d.finish();
    std::string info = testsupport::pdfinfo(d.path, "-f 1 -l 4");
    EXPECT_TRUE(contains(info, "Page    1 size:  300 x 200")) << info;
    EXPECT_TRUE(contains(info, "Page    2 size:  400 x 200")) << info;
    EXPECT_TRUE(contains(info, "Page    3 size:  100 x 200")) << info;
    EXPECT_TRUE(contains(info, "Page    4 size:  200 x 200")) << info;
}

TEST(FoliomatDocument, BeginOnPageAddsAContentStream) {
    Doc d;
    d.begin();
    d.pdf.BeginPage();
    d.pdf.BeginPage();
    d.pdf.EndPage();
    try {
        d.pdf.BeginOnPage(3);
        FAIL() << "page 3 does not exist";
    } catch (const platform::RuntimeError& e) {
        // Error 9 is thrown for a page number past the two that exist.
        EXPECT_EQ(e.number(), 9);
    }
    d.pdf.BeginOnPage(1);
    EXPECT_EQ(d.pdf.GetPage(), 1);
    d.pdf.EndOnPage();
    std::string pdf = d.finish();
    // Reopening page 1 appends a new content stream, object 8, after its first one, object 5.
    EXPECT_TRUE(contains(pdf, "<< /Type /Page /Contents [5 0 R 8 0 R ] \n"));
}

TEST(FoliomatDocument, FrameWithMarginsAndClip) {
    Doc d;
    d.pdf.SetScale(3);
    d.pdf.SetMargins(1, 1, 1, 1, true);
    d.begin();
    d.pdf.BeginPage();
    d.finish();
    // One unit here is 28.346457 points, so each margin is 28.346. The origin moves to 28.346 and
    // 842 - 28.346 = 813.654 with y flipped, and the clip is 596 - 56.693 = 539.307 wide and 842 -
    // 56.693 = 785.307 high.
    EXPECT_EQ(testsupport::qpdfStreamData(d.path, 5), "1 0 0 -1 28.346 813.654 cm \r0 0 539.307 785.307 re W n\r");
    // With true, the width excludes the margins and is given in the current unit.
    EXPECT_FLOAT_EQ(d.pdf.GetPageWidth(true), (596.0f - 2 * 28.346457f) / 28.346457f);
}

TEST(FoliomatDocument, UnitsAndCurrentPoint) {
    Doc d;
    d.pdf.SetScale(2);
    // The factor expected in the later conversion is one float step below the float nearest to
    // 72/25.4.
    EXPECT_EQ(2.8346455f, std::nextafter(static_cast<float>(72.0 / 25.4), 0.0f));
    d.pdf.SetXY(10, 20);
    EXPECT_FLOAT_EQ(d.pdf.GetX(), 10.0f);
    EXPECT_FLOAT_EQ(d.pdf.GetY(), 20.0f);
    d.pdf.SetScale(1);  // the point keeps its value in points
    // The point is stored in points, so in scale 1 (72 points per unit) X is 10 × 2.8346455 / 72.
    EXPECT_FLOAT_EQ(d.pdf.GetX(), 10.0f * 2.8346455f / 72.0f);
    d.pdf.SetScale(42);  // unknown mode: unchanged
    EXPECT_FLOAT_EQ(d.pdf.GetPageWidth(), 596.0f / 72.0f);
    d.pdf.SetPaperSize(8);
    // Size 8 gives a height of 792 points, read here in units of 72 points.
    EXPECT_FLOAT_EQ(d.pdf.GetPageHeight(), 792.0f / 72.0f);
    d.pdf.SetPaperSize(99);  // unknown size: unchanged
    EXPECT_FLOAT_EQ(d.pdf.GetPageHeight(), 792.0f / 72.0f);
}

TEST(FoliomatDocument, ViewerPreferencesRaiseTheVersion) {
    Doc d;
    d.pdf.SetViewerPreferences(16);
    d.begin();
    std::string pdf = d.finish();
    // Preference 16 raises the header version to 1.6 and sets the page mode to attachments.
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.6\n");
    EXPECT_TRUE(contains(pdf, "/PageMode /UseAttachments\n"));

    Doc a;
    a.pdf.SetPDFa(true);
    a.pdf.SetViewerPreferences(16 + 256);
    a.begin();
    pdf = a.finish();
    // In archival mode the version becomes 1.4 instead, and the attachments mode is dropped, while
    // preference 256 still adds DisplayDocTitle.
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
    EXPECT_FALSE(contains(pdf, "/PageMode"));
    EXPECT_TRUE(contains(pdf, "/ViewerPreferences << /DisplayDocTitle true  >>"));

    Doc o;
    o.pdf.SetViewerPreferences(2);  // outlines, but no bookmarks
    o.begin();
    EXPECT_FALSE(contains(o.finish(), "/PageMode"));
}

TEST(FoliomatDocument, ArchivalModeWritesTheOutputIntent) {
    Doc d;
    d.pdf.SetPDFa(true);
    d.pdf.SetCompression(4 + 1);  // LZW is never used in PDF/A
    d.begin();
    std::string pdf = d.finish();
    // LZW is never used here, while the run-length filter is still applied.
    EXPECT_FALSE(contains(pdf, "/LZWDecode"));
    EXPECT_TRUE(contains(pdf, "/RunLengthDecode"));
    std::string json;
    testsupport::run({"qpdf", "--json", "--json-key=qpdf", d.path.string()}, &json);
    EXPECT_TRUE(contains(json, "/GTS_PDFA1"));
    EXPECT_TRUE(contains(json, "\"/OutputIntents\""));
    EXPECT_TRUE(contains(pdf, "<pdfaid:part>1</pdfaid:part>"));
    // The profile stream is object 8 (after the metadata 6 and the output intent 7... numbers
    // follow the page and its content): find it through the output intent.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/DestOutputProfile ([0-9]+) 0 R")));
    // The embedded profile must equal AdobeRgbProfile byte for byte.
    EXPECT_EQ(testsupport::qpdfStreamData(d.path, std::stoi(m[1])), foliomat::AdobeRgbProfile());
}

TEST(ColorProfile, LittleCmsReadsItAsAdobeRgb) {
    const std::string& p = foliomat::AdobeRgbProfile();
    ASSERT_GE(p.size(), 128u);  // the header
    // Offset 36 of an ICC header holds the "acsp" signature.
    EXPECT_EQ(p.substr(36, 4), "acsp");
    // Bytes 2 and 3 of the big-endian size field equal the whole length, so the profile is shorter
    // than 65536 bytes.
    EXPECT_EQ(static_cast<size_t>(static_cast<unsigned char>(p[2]) * 256 + static_cast<unsigned char>(p[3])),
              p.size());
    cmsHPROFILE profile = cmsOpenProfileFromMem(p.data(), static_cast<cmsUInt32Number>(p.size()));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
    EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
    EXPECT_NEAR(cmsGetProfileVersion(profile), 2.1, 1e-6);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Converting to the XYZ space shows each primary's coordinates directly.
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(t, nullptr);
    // The red, green and blue primaries of Adobe RGB (1998) in the D50 connection space.
    const double expected[3][3] = {{0.6097, 0.3111, 0.0195}, {0.2053, 0.6257, 0.0609}, {0.1492, 0.0632, 0.7446}};
    for (int c = 0; c < 3; ++c) {
        double rgb[3] = {0, 0, 0};
        rgb[c] = 1.0;
        cmsCIEXYZ out;
        cmsDoTransform(t, rgb, &out, 1);
        EXPECT_NEAR(out.X, expected[c][0], 0.002) << c;
        EXPECT_NEAR(out.Y, expected[c][1], 0.002) << c;
        EXPECT_NEAR(out.Z, expected[c][2], 0.002) << c;
    }
    double half[3] = {0.5, 0.5, 0.5};
    cmsCIEXYZ grey;
    cmsDoTransform(t, half, &grey, 1);
    // A white Y of 1 makes grey Y the tone-curve value: 0.5 raised to 563/256 (about 2.199) is
    // about 0.218.
    EXPECT_NEAR(grey.Y, std::pow(0.5, 563.0 / 256.0), 0.002);  // the gamma of the tone curves
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
}

TEST(FoliomatDocument, CompressionFiltersOnEveryStreamClassDecode) {
    // Each value is passed for all three stream classes, and each combination must decode back to
    // the same page content.
    for (int filters : {1, 2, 2 + 5 * 256, 4, 8, 16, 1 + 2 + 4 + 8 + 16, 4 + 3 * 256, 2 + 8}) {
        Doc d;
        d.pdf.SetCompression(filters, filters, filters);
        d.begin();
        d.pdf.BeginPage();
        std::string pdf = d.finish();
        // Without margins the page only flips y about the 842-point height.
        EXPECT_EQ(testsupport::qpdfStreamData(d.path, 5), "1 0 0 -1 0 842 cm \r") << filters;
        // The metadata stream is never filtered.
        EXPECT_TRUE(contains(pdf, "<< /Type /Metadata /Subtype /XML\n/Length ")) << filters;
    }
}

TEST(FoliomatDocument, PageTransitionOnOpenPageOnly) {
    Doc d;
    d.begin();
    d.pdf.BeginPage();
    // Set after BeginPage, the transition applies to the open first page, with duration 3 and /D
    // 0.5.
    d.pdf.SetPageTransition(13, 3, 0.5f);
    d.pdf.BeginPage();
    d.pdf.SetPageTransition(99);  // unknown style: ignored
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "/Dur 3 /Trans << /Type /Trans /D 0.5 /S /Dissolve >> >>"));
    // When the first and last "/Dur " are at the same position, only one page carries a
    // transition.
    EXPECT_EQ(pdf.find("/Dur "), pdf.rfind("/Dur "));  // the second page has none
}

TEST(FoliomatDocument, OpenDocHandsTheFileToTheViewer) {
    Doc d;
    d.begin();
    d.finish();
    // The ended file is handed to the fake viewer, which records each path it is given.
    d.pdf.OpenDoc();
    ASSERT_EQ(d.fake.viewer.opened.size(), 1u);
    EXPECT_EQ(d.fake.viewer.opened[0], d.path);
}

TEST(FoliomatDocument, EndDocWithoutBeginDocFails) {
    Doc d;
    // With no document begun, EndDoc throws instead of recording an error.
    EXPECT_THROW(d.pdf.EndDoc(), platform::RuntimeError);
}
