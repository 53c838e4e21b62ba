// Sequences of the drawing, annotation, outline, table and layer members that gave damaged
// files, or files that departed from what the members promise: each now ends with a run-time
// error (ErrNumber() or the member's own error) or with a sound file (MisuseSequence.h).
#include <gtest/gtest.h>

#include <regex>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/core/MisuseSequence.h"
#include "tests/pdf/graphics/WmfFiles.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using misusetest::Case;
using misusetest::contains;
using misusetest::Seq;
using testsupport::countOf;

namespace {

// The content stream of the only page: from the page's frame matrix to its end.
std::string pageContent(const std::string& file) {
    const size_t start = file.find("1 0 0 -1 ");
    const size_t end = file.find("\nendstream", start);
    if (start == std::string::npos || end == std::string::npos) return "";
    return file.substr(start, end - start);
}

// The header's version line.
std::string versionLine(const std::string& file) {
    return file.substr(0, file.find('\n'));
}

// A text field drawn with `options` on a page of a new document.
Case fieldVersionCase(const char* name, int32_t options, const char* header) {
    return {name,
            [options](Seq& r) {
                r.begin(r.out);
                r.pdf.SetFont("Arial", 10);
                r.pdf.BeginPage();
                r.pdf.DrawField("campo", 0, 10, 10, 100, 20, "", 8, "", options);
            },
            [header](Seq&, const std::string& file) { EXPECT_EQ(versionLine(file), header); }};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Field flags that need a later version raise the header's version.
        fieldVersionCase("FieldWithoutSpellCheck", 256, "%PDF-1.4"),
        fieldVersionCase("FieldWithoutScrolling", 512, "%PDF-1.4"),
        fieldVersionCase("CombField", 1024, "%PDF-1.5"),
        fieldVersionCase("FieldWithPlainFlags", 8 | 16, "%PDF-1.3"),

        // A folder or a device is no file to attach: nothing is written, nothing reported.
        {"PlaceHolderAttachingWhatIsNoFile",
         [](Seq& r) {
             fs::create_directories(r.fake.root / "cartella");
             testsupport::writeFile(r.fake.root / "nota.txt", "testo");
             r.begin(r.out);
             r.pdf.BeginPage();
             EXPECT_EQ(r.call([&] { r.pdf.DrawPlaceHolder((r.fake.root / "cartella").string(), 512); }), 0);
             EXPECT_EQ(r.call([&] { r.pdf.DrawPlaceHolder("/dev/null|nulla", 514); }), 0);
             EXPECT_EQ(r.pdf.ErrNumber(), 0);
             r.pdf.DrawPlaceHolder((r.fake.root / "nota.txt").string() + "|La nota", 514, 20, 20);
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, "/Subtype /FileAttachment"), 1);
             EXPECT_EQ(countOf(file, "/Type /EmbeddedFile"), 1);
             EXPECT_TRUE(contains(file, "/Contents (La nota)"));
         }},

        // A second document on one object: its outline's top item carries the title the
        // caller gave, as its information dictionary does.
        {"SecondDocumentOutlineTitle",
         [](Seq& r) {
             r.pdf.SetDocProperty("Registro");
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.AddBookmark("Primo", 1);
             r.begin(r.second);
             r.pdf.BeginPage();
             r.pdf.AddBookmark("Secondo", 1);
             r.out = r.second;
         },
         [](Seq&, const std::string& file) {
             EXPECT_FALSE(contains(file, "senza titolo"));
             EXPECT_FALSE(contains(file, "Primo"));
             EXPECT_EQ(countOf(file, "/Title (Registro)"), 2);  // the outline's top item and /Info
             EXPECT_TRUE(contains(file, "/Title (Secondo)"));
         }},

        // EndSpace pops a table's saved state without a "Q": BeginTable wrote no "q".
        {"EndSpaceAfterBeginTable",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.BeginTable(10, 10, 5, {20, 30});
             r.pdf.EndSpace();
             r.pdf.BeginSpace(5, 5);
             r.pdf.BeginTable(10, 10, 5, {20});
             r.pdf.EndSpace();  // the table's state
             r.pdf.EndSpace();  // the space: its "Q"
         },
         [](Seq&, const std::string& file) {
             const std::string content = pageContent(file);
             EXPECT_EQ(countOf(content, "\rq"), 1);
             EXPECT_EQ(countOf(content, "\rQ"), 1);
         }},

        // Views whose numbers reach 2^31 points are error 6 and add nothing.
        {"DestinationsBeyondWhatReadersAccept",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             EXPECT_EQ(r.call([&] { r.pdf.AddBookmark("Lontano", 1, 1, 3e9f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.AddBookmark("Lontano", 1, 2, -3e9f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.AddBookmark("Lontano", 1, 3, 0, 0, 3e9f, 0); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.AddBookmark("Lontano", 1, 4, 0, 0, 1e12f); }), 6);  // zoom
             r.pdf.SetScale(3);  // centimetres: 10^8 of them are 2.8 x 10^9 points
             EXPECT_EQ(r.call([&] { r.pdf.AddBookmark("Lontano", 1, 1, 1e8f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef("lontano", 1, 1e8f); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef("lontano", 3, 1, 1, 1e8f, 1); }), 6);
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef("lontano", 4, 1, 1, 0, 0, 1e12f); }), 6);
             r.pdf.SetXY(1e8f, 1);  // DefineRef with X 0 takes the current point
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef("lontano", 1); }), 6);
             r.pdf.SetXY(0, 0);
             r.pdf.DrawRect(1, 1, 2, 2);
             EXPECT_EQ(r.call([&] { r.pdf.LinkTo("page:1", 0, 0, 1, 1e8f); }), 6);
             EXPECT_EQ(r.pdf.AddBookmark("Vicino", 1, 1, 10), "@2");
         },
         [](Seq&, const std::string& file) {
             EXPECT_FALSE(contains(file, "Lontano"));
             EXPECT_FALSE(contains(file, "REF_"));
             EXPECT_FALSE(contains(file, "/Subtype /Link"));
             EXPECT_TRUE(contains(file, "/FitV 283.465]"));
         }},

        // Vector pictures whose placing matrix would hold a number from 2^31 points up are
        // error 6 and draw nothing, as raster pictures are refused.
        {"VectorPicturesBeyondWhatReadersAccept",
         [](Seq& r) {
             using imagefiles::Wmf;
             const std::string eps =
                 "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n"
                 "%%EndProlog\n0 0 m\n9 9 l\nS\nshowpage\n";
             testsupport::writeFile(r.fake.root / "disegno.eps", eps);
             testsupport::writeFile(r.fake.root / "disegno.ai", eps);
             testsupport::writeFile(
                 r.fake.root / "grafico.wmf",
                 Wmf::file(Wmf::windowOrg(0, 0) + Wmf::windowExt(1000, 500) + Wmf::polyline({{0, 0}, {9, 9}})));
             for (const char* name : {"disegno.eps", "disegno.ai", "grafico.wmf"}) {
                 const std::string path = (r.fake.root / name).string();
                 for (const std::array<float, 3>& place :
                      {std::array<float, 3>{1e30f, 10, 50}, {10, -3e9f, 50}, {10, 10, 1e30f}}) {
                     r.pdf.Abort();
                     r.begin(r.out);
                     r.pdf.BeginPage();
                     r.pdf.DrawImage(path, place[0], place[1], place[2]);
                     EXPECT_EQ(r.pdf.ErrNumber(), 6) << name << " " << place[0] << " " << place[1];
                 }
                 r.pdf.Abort();
                 r.begin(r.out);
                 r.pdf.SetScale(3);  // centimetres: 10^8 of them are 2.8 x 10^9 points
                 r.pdf.BeginPage();
                 r.pdf.DrawImage(path, 1e8f, 1, 5);
                 EXPECT_EQ(r.pdf.ErrNumber(), 6) << name;
             }
             // What is drawn after a refused picture is sound: the document ends with the
             // error recorded, so the file is checked here.
             r.pdf.DrawImage((r.fake.root / "disegno.eps").string(), 1, 1, 5);
             r.pdf.DrawImage((r.fake.root / "grafico.wmf").string(), 1, 1, 5);
         },
         [](Seq& r, const std::string& file) {
             EXPECT_EQ(testsupport::qpdfCheck(r.out), 0);
             EXPECT_FALSE(std::regex_search(pageContent(file), std::regex("[0-9]{10}")));
             EXPECT_EQ(countOf(pageContent(file), "9 9 l"), 1);  // the drawing
             EXPECT_EQ(countOf(pageContent(file), "9 9 m"), 1);  // the metafile, last point first
         }},

        // A Code 128 symbol of 12,000 characters: its check sum, kept modulo 103, neither
        // overflows nor picks a value outside the symbol set.
        {"Code128OfTwelveThousandCharacters",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             EXPECT_GT(r.pdf.DrawBarCode(4, std::string(12000, '~'), 10, 10, false), 90000.0f);
             EXPECT_EQ(r.pdf.ErrNumber(), 0);
         },
         [](Seq&, const std::string& file) { EXPECT_GT(countOf(file, " re"), 12000); }},

        // A destination name that is no PDF name (a NUL, or too long) is error 5 and adds nothing.
        {"DestinationNamesThatAreNoNames",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             const std::string nul("qui\0la", 6);
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef(nul); }), 5);
             EXPECT_EQ(r.call([&] { r.pdf.DefineRef(std::string(200, 'n')); }), 5);
             r.pdf.DrawRect(1, 1, 2, 2);
             EXPECT_EQ(r.call([&] { r.pdf.LinkTo("ref:" + nul); }), 5);
             r.pdf.DefineRef("qui");
             r.pdf.LinkTo("ref:qui");
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, "REF_qui"), 2);
             EXPECT_FALSE(contains(file, "#00"));
             EXPECT_FALSE(contains(file, "nnnnnnnn"));
             EXPECT_EQ(countOf(file, "/Subtype /Link"), 1);
         }},

        // A cell that would grow its table beyond the row limit is error 7 and adds no row; the
        // limit itself is allowed. More columns than the limit open no table.
        {"TableCellsBeyondTheRowLimit",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.BeginTable(10, 10, 5, {20, 30});
             EXPECT_EQ(r.call([&] { r.pdf.TableCell(2000000000, 1); }), 7);
             EXPECT_EQ(r.call([&] { r.pdf.TableCell(-1, 1, 2147483647); }), 7);
             EXPECT_EQ(r.call([&] { r.pdf.TableCell(100001, 1); }), 7);
             r.pdf.TableRowHeight(8);
             // Row 2 is added now, with the height in force: no refused call added it.
             const std::array<float, 4> second = r.pdf.TableCell(2, 1);
             EXPECT_EQ(second[1], 15.0f);
             EXPECT_EQ(second[3], 8.0f);
             EXPECT_EQ(r.call([&] { r.pdf.TableCell(100000, 2, 1, 1, 1, 0); }), 0);
             EXPECT_EQ(r.call([&] { r.pdf.BeginTable(0, 0, 5, std::vector<float>(100001, 1.0f)); }), 7);
             r.pdf.EndTable();
             EXPECT_EQ(r.pdf.TableCell(1, 1)[2], 0.0f);  // no table open any more
         },
         [](Seq&, const std::string& file) { EXPECT_LT(file.size(), 20000u); }},

        // Segments drawn with no path open start at the current point; painting lines with
        // nothing to paint are not written. An open path is continued as it stands.
        {"PathSegmentsWithNoPathOpen",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.DrawCurve(4, 0, 0, 0, 0);
             r.pdf.DrawPolyline(std::vector<float>{});
             r.pdf.DrawPolyline(std::vector<std::string>{}, 3);
             r.pdf.SetXY(5, 6);
             r.pdf.DrawLineTo(10, 20);
             r.pdf.DrawCurve(1, 1, 2, 3, 4, 30, 40);
             r.pdf.DrawCurve(2, 7, 8, 50, 60);
             r.pdf.SetColorLine("Red");
             r.pdf.DrawCurve(3, 9, 9, 70, 80);
             r.pdf.MoveTo(1, 1);
             r.pdf.DrawLineTo(2, 2, 1);
             r.pdf.DrawLineTo(3, 3, 3);
             r.pdf.DrawPolyline(std::vector<float>{});
         },
         [](Seq&, const std::string& file) {
             const std::string content = pageContent(file);
             const std::string expected =
                 "\r5 6 m\r10 20 l\rS"
                 "\r10 20 m\r1 2 3 4 30 40 c\rS"
                 "\r30 40 m\r7 8 50 60 v\rS"
                 "\r1 0 0 RG"
                 "\r50 60 m\r9 9 70 80 y\rS"
                 "\r1 1 m\r2 2 l\r\r3 3 l\rh\r\rS";
             ASSERT_GE(content.size(), expected.size());
             EXPECT_EQ(content.substr(content.size() - expected.size()), expected) << content;
             // Before it only the page's frame and colours: no painting line.
             const std::string before = content.substr(0, content.size() - expected.size());
             EXPECT_EQ(before.find_first_of("Shf*"), std::string::npos) << before;
         }},

        // An arc beyond one full turn draws one turn: 361 points at one degree, either way.
        {"ArcOverAHugeRange",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.DrawArc(100, 100, 50, 0, 1e9f);
             r.pdf.DrawArc(100, 100, 50, 10, -1e9f, 1, false, -1);
             r.pdf.DrawArc(100, 100, 50, 0, 720, 1, false, 90);
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(pageContent(file), " l\r"), 361 + 361 + 5);
             EXPECT_LT(file.size(), 60000u);
         }},

        // A field of no known type is error 5 and adds nothing.
        {"FieldTypeOutsideTheKnownOnes",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Arial", 10);
             r.pdf.BeginPage();
             EXPECT_EQ(r.call([&] { r.pdf.DrawField("sei", 6, 10, 10, 50, 20, "x"); }), 5);
             EXPECT_EQ(r.call([&] { r.pdf.DrawField("meno", -1, 10, 10, 50, 20, "x"); }), 5);
             EXPECT_EQ(r.call([&] { r.pdf.DrawField("tasto", 5, 10, 40, 50, 20, "Ok"); }), 0);
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, "/Subtype /Widget"), 1);
             EXPECT_TRUE(contains(file, "/T (tasto)"));
         }},

        // "EMC" only closes a layer opened in the same content: none with no layer open, none
        // on a later page. Either end member closes the innermost layer of either kind.
        {"LayerEndsWithNoLayerOpen",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.EndLayer();
             r.pdf.BeginLayer("Note");
             r.pdf.EndLayer();
             r.pdf.EndLayer();
             r.pdf.EndConditionalLayer();
             r.pdf.BeginConditionalLayer("Note", 2);
             r.pdf.BeginLayer("Altro");
             r.pdf.EndConditionalLayer();
             r.pdf.EndLayer();
             r.pdf.EndConditionalLayer();
             r.pdf.BeginLayer("Pagina");  // left open on this page
             r.pdf.BeginPage();
             r.pdf.EndLayer();
             r.pdf.EndConditionalLayer();
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, " BDC"), 4);
             EXPECT_EQ(countOf(file, "\rEMC"), 3);
         }},

        // A note and a field with no font selected name the sans-serif standard font, which
        // the document then defines; the selection stays empty. A font selected before Abort
        // belongs to the earlier document and is not named either.
        {"AppearancesWithNoFontSelected",
         [](Seq& r) {
             r.begin(r.out);
             r.pdf.SetFont("Courier", 10);
             r.pdf.Abort();
             r.begin(r.out);
             r.pdf.BeginPage();
             r.pdf.DrawNote("Nota", 10, 10, 100, 30);
             r.pdf.DrawField("campo", 0, 10, 50, 100, 20, "valore");
             r.pdf.SetFontSize(10);
             EXPECT_EQ(r.pdf.GetTextHeight(), 0.0f);
             EXPECT_EQ(r.call([&] { r.pdf.DrawText(10, 90, "Senza font"); }), 9);
         },
         [](Seq&, const std::string& file) {
             EXPECT_EQ(countOf(file, "/DA (/A800000+Arial 0 Tf"), 2);
             EXPECT_EQ(countOf(file, "/BaseFont /Arial "), 1);
             EXPECT_TRUE(std::regex_search(file, std::regex("/DR << /Font <<\r/A800000\\+Arial [0-9]+ 0 R")));
             EXPECT_FALSE(contains(file, "CourierNew"));
         }},
    };
    return table;
}

class DrawingMisuse : public ::testing::TestWithParam<Case> {};

TEST_P(DrawingMisuse, GivesAnErrorOrASoundFile) {
    misusetest::runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sequences, DrawingMisuse, ::testing::ValuesIn(cases()), misusetest::caseName);

}  // namespace
