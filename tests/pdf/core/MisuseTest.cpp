// Short sequences of the public members that a careless caller makes (MisuseSequence.h
// tells what each case must give).
#include <gtest/gtest.h>

#include <regex>

#include "fuzz/MemberSequence.h"
#include "pdf/core/Foliomat.h"
#include "tests/pdf/core/MisuseSequence.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::Foliomat;
using misusetest::Case;
using misusetest::contains;
using misusetest::Seq;

namespace {

using testsupport::countOf;

// Builds the oversized family names and the long circular text of FamilyNameBeyondTheLimit.
std::string repeated(char c, size_t n) {
    return std::string(n, c);
}

// Reads a finished file back through a separate object, so the count comes from the file and not
// from the writer's state; the title, subject, author and flags it fills are discarded.
int pagesOf(testsupport::FakePlatform& fake, const fs::path& file) {
    Foliomat reader(fake.services());
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    return reader.GetInfo(file.string(), title, subject, author, encrypted, pdfa);
}

// Built once in a function-local static, so ValuesIn at instantiation and each test share the same
// table; runCase runs each entry's calls on a fresh object, then EndDoc, then its optional settles
// check.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // An empty family is named by the resource prefix alone and is listed in /Font.
        {"EmptyFamilyName",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             // An empty family with no size given; the expected /Font entry has the prefix alone
             // before the reference, with a CR as the dictionary's line break.
             r.pdf.SetFont("");
             r.pdf.DrawText(10, 20, "Empty");
         },
         [](Seq&, const std::string& file) { EXPECT_TRUE(contains(file, "/Font <<\r/A800000+ 4 0 R >>")); }},
        {"SpaceRestoringAStateBeforeAnyFont",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.SetFontSize(12);
             // A size is set before any font, and the space saves and restores a state around
             // nothing, so DrawText after it must still give a sound file; with no settles, only
             // runCase's qpdf and pdftoppm checks apply.
             r.pdf.BeginSpace(5, 5);
             r.pdf.EndSpace();
             r.pdf.DrawText(10, 20, "After");
         },
         nullptr},
        // After Abort the selected font's kept record still measures; drawing with it in the
        // next document is error 9 and writes nothing.
        {"TextHeightAfterAbort",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.Abort();
             EXPECT_EQ(r.pdf.GetTextHeight(), 0.0f);  // Abort sets the size to 0
             // With the size back at 10 the kept record measures again, giving 12.21 for the
             // height and 2.22 for one "i".
             r.pdf.SetFontSize(10);
             EXPECT_FLOAT_EQ(r.pdf.GetTextHeight(), 12.21f);
             EXPECT_FLOAT_EQ(r.pdf.GetTextWidth("i"), 2.22f);
             // The same file is begun again; both WriteText calls raise 9, so ErrNumber may be set
             // and runCase then takes its failure branch, still running settles when EndDoc
             // succeeds.
             r.begin(r.out);
             r.pdf.BeginPage();
             EXPECT_EQ(r.call([&] { r.pdf.WriteText("Raised", 1); }), 9);
             EXPECT_EQ(r.call([&] { r.pdf.WriteText("Lowered", 2); }), 9);
         },
         [](Seq&, const std::string& file) { EXPECT_FALSE(contains(file, "/Font")); }},
        // BeginOnPage of the open page ends it and reopens it.
        {"BeginOnPageOfTheOpenPage",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Courier", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Under");
             // Page 1 is the page still open; settles expects one page whose /Contents is an array
             // of two stream references.
             r.pdf.BeginOnPage(1);
             r.pdf.DrawText(10, 40, "Over");
             r.pdf.EndOnPage();
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(pagesOf(r.fake, r.out), 1);
             EXPECT_TRUE(std::regex_search(file, std::regex("/Contents \\[[0-9]+ 0 R [0-9]+ 0 R \\] ")));
         }},
        // Protection after a standard font: the document is protected, as specified.
        {"ProtectionAfterAStandardFont",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             // The font is selected but no content stream exists yet, so SetProtection is accepted
             // and the drawn words must not appear in clear.
             r.pdf.SetProtection(4, "owner", "");
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Secret words");
         },
         [](Seq& r, const std::string& file) {
             // ErrNumber is read after EndDoc, so a failure recorded at any earlier step shows
             // here.
             EXPECT_EQ(r.pdf.ErrNumber(), 0);
             EXPECT_TRUE(contains(file, "/Encrypt "));
             EXPECT_FALSE(contains(file, "Secret words"));
         }},
        // Protection once a page's content stream is written: refused, and recorded.
        {"ProtectionAfterAContentStream",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             // EndPage writes the content stream, so SetProtection afterwards records 5 and its
             // source rather than raising; EndDoc still writes an unprotected file.
             r.pdf.EndPage();
             r.pdf.SetProtection(4, "owner", "");
             EXPECT_EQ(r.pdf.ErrNumber(), 5);
             EXPECT_EQ(r.pdf.ErrSource(), "Foliomat.SetProtection");
         },
         [](Seq&, const std::string& file) { EXPECT_FALSE(contains(file, "/Encrypt")); }},
        {"ProtectionInArchivalMode",
         [](Seq& r) {
             // Archival mode is set before BeginDoc and still refuses protection inside the
             // document.
             r.pdf.SetPDFa(true);
             r.begin(r.out);
             r.pdf.SetProtection(4, "owner", "");
             EXPECT_EQ(r.pdf.ErrNumber(), 5);
         },
         [](Seq&, const std::string& file) { EXPECT_FALSE(contains(file, "/Encrypt")); }},
        // Family names are written as PDF names.
        {"FamilyNameWithDelimiters",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.SetFont("Font<>[]{}", 10);
             r.pdf.DrawText(10, 20, "Delimiters");
             // The second family holds a space, which the expected name drops, while #, /, %, (
             // and ) become #-escapes in the Tf operator.
             r.pdf.SetFont("a b#c/d%e(f)", 10, 1);
             r.pdf.DrawText(10, 40, "More");
         },
         [](Seq&, const std::string& file) {
             EXPECT_TRUE(contains(file, "/Name /A800000+Font#3C#3E#5B#5D#7B#7D "));
             EXPECT_TRUE(contains(file, "/A800000+ab#23c#2Fd#25e#28f#29 10 Tf"));
         }},
        // A family name beyond the name limit is error 5 and selects nothing: the font in
        // force stays, and a long circular text stays small.
        {"FamilyNameBeyondTheLimit",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.SetFont("Courier", 10);
             // Both 200 characters and a name of 1 << 20 characters raise 5, so Courier at 10
             // stays in force.
             EXPECT_EQ(r.call([&] { r.pdf.SetFont(repeated('n', 200), 10); }), 5);
             EXPECT_EQ(r.call([&] { r.pdf.SetFont(repeated('m', 1 << 20), 10); }), 5);
             // Drawn in Courier at 10, the 1000-character circle must keep the file under 400000
             // bytes with one font object.
             r.pdf.DrawTextCircular(200, 300, 100, repeated('o', 1000));
         },
         [](Seq& r, const std::string& file) {
             EXPECT_LT(file.size(), 400000u);
             EXPECT_EQ(countOf(file, "/Type /Font"), 1);
             EXPECT_EQ(r.pdf.ErrNumber(), 0);
         }},
        // A selection that fails for want of a file leaves no record behind: the same
        // selection in the document writes the font object.
        {"FontSelectedBeforeBeginDoc",
         [](Seq& r) {
             // Before BeginDoc there is no file, so the selection raises 52; settles expects the
             // same selection made later to write its font object.
             EXPECT_EQ(r.call([&] { r.pdf.SetFont("Times", 10, 2); }), 52);
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.SetFont("Times", 10, 2);
             r.pdf.DrawText(10, 20, "Italic");
         },
         [](Seq&, const std::string& file) { EXPECT_TRUE(contains(file, "/BaseFont /TimesNewRoman,Italic")); }},
        // A second BeginDoc without Abort starts a new document; the caller's settings stay.
        {"SecondBeginDocWithoutAbort",
         [](Seq& r) {
             r.pdf.SetDocProperty("Kept title");
             // Settings made before any document; settles expects this paper size as a 612 by 792
             // MediaBox in the second file.
             r.pdf.SetPaperSize(8);
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "First");
             // This page is left open when the next BeginDoc starts the second document.
             r.pdf.BeginPage();
             r.begin(r.second);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Second");
             // runCase ends and checks r.out, so the case points it at the second file; settles
             // expects one page, the kept title and size, and a single font object.
             r.out = r.second;
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(pagesOf(r.fake, r.second), 1);
             EXPECT_TRUE(contains(file, "/Title (Kept title)"));
             EXPECT_TRUE(contains(file, "/MediaBox [0 0 612 792]"));
             EXPECT_EQ(countOf(file, "/Type /Font"), 1);
         }},
        {"BeginDocAfterEndDoc",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "First");
             // This EndDoc finishes out.pdf, which settles checks by its path, because r.out has
             // been moved to the second file.
             r.pdf.EndDoc();
             r.begin(r.second);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Second");
             // The trailing page is left open; settles expects two pages, so EndDoc must end it.
             r.pdf.BeginPage();
             r.out = r.second;
         },
         [](Seq& r, const std::string&) {
             EXPECT_EQ(pagesOf(r.fake, r.second), 2);
             std::string report;
             EXPECT_EQ(testsupport::qpdfCheck(r.fake.root / "out.pdf", &report), 0) << report;
         }},
        // EndDoc fails on a full device; the next BeginDoc starts afresh.
        {"BeginDocAfterAFailedEndDoc",
         [](Seq& r) {
             // /dev/full fails writes for want of space, so EndDoc raises; the next document must
             // carry nothing of the lost one and hold a single font object.
             r.begin("/dev/full");
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Lost");
             EXPECT_NE(r.call([&] { r.pdf.EndDoc(); }), 0);
             r.begin(r.second);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Second");
             r.out = r.second;
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(pagesOf(r.fake, r.second), 1);
             EXPECT_EQ(countOf(file, "/Type /Font"), 1);
         }},
        // Each ending member ends what is open the way it was opened.
        {"EndOnPageOfANewPage",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "New");
             // EndOnPage ends a page opened by BeginPage; the page still counts, and settles
             // checks that no reference to object 0 is written.
             r.pdf.EndOnPage();
             r.pdf.BeginPage();
             r.pdf.EndPage();
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(pagesOf(r.fake, r.out), 2);
             EXPECT_FALSE(contains(file, " 0 0 R"));
         }},
        {"BeginPageWhileAReopenedPageIsOpen",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             r.pdf.EndPage();
             r.pdf.BeginPage();
             r.pdf.EndPage();
             r.pdf.BeginOnPage(1);
             r.pdf.DrawText(10, 20, "Over");
             // BeginPage while reopened page 1 is open must end that reopening and add a third
             // page; settles expects three distinct kids and exactly one /Contents array.
             r.pdf.BeginPage();
             r.pdf.DrawText(10, 20, "Third");
             r.pdf.EndPage();
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(pagesOf(r.fake, r.out), 3);
             const std::regex kids("/Kids \\[([0-9]+) 0 R ([0-9]+) 0 R ([0-9]+) 0 R \\]");
             std::smatch m;
             ASSERT_TRUE(std::regex_search(file, m, kids));
             EXPECT_NE(m[1], m[2]);
             EXPECT_NE(m[2], m[3]);
             EXPECT_NE(m[1], m[3]);
             EXPECT_EQ(countOf(file, "/Contents ["), 1);
         }},
        // Numbers whose magnitude in points reaches 2^31 are error 6 and write nothing.
        {"NumbersBeyondWhatReadersAccept",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             // A width of 1e30 and an x of 3e9 both reach 2^31 points, so both raise 6.
             EXPECT_EQ(r.call([&] { r.pdf.SetLineWidth(1e30f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.DrawText(3e9f, 20, "Far"); }), 6);
             // This call raises nothing, and its text is the only Tj that settles finds; a size of
             // exactly 2^31 then makes the same kind of call raise 6.
             EXPECT_EQ(r.call([&] { r.pdf.DrawText(10, 20, "Huge", 1); }), 0);
             r.pdf.SetFontSize(2147483648.0f);
             EXPECT_EQ(r.call([&] { r.pdf.DrawText(10, 20, "Huge"); }), 6);
             r.pdf.SetFontSize(10);
             EXPECT_EQ(r.call([&] { r.pdf.SetCharSpacing(-1e30f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.SetLineStyle(2, 1e30f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.SetColorFill("@1e30;0;0;0"); }), 6);
             // Paper size 255 with the sizes given here raises, and a width of 1e8 still raises
             // after SetScale(1).
             EXPECT_EQ(r.call([&] { r.pdf.SetPaperSize(255, 1e9f, 3e9f); }), 6);
             r.pdf.SetScale(1);
             EXPECT_EQ(r.call([&] { r.pdf.SetPaperSize(255, 1e8f, 8); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.SetMargins(0, 0, 1e9f); }), 6);
         },
         [](Seq&, const std::string& file) {
             EXPECT_FALSE(contains(file, "Far"));
             EXPECT_FALSE(contains(file, " w\r"));
             EXPECT_FALSE(contains(file, " M\r"));
             EXPECT_FALSE(contains(file, " Tc\r"));
             EXPECT_FALSE(contains(file, " J\r"));
             // The MediaBox keeps the size in force before, so the refused sizes replaced nothing.
             EXPECT_TRUE(contains(file, "/MediaBox [0 0 596 842]"));
             EXPECT_EQ(countOf(file, ") Tj"), 1);
         }},
        {"EndSpaceWithNoSpaceOpen",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             // EndSpace with no space open writes nothing, and so does the extra one after the
             // pair: settles expects exactly one q and one Q.
             r.pdf.EndSpace();
             r.pdf.BeginSpace(10, 10);
             r.pdf.EndSpace();
             r.pdf.EndSpace();
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, "\rQ"), 1);
             EXPECT_EQ(countOf(file, "\rq"), 1);
         }},
        // A space left open on one page and closed on the next: the next page gets no "Q".
        {"SpaceClosedOnTheNextPage",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             // The space opened on page 1 is still open when page 2 begins; EndSpace there must
             // not unbalance page 2, which is left to runCase's qpdf and pdftoppm checks.
             r.pdf.BeginSpace(10, 10);
             r.pdf.BeginPage();
             r.pdf.EndSpace();
         },
         nullptr},
        // A name holding the word "stream" does not stop the copy's references.
        {"ImportedPageWithAnUpstreamName",
         [](Seq& r) {
             // The source comes from the fuzz template with argument true; settles reads the
             // number the copy gives /Upstream and expects that object in the output, so the
             // reference was followed.
             testsupport::writeFile(r.fake.root / "upstream.pdf", memberfuzz::templatePdf(true));
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.ImportPage((r.fake.root / "upstream.pdf").string(), 1, 10, 10, 0, 0);
         },
         [](Seq&, const std::string& file) {
             std::smatch m;
             ASSERT_TRUE(std::regex_search(file, m, std::regex("/Upstream ([0-9]+) 0 R")));
             EXPECT_TRUE(contains(file, "\n" + m[1].str() + " 0 obj\n<< /Type /OCG /Name (Layer) >>"));
         }},
    };
    return table;
}

// Each table entry becomes one test, named by caseName.
class Misuse : public ::testing::TestWithParam<Case> {};

TEST_P(Misuse, GivesAnErrorOrASoundFile) {
    misusetest::runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sequences, Misuse, ::testing::ValuesIn(cases()), misusetest::caseName);

}  // namespace
