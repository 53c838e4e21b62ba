// What a viewer shows of imported pages: pages of files from several producers drawn full
// size look like the originals, a template drawn on three pages is stored once, and a page
// placed at a size and place lands there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ImportFixture.h"
#include "PdfFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using importtest::count;
using importtest::ImportFixture;
using importtest::looksTheSame;
using importtest::PageImage;
using pdffixtures::PdfWriter;
using pdffixtures::streamBody;

constexpr int kDpi = 72;

// Text and coloured shapes, so that a misplaced or lost stream shows.
const std::string kDrawing =
    "0 0 1 rg 40 600 200 120 re f\n1 0 0 RG 4 w 300 500 m 500 760 l S\n"
    "BT /F1 36 Tf 0.2 0.6 0.2 rg 60 420 Td (Marker) Tj ET\n";

// A hand-written file with a classic table: page 1 with one plain stream, page 2 with one
// compressed stream and its own size.
PdfWriter handWritten() {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> /Contents 6 0 R >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
             "/Contents 7 0 R >>");
    w.object(6, streamBody("", kDrawing));
    w.object(7, streamBody("/Filter /FlateDecode",
                           pdffixtures::zlibCompress("1 0.5 0 rg 100 100 300 300 re f BT /F1 48 Tf 120 600 Td "
                                                     "(Seconda) Tj ET")));
    w.object(8, "<< /Title (Modello) >>");
    w.xrefTable("/Root 1 0 R /Info 8 0 R");
    return w;
}

// Three pages sharing the resources and the media box of their /Pages node, each with
// several content streams (compressed and plain) that split text objects and saved states.
PdfWriter multiPage() {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 400 300] /Resources 3 0 R >>");
    w.object(3, "<< /Font << /F1 4 0 R /F2 5 0 R >> /ExtGState << /G1 6 0 R >> >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
    w.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
    w.object(6, "<< /Type /ExtGState /ca 0.5 >>");
    for (int page = 0; page < 3; ++page) {
        const int first = 20 + page * 3;
        const std::string label = "Pagina " + std::to_string(page + 1);
        w.object(10 + page, "<< /Type /Page /Parent 2 0 R /Contents [" + std::to_string(first) + " 0 R " +
                                std::to_string(first + 1) + " 0 R " + std::to_string(first + 2) + " 0 R] >>");
        // The streams split between tokens without white space: "re" ends one, "f" begins the next.
        w.object(first, streamBody("/Filter /FlateDecode",
                                   pdffixtures::zlibCompress("q 0 0.4 0.8 rg 20 20 " + std::to_string(100 + 80 * page) +
                                                             " 80 re")));
        w.object(first + 1, streamBody("", "f Q q /G1 gs 1 0 0 rg 150 120 200 150 re f Q BT /F1 30 Tf 30 240 Td"));
        w.object(first + 2,
                 streamBody("/Filter /FlateDecode",
                            pdffixtures::zlibCompress("(" + label + ") Tj /F2 18 Tf 0 -40 Td (ereditata) Tj ET")));
    }
    w.xrefTable("/Root 1 0 R");
    return w;
}

int run(const std::vector<std::string>& argv) {
    std::string out, err;
    const int status = testsupport::run(argv, &out, &err);
    EXPECT_EQ(status, 0) << argv[0] << ": " << err;
    return status;
}

// Page `page` of a file drawn full size on an empty page of its size looks like the page.
void expectImportLooksLikeOriginal(const fs::path& source, int page) {
    SCOPED_TRACE(source.filename().string() + " page " + std::to_string(page));
    ImportFixture f;
    const std::string programPath = source.string();  // a path without a drive is a native one
    float width = 0, height = 0;
    int16_t rotate = 0;
    ASSERT_TRUE(f.pdf.GetInfoPage(programPath, page, width, height, rotate));
    f.pdf.SetPaperSize(255, width, height);
    f.open();
    f.pdf.ImportPage(programPath, page, 0, 0, 0, 0);
    f.finish();
    const PageImage original(source, page, kDpi);
    const PageImage imported(f.path, 1, kDpi);
    EXPECT_GT(original.inkedFraction(), 0.005);
    EXPECT_TRUE(looksTheSame(original, imported));
}

TEST(ImportRenderTest, PagesFromSeveralProducersLookLikeTheOriginals) {
    ImportFixture files;
    struct Source {
        std::string name;
        int pages;
    };
    std::vector<Source> sources;

    // Our own writer, content compressed.
    fs::create_directories(files.disk(""));
    {
        foliomat::Foliomat own(files.fake.services());
        own.SetCompression(2 + 6 * 256);
        own.BeginDoc(files.disk("own.pdf").string());
        own.SetFont("Arial", 28, 1);
        own.BeginPage();
        own.SetColorFill("#3366CC");
        foliomat::FoliomatTestAccess::appendContent(own, "40 40 200 120 re f");
        own.DrawText(60, 300, "Registro IVA");
        own.EndDoc();
        sources.push_back({"own.pdf", 1});
    }
    files.put("hand.pdf", handWritten().bytes());
    sources.push_back({"hand.pdf", 2});
    run({"qpdf", "--object-streams=generate", files.disk("hand.pdf").string(), files.disk("objstm.pdf").string()});
    sources.push_back({"objstm.pdf", 2});
    files.put("multi.pdf", multiPage().bytes());
    sources.push_back({"multi.pdf", 3});

    // Ghostscript: two pages of different sizes with text and shapes.
    testsupport::writeFile(
        files.disk("gs.ps"),
        "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
        "0 0 1 setrgbcolor 40 600 200 120 rectfill\n"
        "/Helvetica-Bold findfont 36 scalefont setfont 0.2 0.6 0.2 setrgbcolor 60 420 moveto "
        "(Marker) show showpage\n"
        "<< /PageSize [612 792] >> setpagedevice\n"
        "1 0 0 setrgbcolor 4 setlinewidth 100 100 moveto 500 700 lineto stroke\n"
        "/Times-Roman findfont 30 scalefont setfont 0 setgray 72 500 moveto (Seconda) show showpage\n");
    run({"ps2pdf", files.disk("gs.ps").string(), files.disk("gs.pdf").string()});
    sources.push_back({"gs.pdf", 2});
    // Cairo, through poppler's converter.
    run({"pdftocairo", "-pdf", files.disk("multi.pdf").string(), files.disk("cairo.pdf").string()});
    sources.push_back({"cairo.pdf", 3});

    for (const Source& s : sources)
        for (int page = 1; page <= s.pages; ++page) expectImportLooksLikeOriginal(files.disk(s.name), page);
}

TEST(ImportRenderTest, ATemplateOnThreePagesIsStoredOnce) {
    // The same document twice: the template under every page, and under the first page only.
    auto build = [](ImportFixture& f, bool everyPage) {
        const std::string path = f.put("vuoto.pdf", handWritten().bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        for (int page = 2; page <= 3; ++page) {
            f.pdf.BeginPage();
            if (everyPage) f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        }
        return f.finish();
    };
    ImportFixture every, once;
    const std::string withTemplates = build(every, true);
    const std::string withOne = build(once, false);
    EXPECT_EQ(count(withTemplates, "/Subtype /Form"), 1);
    EXPECT_EQ(count(withTemplates, "/BaseFont /Helvetica"), 1);
    // Each further page adds its four drawing lines to its content stream, and nothing else.
    std::string lines;
    for (const std::string& line : every.drawing("1 0 0 -1 0 842 cm")) lines += "\r" + line;
    EXPECT_EQ(withTemplates.size(), withOne.size() + 2 * lines.size());

    const PageImage original(every.disk("vuoto.pdf"), 1, kDpi);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // Our pages are 596 points wide, the template 595: compare the template's width.
        const PageImage drawn(every.path, page, kDpi);
        ASSERT_EQ(drawn.height(), original.height());
        int differing = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                if (drawn.rgb(x, y) != original.rgb(x, y)) ++differing;
        EXPECT_LT(differing, original.width() * original.height() / 500);
    }
}

// A template of 200 by 100 points: red, with a blue square in its top-left quarter.
std::string placementTemplate() {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>");
    w.object(4, streamBody("", "1 0 0 rg 0 0 200 100 re f 0 0 1 rg 0 50 100 50 re f"));
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

TEST(ImportRenderTest, PlacedPagesLandWhereAsked) {
    struct Case {
        const char* name;
        int32_t scaleMode;
        float marginLeft, marginTop;  // user units
        float destX, destY, xDim, yDim;
        float left, top, width, height;  // expected, in points from the page's top-left corner
    };
    const float cm = 28.346457f;
    const Case cases[] = {
        {"half size in the bottom-right corner", 0, 0, 0, 496, 792, 100, 50, 496, 792, 100, 50},
        {"width given, height in proportion", 0, 0, 0, 20, 30, 300, 0, 20, 30, 300, 150},
        {"height given, width in proportion", 0, 0, 0, 20, 30, 0, 150, 20, 30, 300, 150},
        {"own size in centimetres inside margins", 3, 1, 2, 1, 1, 0, 0, 2 * cm, 3 * cm, 200, 100},
        {"stretched", 0, 0, 0, 100, 400, 400, 100, 100, 400, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        const std::string path = f.put("box.pdf", placementTemplate());
        f.pdf.SetScale(c.scaleMode);
        f.pdf.SetMargins(c.marginLeft, 0, c.marginTop, 0, false);
        f.open();
        f.pdf.ImportPage(path, 1, c.destX, c.destY, c.xDim, c.yDim);
        f.finish();
        const PageImage image(f.path, 1, kDpi);
        auto px = [](float v) { return static_cast<int>(std::lround(v)); };
        const int x0 = px(c.left), y0 = px(c.top), x1 = px(c.left + c.width), y1 = px(c.top + c.height);
        const int xm = px(c.left + c.width / 2), ym = px(c.top + c.height / 2);
        // Inside, two pixels in from each corner: blue in the top-left quarter, red elsewhere.
        EXPECT_EQ(image.rgb(x0 + 2, y0 + 2), "0,0,255");
        EXPECT_EQ(image.rgb(xm - 3, ym - 3), "0,0,255");
        EXPECT_EQ(image.rgb(xm + 3, y0 + 2), "255,0,0");
        EXPECT_EQ(image.rgb(x0 + 2, y1 - 3), "255,0,0");
        EXPECT_EQ(image.rgb(x1 - 3, y1 - 3), "255,0,0");
        // Outside, two pixels off each side: white (or beyond the page).
        for (auto [x, y] :
             {std::pair{x0 - 3, ym}, std::pair{x1 + 2, ym}, std::pair{xm, y0 - 3}, std::pair{xm, y1 + 2}}) {
            const std::string colour = image.rgb(x, y);
            EXPECT_TRUE(colour == "255,255,255" || colour == "outside") << x << "," << y << ": " << colour;
        }
    }
}

}  // namespace
