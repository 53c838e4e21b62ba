// ImportPage and the copy of referenced objects: the form object, the drawing lines, the
// copies and their numbers, the input records, and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ImportFixture.h"
#include "PdfFixtures.h"
#include "VariantFiles.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/TextTools.h"
#include "pdf/reader/ObjectCopier.h"
#include "platform/RuntimeError.h"
#include "tests/support/PdfTools.h"

namespace {

namespace fs = std::filesystem;
using importtest::count;
using importtest::ImportFixture;
using importtest::objectBody;
using pdffixtures::PdfWriter;
using pdffixtures::streamBody;

constexpr const char* kMarker = "BT /F1 24 Tf 72 700 Td (Marker) Tj ET";

// A one-page file: catalog 1, page tree 2 with the media box, page 3 with `pageEntries`, and
// the further objects given.
PdfWriter onePage(const std::string& pageEntries, const std::vector<std::pair<int, std::string>>& objects,
                  const std::string& header = "%PDF-1.4\n") {
    PdfWriter w(header);
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 595 842] >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>");
    for (const auto& [n, body] : objects) w.object(n, body);
    w.xrefTable("/Root 1 0 R");
    return w;
}

TEST(ImportPageTest, TemplateAtItsOwnSizeBecomesAFormDrawnInTheCorner) {
    ImportFixture f;
    const std::string path = f.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    f.open();
    ASSERT_EQ(f.lastObject(), 3);
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 842 cm"));
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    const auto& bounds = foliomat::FoliomatTestAccess::lastBounds(f.pdf);
    EXPECT_EQ(bounds.boundsX1, 0.0f);
    EXPECT_EQ(bounds.boundsY1, 842.0f);
    EXPECT_EQ(bounds.boundsX2, 595.0f);
    EXPECT_EQ(bounds.boundsY2, 0.0f);
    EXPECT_EQ(f.pdf.GetX(), 0.0f);
    EXPECT_EQ(f.pdf.GetY(), 0.0f);

    // The page's record: imported, with its size.
    ASSERT_EQ(f.inputDoc(1).pages.size(), 3u);  // element 0 unused, then both pages
    const foliomat::InputPageRecord& page = f.inputDoc(1).pages[1];
    EXPECT_EQ(page.objectNumber, -3);
    EXPECT_EQ(page.width, 595.0f);
    EXPECT_EQ(page.height, 842.0f);
    EXPECT_EQ(page.rotate, 0);
    EXPECT_EQ(f.inputDoc(1).xrefTable.at(4).outputObject, 4);
    EXPECT_EQ(foliomat::FoliomatTestAccess::reader(f.pdf).inputDocTable().inputFileNumber, 0);  // closed

    const std::string file = f.finish();
    // The font first, then the form, which carries the stored content as it was.
    EXPECT_EQ(objectBody(file, 4), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> \n");
    EXPECT_EQ(objectBody(file, 5),
              "<< /Type /XObject /Subtype /Form /FormType 1\n"
              "   /BBox [0 0 595 842 ]\n"
              "   /Resources << /Font << /F1 4 0 R >> >>\n"
              "   /Length 37\n"
              ">>\n"
              "stream\r\n" +
                  std::string(kMarker) + "\rendstream\n");
    EXPECT_NE(objectBody(file, 2).find("/XObject <<\r/" + f.prefix() + "PDF_1.1 5 0 R \r>>"), std::string::npos);
    std::string text;
    testsupport::run({"pdftotext", f.path.string(), "-"}, &text);
    EXPECT_NE(text.find("Marker"), std::string::npos);
}

// Where the placed page lands and how it is scaled, for each way of giving its size.
TEST(ImportPageTest, PlacementAndSize) {
    struct Case {
        const char* name;
        int32_t scaleMode;
        float destX, destY, xDim, yDim;
        const char* matrix;
        float x1, y1, x2, y2;  // LastBounds
    };
    const float cm = 28.346457f;
    const Case cases[] = {
        {"own size", 0, 0, 0, 0, 0, "1 0 0 -1 0 842 cm", 0, 842, 595, 0},
        {"half size", 0, 10, 20, 297.5f, 421, "0.5 0 0 -0.5 10 441 cm", 10, 822, 307.5f, 401},
        {"width only", 0, 0, 0, 10, 0, "0.017 0 0 -0.017 0 14.151 cm", 0, 842, 10, 842 - 10.0f * 842 / 595},
        {"height only", 0, 0, 0, 0, 421, "0.5 0 0 -0.5 0 421 cm", 0, 842, 297.5f, 421},
        {"both given", 0, 0, 0, 100, 100, "0.168 0 0 -0.119 0 100 cm", 0, 842, 100, 742},
        // Centimetres: the page keeps its size; the translation is in points.
        {"own size in cm", 3, 0, 0, 0, 0, "1 0 0 -1 0 842 cm", 0, 842, 595, 0},
        {"moved in cm", 3, 1, 2, 0, 0, "1 0 0 -1 28.346 898.693 cm", cm, 842 - 2 * cm, cm + 595, 842 - 2 * cm - 842},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        const std::string path = f.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
        f.pdf.SetScale(c.scaleMode);
        f.open();
        f.pdf.ImportPage(path, 1, c.destX, c.destY, c.xDim, c.yDim);
        EXPECT_EQ(f.newLines(), f.drawing(c.matrix));
        const auto& b = foliomat::FoliomatTestAccess::lastBounds(f.pdf);
        EXPECT_NEAR(b.boundsX1, c.x1, 0.01);
        EXPECT_NEAR(b.boundsY1, c.y1, 0.01);
        EXPECT_NEAR(b.boundsX2, c.x2, 0.01);
        EXPECT_NEAR(b.boundsY2, c.y2, 0.01);
        EXPECT_FLOAT_EQ(f.pdf.GetX(), c.destX);
        EXPECT_FLOAT_EQ(f.pdf.GetY(), c.destY);
        f.finish();
    }
}

TEST(ImportPageTest, LaterCallsDrawTheSameFormAndShareTheCopiedObjects) {
    ImportFixture f;
    const std::string path = f.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    f.newLines();
    const int32_t afterFirst = f.lastObject();
    const int32_t sizeAfterFirst = f.pdf.FileSize();

    // The same page again, named in another case: nothing written, the same form drawn.
    f.pdf.ImportPage("C:\\QORN\\COGE\\VUOTO.PDF", 1, 0, 0, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 842 cm"));
    EXPECT_EQ(f.lastObject(), afterFirst);
    EXPECT_EQ(f.pdf.FileSize(), sizeAfterFirst);

    // Page 2: a second form (its own box and rotation), the font already copied is reused.
    f.pdf.ImportPage(path, 2, 0, 0, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 792 cm", 1, 2));
    EXPECT_EQ(f.lastObject(), afterFirst + 1);
    ASSERT_EQ(f.inputDoc(1).pages.size(), 3u);
    EXPECT_EQ(f.inputDoc(1).pages[2].rotate, 90);  // recorded, not applied
    EXPECT_EQ(f.inputDoc(1).pages[2].width, 612.0f);

    const std::string file = f.finish();
    EXPECT_EQ(count(file, "/BaseFont /Helvetica"), 1);
    EXPECT_EQ(count(file, "/Subtype /Form"), 2);
    EXPECT_NE(
        objectBody(file, afterFirst + 1).find("   /BBox [0 0 612 792 ]\n   /Resources << /Font << /F1 4 0 R >> >>"),
        std::string::npos);
}

TEST(ImportPageTest, ContentStreams) {
    const std::string first = "0 0 1 rg 10 10 100 100 re f Q";   // ends without a line end ...
    const std::string second = "q 1 0 0 rg 200 200 50 50 re f";  // ... and this starts with an operator
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::pair<int, std::string>> objects;
        std::string expectedData;
        std::string filterLine;
    };
    const std::string packed = pdffixtures::zlibCompress(first);
    const Case cases[] = {
        {"one compressed stream keeps its bytes and filter",
         "/Contents 6 0 R",
         {{6, streamBody("/Filter /FlateDecode", packed)}},
         packed,
         "   /Filter /FlateDecode\n"},
        {"one plain stream", "/Contents 6 0 R", {{6, streamBody("", first)}}, first, ""},
        {"two streams, compressed and plain, joined apart",
         "/Contents [6 0 R 7 0 R]",
         {{6, streamBody("/Filter /FlateDecode", packed)}, {7, streamBody("", second)}},
         first + "\n" + second,
         ""},
        {"an array object, its text after a blank",
         "/Contents 9 0 R",
         {{6, streamBody("", first)},
          {7, streamBody("/Filter [/FlateDecode]", pdffixtures::zlibCompress(second))},
          {9, " [6 0 R 7 0 R]"}},
         first + "\n" + second,
         ""},
        // Joined streams are decoded through every filter the writer produces, in any chain.
        {"two streams in ASCII85 over Flate",
         "/Contents [6 0 R 7 0 R]",
         {{6, streamBody("/Filter [/ASCII85Decode /FlateDecode]", foliomat::EncodeAscii85(packed))},
          {7, streamBody("/Filter [/ASCII85Decode /FlateDecode]",
                         foliomat::EncodeAscii85(pdffixtures::zlibCompress(second)))}},
         first + "\n" + second,
         ""},
        {"LZW, RunLength, ASCIIHex and short names",
         "/Contents [6 0 R 7 0 R 8 0 R]",
         {{6, streamBody("/Filter /LZWDecode /DecodeParms << /EarlyChange 1 >>", foliomat::EncodeLzw(first, 3))},
          {7, streamBody("/Filter [/RunLengthDecode]", foliomat::EncodeRunLength(second))},
          {8, streamBody("/Filter[/AHx/LZW/RL]",
                         foliomat::EncodeAsciiHex(foliomat::EncodeLzw(foliomat::EncodeRunLength(" Q"), 0)))}},
         first + "\n" + second + "\n Q",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        const std::string path = f.put("t.pdf", onePage(c.contents, c.objects).bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        const std::string file = f.finish();
        const std::string form = objectBody(file, 4);
        EXPECT_EQ(form,
                  "<< /Type /XObject /Subtype /Form /FormType 1\n   /BBox [0 0 595 842 ]\n   /Resources << >>\n"
                  "   /Length " +
                      std::to_string(c.expectedData.size()) + "\n" + c.filterLine + ">>\nstream\r\n" + c.expectedData +
                      "\rendstream\n");
        EXPECT_EQ(testsupport::qpdfStreamData(f.path, 4).substr(0, 7), first.substr(0, 7));
    }
}

TEST(ImportPageTest, PagesWithoutContentsOrResourcesGiveValidForms) {
    ImportFixture f;
    const std::string path = f.put("bare.pdf", onePage("", {}).bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    const std::string file = f.finish();
    EXPECT_EQ(objectBody(file, 4),
              "<< /Type /XObject /Subtype /Form /FormType 1\n   /BBox [0 0 595 842 ]\n   /Resources << >>\n"
              "   /Length 0\n>>\nstream\r\nendstream\n");
}

TEST(ImportPageTest, ResourcesAreCopiedOnceEachBeforeTheForm) {
    ImportFixture f;
    // Font 5 has an encoding 10; form XObject 9 uses font 5 again and has an indirect length.
    const std::string drawing = "BT /F1 12 Tf 10 10 Td (x) Tj ET";
    PdfWriter w = onePage("/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 9 0 R >> >> /Contents 6 0 R",
                          {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 10 0 R >>"},
                           {6, streamBody("", "/Im1 Do")},
                           {9,
                            "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 5 0 R "
                            ">> >> /Length 11 0 R >>\nstream\n" +
                                drawing + "\nendstream"},
                           {10, "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding >>"},
                           {11, std::to_string(drawing.size())}});
    const std::string path = f.put("res.pdf", w.bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    const std::string file = f.finish();
    // Depth first, each object after the objects it refers to: 10, 5, 9, then the form. The
    // form's indirect length is written in place, as the number of bytes written.
    EXPECT_EQ(objectBody(file, 4), "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding >> \n");
    EXPECT_EQ(objectBody(file, 5), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 4 0 R >> \n");
    EXPECT_EQ(objectBody(file, 6),
              "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 5 0 "
              "R >> >> /Length " +
                  std::to_string(drawing.size()) + " >> \nstream\r\n" + drawing + "\rendstream\n");
    EXPECT_NE(objectBody(file, 7).find("   /Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >>\n"),
              std::string::npos);
    EXPECT_EQ(count(file, "/BaseFont /Helvetica"), 1);
    const auto& doc = f.inputDoc(1);
    EXPECT_EQ(doc.xrefTable.at(10).outputObject, 4);
    EXPECT_EQ(doc.xrefTable.at(5).outputObject, 5);
    EXPECT_EQ(doc.xrefTable.at(9).outputObject, 6);
    EXPECT_EQ(doc.xrefTable.at(11).outputObject, 0);  // the length's object is not copied
}

// Every reference is rewritten: also one with another generation, and those after a " R"
// that is not a reference. Rewriting stops at the keyword "stream" standing as a token.
TEST(ImportPageTest, ReferenceScanning) {
    using foliomat::ObjectCopier;
    struct Case {
        const char* text;
        size_t from;
        int32_t number;  // 0: none found
        const char* reference;
    };
    const Case cases[] = {
        {"<< /F1 5 0 R >>", 0, 5, "5 0 R"},
        {"<< /F1 12   0 R >>", 0, 12, "12   0 R"},
        {"<< /F1 7 1 R >>", 0, 7, "7 1 R"},
        {"<< /P (A R) /F1 8 0 R >>", 0, 8, "8 0 R"},
        {"<< /F1 0 0 R /F2 3 0 R >>", 0, 3, "3 0 R"},
        {"<< /F1 5 0 R /F2 6 0 R >>", 12, 6, "6 0 R"},
        {"[1 2 3 R]", 0, 2, "2 3 R"},
        {"<< /BaseFont /Upstream /F1 5 0 R >>", 0, 0, ""},
        {"<< /F1 5 0 R /Upstream /F2 6 0 R >>", 12, 0, ""},
        {"R R 0 R", 0, 0, ""},
        {"99999999999 0 R", 0, foliomat::InputXrefTable::kMaxIndex + 1, "99999999999 0 R"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        auto ref = ObjectCopier::findReference(text, c.from, text.find("stream"));
        if (c.number == 0) {
            EXPECT_FALSE(ref.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(ref.has_value()) << c.text;
        EXPECT_EQ(ref->number, c.number) << c.text;
        EXPECT_EQ(text.substr(ref->start, ref->end - ref->start), c.reference) << c.text;
    }

    ImportFixture f;
    PdfWriter w = onePage("/Resources << /Properties << /MC0 << /Name (A R) >> >> /Font << /F1 7 1 R /F2 5 0 R >> >>",
                          {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                           {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}});
    const std::string path = f.put("gen.pdf", w.bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    const std::string file = f.finish();
    EXPECT_NE(objectBody(file, 6).find("/Resources << /Properties << /MC0 << /Name (A R) >> >> /Font << /F1 4 0 R "
                                       "/F2 5 0 R >> >>"),
              std::string::npos);
}

TEST(ImportPageTest, CyclesAndLongChainsOfReferences) {
    {
        // 5 -> 11 -> 5, 11 -> 11, and the page itself through the resources (its tree).
        ImportFixture f;
        PdfWriter w = onePage("/Resources << /Font << /F1 5 0 R >> /Properties << /P 3 0 R >> >> /Contents 6 0 R",
                              {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Extra 11 0 R >>"},
                               {6, streamBody("", kMarker)},
                               {11, "<< /Back 5 0 R /Self 11 0 R >>"}});
        const std::string path = f.put("cycle.pdf", w.bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        const std::string file = f.finish();
        const auto& doc = f.inputDoc(1);
        const int32_t font = doc.xrefTable.at(5).outputObject;
        const int32_t extra = doc.xrefTable.at(11).outputObject;
        ASSERT_NE(font, 0);
        ASSERT_NE(extra, 0);
        EXPECT_EQ(objectBody(file, extra),
                  "<< /Back " + std::to_string(font) + " 0 R /Self " + std::to_string(extra) + " 0 R >> \n");
        EXPECT_NE(objectBody(file, font).find("/Extra " + std::to_string(extra) + " 0 R"), std::string::npos);
        EXPECT_NE(doc.xrefTable.at(3).outputObject, 0);  // the page, copied once
        EXPECT_EQ(count(file, "/BaseFont /Helvetica"), 1);
    }
    {
        // A chain of 20000 objects, each referring to the next.
        ImportFixture f;
        std::vector<std::pair<int, std::string>> chain;
        const int first = 10, length = 20000;
        for (int n = first; n < first + length; ++n)
            chain.emplace_back(n, n + 1 < first + length ? "<< /Next " + std::to_string(n + 1) + " 0 R >>" : "<< >>");
        const std::string path =
            f.put("chain.pdf", onePage("/Resources << /Properties << /C 10 0 R >> >>", chain).bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        EXPECT_EQ(f.lastObject(), 3 + length + 1);
        f.finish();
    }
}

TEST(ImportPageTest, CopiesOfOddObjects) {
    // An empty form stream, a one-byte stream, a reference to a free entry, an object from an
    // object stream.
    ImportFixture f;
    PdfWriter w = onePage("/Resources << /XObject << /E 5 0 R /O 6 0 R >> /Properties << /N 40 0 R >> >>",
                          {{5, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"},
                           {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 1 >>\nstream\nn\nendstream"},
                           {40, "null"}});
    std::string bytes = w.bytes();
    // Object 40 is listed as free: its reference reads as nothing.
    const std::string entry40 = PdfWriter::entry(w.offsetOf(40));
    bytes.replace(bytes.rfind(entry40), entry40.size(), "0000000000 00001 f \n");
    const std::string path = f.put("odd.pdf", bytes);
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    const std::string file = f.finish();
    EXPECT_EQ(objectBody(file, 4),
              "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >> \nstream\r\n\rendstream\n");
    EXPECT_EQ(objectBody(file, 5),
              "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 1 >> \nstream\r\nn\rendstream\n");
    EXPECT_EQ(objectBody(file, 6), "null\n");

    // The same with a mail header in front: the free entry still reads as nothing.
    ImportFixture h;
    const std::string headed = h.put("odd-header.pdf", "Content-Type: application/pdf\r\n\r\n" + bytes);
    h.open();
    h.pdf.ImportPage(headed, 1, 0, 0, 0, 0);
    EXPECT_EQ(objectBody(h.finish(), 6), "null\n");

    // The same page rewritten with object streams: dictionaries come from inside them.
    ImportFixture g;
    testsupport::run(
        {"qpdf", "--object-streams=generate", f.disk("odd.pdf").string(), g.disk("odd-objstm.pdf").string()});
    g.open();
    g.pdf.ImportPage("c:\\qorn\\coge\\odd-objstm.pdf", 1, 0, 0, 0, 0);
    g.finish();
}

// A free table line is free whatever its first field holds: the page's resource that names a
// freed object gets null, not the object that the free-list link reads as an offset (here
// the page, whose copy would bring the whole page tree with it).
TEST(ImportPageTest, AReferenceToAFreeObjectIsCopiedAsNull) {
    ImportFixture f;
    const std::string path = f.put("free.pdf", pdffixtures::variants::freeListLinks());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    EXPECT_EQ(f.lastObject(), 6);
    const std::string file = f.finish();
    // The font, then the freed object as null, then the form.
    EXPECT_EQ(objectBody(file, 5), "null\n");
    EXPECT_NE(objectBody(file, 6).find("/ExtGState << /G 5 0 R >>"), std::string::npos) << objectBody(file, 6);
    EXPECT_EQ(count(file, "/Type /Catalog"), 1);  // the output's own
}

// A copied stream's /Length is the number of bytes written, whatever /Length the input gave:
// the file qpdf checks is sound, with and without protection.
TEST(ImportPageTest, ACopiedStreamCarriesTheLengthOfItsBytes) {
    const std::string square = "0 0 1 rg 300 100 100 100 re f";
    struct Case {
        const char* length;
        std::function<size_t(const std::string& input)> bytes;
    };
    const Case cases[] = {
        {"29", [&](const std::string&) { return square.size(); }},
        {"12.5", [](const std::string&) { return size_t{12}; }},
        {"-5", [](const std::string&) { return size_t{0}; }},
        {"SELF", [](const std::string&) { return size_t{0}; }},
        // Past the end of the file: the rest of the file.
        {"99999",
         [](const std::string& input) {
             const std::string head = "/Length 99999 >>\nstream\n";
             return input.size() - (input.find(head) + head.size());
         }},
    };
    for (const Case& c : cases) {
        for (bool protect : {false, true}) {
            SCOPED_TRACE(std::string(c.length) + (protect ? ", protected" : ""));
            ImportFixture f;
            const std::string input = pdffixtures::variants::formLengths({c.length});
            const std::string path = f.put("lengths.pdf", input);
            if (protect) f.pdf.SetProtection(4, "owner", "");
            f.open();
            f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
            EXPECT_EQ(f.pdf.ErrNumber(), 0);
            const std::string file = f.finish();  // qpdf --check
            // Objects 4 and 5 are the font and the copied form: its data end where its /Length
            // says.
            const size_t form = file.find("\n5 0 obj\n");
            ASSERT_NE(form, std::string::npos);
            std::smatch m;
            const std::string head = file.substr(form, 200);
            if (!std::regex_search(head, m, std::regex(R"(/Length ([^>]*) >> \nstream\r\n)"))) {
                ADD_FAILURE() << head;
                continue;
            }
            const size_t length = c.bytes(input);
            EXPECT_EQ(m[1], std::to_string(length));
            const size_t data = form + static_cast<size_t>(m.position(0) + m.length(0));
            EXPECT_EQ(file.substr(data + length, 11), "\rendstream\n");
        }
    }
}

TEST(ImportPageTest, ProtectedOutputEncryptsCopiedStreamsAndStrings) {
    ImportFixture f;
    PdfWriter w = onePage(
        "/Resources << /Font << /F1 5 0 R >> /Properties << /D << /Tag (Diretta) >> >> >> "
        "/Contents 6 0 R",
        {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Note (Conto \\(2023\\)) /Hex <4142> >>"},
         {6, streamBody("", kMarker)},
         {7, "<< /Type /XObject >>"}});
    const std::string path = f.put("p.pdf", w.bytes());
    f.pdf.SetProtection(4 + 4096, "owner", "user");
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    f.pdf.EndDoc();
    const std::string file = testsupport::readFile(f.path);
    EXPECT_EQ(file.find(kMarker), std::string::npos);  // the form's stream is encrypted
    EXPECT_EQ(file.find("Conto"), std::string::npos);

    // qpdf decrypts with the user password: the copies read as they were in the input.
    auto qpdf = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"qpdf", "--password=user"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(f.path.string());
        std::string out, err;
        EXPECT_EQ(testsupport::run(argv, &out, &err), 0) << out << err;
        return out;
    };
    qpdf({"--check"});
    EXPECT_EQ(qpdf({"--show-object=5", "--filtered-stream-data"}), kMarker);
    const std::string font = qpdf({"--show-object=4"});
    EXPECT_NE(font.find("/Note (Conto \\(2023\\))"), std::string::npos) << font;
    EXPECT_NE(font.find("/Hex (AB)"), std::string::npos) << font;
    const std::string form = qpdf({"--show-object=5"});
    EXPECT_NE(form.find("/Tag (Diretta)"), std::string::npos) << form;
    std::string text;
    testsupport::run({"pdftotext", "-upw", "user", f.path.string(), "-"}, &text);
    EXPECT_NE(text.find("Marker"), std::string::npos);
}

TEST(ImportPageTest, OutputVersionRisesToTheInputVersion) {
    struct Case {
        std::string header;
        const char* expected;
    } cases[] = {{"%PDF-1.6\n", "%PDF-1.6\n"}, {"%PDF-1.2\n", "%PDF-1.3\n"}, {"%PDF-1.3\n", "%PDF-1.3\n"}};
    for (const Case& c : cases) {
        ImportFixture f;
        const std::string path =
            f.put("v.pdf", onePage("/Contents 6 0 R", {{6, streamBody("", kMarker)}}, c.header).bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        EXPECT_EQ(f.finish().substr(0, 9), c.expected) << c.header;
    }
}

TEST(ImportPageTest, FilesAndPagesThatDrawNothing) {
    struct Case {
        const char* name;
        std::string file;  // empty: missing
        int32_t page;
        int errorNumber;
        const char* errorSource;
    };
    PdfWriter plain = pdffixtures::twoPageDocument();
    const Case cases[] = {
        {"missing file", "", 1, 53, "Foliomat.GetInfo"},
        {"page above the count", plain.bytes(), 3, 0, ""},
        {"page 0", plain.bytes(), 0, 0, ""},
        {"not a PDF file", "nothing here", 1, -1, "Foliomat.GetInfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        if (!c.file.empty()) f.put("t.pdf", c.file);
        f.open();
        f.pdf.ImportPage("c:\\qorn\\coge\\t.pdf", c.page, 0, 0, 0, 0);
        EXPECT_TRUE(f.newLines().empty());
        EXPECT_EQ(f.lastObject(), 3);
        if (c.errorNumber >= 0) {
            EXPECT_EQ(f.pdf.ErrNumber(), c.errorNumber);
        } else {  // whatever the reading met last; the message box tells the user
            EXPECT_NE(f.pdf.ErrNumber(), 0);
            EXPECT_EQ(f.fake.messages.texts(), std::vector<std::string>{"Parsing XRef error"});
        }
        EXPECT_EQ(f.pdf.ErrSource(), c.errorSource);
        if (c.errorNumber == 53) {
            EXPECT_EQ(f.pdf.ErrDescription(), "File not found - c:\\qorn\\coge\\t.pdf");
        }
        f.finish();
    }

    // An encrypted file is refused.
    ImportFixture f;
    f.put("plain.pdf", plain.bytes());
    testsupport::run({"qpdf", "--allow-weak-crypto", "--encrypt", "u", "o", "128", "--", f.disk("plain.pdf").string(),
                      f.disk("secret.pdf").string()});
    f.open();
    f.pdf.ImportPage("c:\\qorn\\coge\\secret.pdf", 1, 0, 0, 0, 0);
    EXPECT_TRUE(f.newLines().empty());
    EXPECT_EQ(f.pdf.ErrNumber(), 321);
    EXPECT_EQ(f.lastObject(), 3);
    f.finish();
}

TEST(ImportPageTest, ErrorsThatReachTheCaller) {
    ImportFixture f;
    const std::string plain = f.put("plain.pdf", pdffixtures::twoPageDocument().bytes());
    PdfWriter none;
    none.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    none.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    none.xrefTable("/Root 1 0 R");
    const std::string empty = f.put("empty.pdf", none.bytes());
    f.open();
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(plain, -1, 0, 0, 0, 0); }), 9);
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(empty, 0, 0, 0, 0, 0); }), 9);

    // A /Contents that names no stream.
    const std::string noRef = f.put("noref.pdf", onePage("/Contents /None", {}).bytes());
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(noRef, 1, 0, 0, 0, 0); }), 9);
    EXPECT_EQ(f.lastObject(), 3);

    // No /MediaBox anywhere: the copied resources stay written, no form, not imported.
    PdfWriter nobox;
    nobox.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    nobox.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    nobox.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> >>");
    nobox.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    nobox.xrefTable("/Root 1 0 R");
    const std::string noBox = f.put("nobox.pdf", nobox.bytes());
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(noBox, 1, 0, 0, 0, 0); }), 9);
    EXPECT_EQ(f.lastObject(), 4);
    ASSERT_EQ(f.inputDoc(4).pages.size(), 2u);
    EXPECT_EQ(f.inputDoc(4).pages[1].objectNumber, 3);
    EXPECT_EQ(foliomat::FoliomatTestAccess::reader(f.pdf).inputDocTable().inputFileNumber, 0);  // closed

    // A page of width 0: the form is written, then the size divides by zero.
    PdfWriter flat = onePage("/MediaBox [0 0 0 842] /Contents 6 0 R", {{6, streamBody("", kMarker)}});
    const std::string zero = f.put("flat.pdf", flat.bytes());
    EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(zero, 1, 0, 0, 0, 0); }), 11);
    EXPECT_EQ(f.lastObject(), 5);
    ASSERT_EQ(f.inputDoc(5).pages.size(), 2u);
    EXPECT_EQ(f.inputDoc(5).pages[1].objectNumber, -3);
    EXPECT_TRUE(f.newLines().empty());
    const std::string file = f.finish();
    EXPECT_EQ(count(file, "/Subtype /Form"), 1);
}

// Joined streams the reader cannot decode: error 321 before anything is written, so no garbage
// is ever drawn; the page stays not imported.
TEST(ImportPageTest, JoinedStreamsThatCannotBeDecodedFailBeforeAnythingIsWritten) {
    const std::pair<const char*, std::string> undecodable[] = {
        {"an image filter", "/Filter /DCTDecode"},
        {"a filter after a known one", "/Filter [/FlateDecode /Crypt]"},
        {"a predictor", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>"},
    };
    for (const auto& [name, entries] : undecodable) {
        SCOPED_TRACE(name);
        ImportFixture f;
        const std::string path =
            f.put("filter.pdf", onePage("/Resources << /Font << /F1 7 0 R >> >> /Contents [5 0 R 6 0 R]",
                                        {{5, streamBody("", kMarker)},
                                         {6, streamBody(entries, pdffixtures::zlibCompress(kMarker))},
                                         {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}})
                                    .bytes());
        f.open();
        EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(path, 1, 0, 0, 0, 0); }), 321);
        EXPECT_EQ(f.lastObject(), 3);
        ASSERT_EQ(f.inputDoc(1).pages.size(), 2u);
        EXPECT_EQ(f.inputDoc(1).pages[1].objectNumber, 3);
        EXPECT_TRUE(f.newLines().empty());
        f.finish();  // the document stays sound (qpdf finds it clean)
    }
}

TEST(ImportPageTest, AMediaBoxAwayFromTheOriginIsMovedBack) {
    ImportFixture f;
    const std::string path = f.put("shifted.pdf", onePage("/MediaBox [100 200 300 300] /Contents 6 0 R",
                                                          {{6, streamBody("", "1 0 0 rg 100 200 200 100 re f")}})
                                                      .bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 50, 60, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 50 160 cm"));
    const std::string file = f.finish();
    EXPECT_NE(objectBody(file, 4).find("   /BBox [100 200 300 300 ]\n   /Matrix [1 0 0 1 -100 -200]\n"),
              std::string::npos);
    // The red box covers exactly the placed rectangle, 200 by 100 points from (50, 60).
    importtest::PageImage image(f.path, 1, 72);
    EXPECT_EQ(image.rgb(52, 62), "255,0,0");
    EXPECT_EQ(image.rgb(247, 157), "255,0,0");
    EXPECT_EQ(image.rgb(47, 62), "255,255,255");
    EXPECT_EQ(image.rgb(253, 110), "255,255,255");
    EXPECT_EQ(image.rgb(100, 163), "255,255,255");
}

// A box given by other corners than lower left and upper right is normalised: the form is
// the same as for the box written the usual way, so the page is drawn upright and unmirrored.
// A negative rotation is recorded as its quarter turn.
TEST(ImportPageTest, AReversedMediaBoxAndANegativeRotation) {
    struct Case {
        const char* box;
        const char* bbox;
        int16_t rotate;
    };
    const Case cases[] = {
        {"[0 842 595 0] /Rotate -90", "   /BBox [0 0 595 842 ]\n   /Resources", 270},
        {"[595 842 0 0]", "   /BBox [0 0 595 842 ]\n   /Resources", 0},
        {"[595 0 0 842] /Rotate -180", "   /BBox [0 0 595 842 ]\n   /Resources", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ImportFixture f;
        // Red in the top-left quarter of the page.
        const std::string path = f.put("reversed.pdf", onePage(std::string("/MediaBox ") + c.box + " /Contents 6 0 R",
                                                               {{6, streamBody("", "1 0 0 rg 0 421 297 421 re f")}})
                                                           .bytes());
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
        EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 842 cm"));
        ASSERT_EQ(f.inputDoc(1).pages.size(), 2u);
        const auto& page = f.inputDoc(1).pages[1];
        EXPECT_EQ(page.width, 595.0f);
        EXPECT_EQ(page.height, 842.0f);
        EXPECT_EQ(page.rotate, c.rotate);
        const std::string file = f.finish();
        EXPECT_NE(objectBody(file, 4).find(c.bbox), std::string::npos) << objectBody(file, 4);
        importtest::PageImage image(f.path, 1, 36);
        EXPECT_EQ(image.rgb(10, 10), "255,0,0");
        EXPECT_EQ(image.rgb(140, 200), "255,0,0");
        EXPECT_EQ(image.rgb(160, 10), "255,255,255");
        EXPECT_EQ(image.rgb(10, 220), "255,255,255");
    }
}

// Two files whose names differ only in case are two documents, each drawing its own page;
// two spellings of one file's path, and a hard link to it, are one document.
TEST(ImportPageTest, AnInputDocumentIsKnownByTheFileItsPathResolvesTo) {
    ImportFixture f;
    const std::string lower = f.put("a.pdf", pdffixtures::twoPageDocument().bytes());
    const std::string upper =
        f.put("A.pdf", onePage("/MediaBox [0 0 300 200] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R",
                               {{4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                                {5, streamBody("", "BT /F1 24 Tf 20 100 Td (Maiuscolo) Tj ET")}})
                           .bytes());
    // The link is made first: linking changes the file's time of change, as any change does.
    fs::create_hard_link(f.disk("a.pdf"), f.disk("link.pdf"));
    const std::string link = "c:\\qorn\\coge\\link.pdf";
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    EXPECT_EQ(f.pdf.GetInfo(lower, title, subject, author, encrypted, pdfa), 2);
    EXPECT_EQ(f.pdf.GetInfo(upper, title, subject, author, encrypted, pdfa), 1);
    float width = 0, height = 0;
    int16_t rotate = 0;
    ASSERT_TRUE(f.pdf.GetInfoPage(upper, 1, width, height, rotate));
    EXPECT_EQ(width, 300.0f);
    EXPECT_EQ(height, 200.0f);
    EXPECT_EQ(f.pdf.GetInfo("c:\\qorn\\..\\QORN\\coge\\.\\a.pdf", title, subject, author, encrypted, pdfa), 2);
    const auto& table = foliomat::FoliomatTestAccess::reader(f.pdf).inputDocTable();
    EXPECT_EQ(table.inputDocCount, 2);
    EXPECT_EQ(table.currentInputDoc, 1);

    EXPECT_EQ(f.pdf.GetInfo(link, title, subject, author, encrypted, pdfa), 2);
    EXPECT_EQ(table.inputDocCount, 2);
    EXPECT_EQ(table.currentInputDoc, 1);

    f.open();
    f.pdf.ImportPage(lower, 1, 0, 0, 0, 0);
    f.pdf.ImportPage(link, 1, 0, 0, 0, 0);  // the same form again
    EXPECT_EQ(f.lastObject(), 5);
    f.pdf.BeginPage();
    f.pdf.ImportPage(upper, 1, 0, 0, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 200 cm", 2));
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    EXPECT_EQ(count(f.finish(), "/Subtype /Form"), 2);
    std::string first, second;
    testsupport::run({"pdftotext", "-f", "1", "-l", "1", f.path.string(), "-"}, &first);
    testsupport::run({"pdftotext", "-f", "2", "-l", "2", f.path.string(), "-"}, &second);
    EXPECT_NE(first.find("Marker"), std::string::npos) << first;
    EXPECT_EQ(first.find("Maiuscolo"), std::string::npos) << first;
    EXPECT_NE(second.find("Maiuscolo"), std::string::npos) << second;
    EXPECT_EQ(second.find("Marker"), std::string::npos) << second;
}

// Three pages, each showing its word; the objects are written in reverse order when
// `reversed`, so that no object stands where it stood in the other order.
std::string threePages(const std::vector<std::string>& words, bool reversed) {
    std::vector<std::pair<int, std::string>> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 400 300] >>"},
        {9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};
    for (int i = 0; i < 3; ++i) {
        objects.emplace_back(3 + i, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 9 0 R >> >> /Contents " +
                                        std::to_string(6 + i) + " 0 R >>");
        objects.emplace_back(6 + i,
                             streamBody("", "BT /F1 30 Tf 40 150 Td (" + words[static_cast<size_t>(i)] + ") Tj ET"));
    }
    if (reversed) std::reverse(objects.begin(), objects.end());
    PdfWriter w;
    for (const auto& [n, body] : objects) w.object(n, body);
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

// A template replaced between two imports by another program (rewritten in place, with the
// same size or another, or renamed over) is read again: the later imports draw the new
// file's pages, never the old file's entries applied to the new bytes.
TEST(ImportPageTest, AFileReplacedBetweenImportsIsReadAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> words;  // of the replacement
        const char* program;             // that puts the replacement in place
    };
    const Case cases[] = {
        {"rewritten in place with another size", {"Alfa", "Beta", "Gamma"}, "cp"},
        {"rewritten in place with the same size", {"Sei", "Set", "Ott"}, "cp"},
        {"renamed over", {"Alfa", "Beta", "Gamma"}, "mv"},
    };
    const std::string original = threePages({"Uno", "Due", "Tre"}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        const std::string path = f.put("modello.pdf", original);
        const std::string replacement = threePages(c.words, true);
        testsupport::writeFile(f.disk("nuovo.pdf"), replacement);
        f.open();
        f.pdf.ImportPage(path, 1, 0, 0, 0, 0);

        struct stat old {};
        ASSERT_EQ(::stat(f.disk("modello.pdf").c_str(), &old), 0);
        // A copy in place within the same clock tick keeps the time of change: copy again
        // until it moves, as it does for any later change.
        for (int attempt = 0; attempt < 100; ++attempt) {
            EXPECT_EQ(testsupport::run({c.program, f.disk("nuovo.pdf").string(), f.disk("modello.pdf").string()}), 0);
            struct stat now {};
            ASSERT_EQ(::stat(f.disk("modello.pdf").c_str(), &now), 0);
            if (now.st_ino != old.st_ino || now.st_ctim.tv_sec != old.st_ctim.tv_sec ||
                now.st_ctim.tv_nsec != old.st_ctim.tv_nsec)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (c.words[0] == "Sei") {
            EXPECT_EQ(replacement.size(), original.size());
        }
        for (int page : {2, 3, 1}) {
            f.pdf.BeginPage();
            f.seen = 0;
            EXPECT_EQ(testsupport::errorOf([&] { f.pdf.ImportPage(path, page, 0, 0, 0, 0); }), 0) << page;
            EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 300 cm", 2, page));
        }
        EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
        f.finish();
        const std::string expected[] = {"Uno", c.words[1], c.words[2], c.words[0]};
        for (int page = 1; page <= 4; ++page) {
            std::string text;
            testsupport::run(
                {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), f.path.string(), "-"}, &text);
            text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char ch) { return std::isspace(ch); }),
                       text.end());
            EXPECT_EQ(text, expected[page - 1]) << page;
        }
    }
}

TEST(ImportPageTest, AbortStartsTheInputDocumentsOver) {
    ImportFixture f;
    const std::string path = f.put("vuoto.pdf", pdffixtures::twoPageDocument().bytes());
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    f.finish();
    f.pdf.Abort();
    f.open();
    f.pdf.ImportPage(path, 1, 0, 0, 0, 0);
    EXPECT_EQ(f.newLines(), f.drawing("1 0 0 -1 0 842 cm"));
    const std::string file = f.finish();
    EXPECT_EQ(count(file, "/Subtype /Form"), 1);
    EXPECT_EQ(count(file, "/BaseFont /Helvetica"), 1);
}

}  // namespace
