// Whole documents compared byte for byte with files captured from an earlier build of the
// writer: changes made for speed (number formatting, buffers kept between pages, string
// escaping, the compressor's working memory) must not change a single output byte.
#include <gtest/gtest.h>

#include <string>

#include "pdf/core/Foliomat.h"
#include "pdf/core/Md5.h"
#include "pdf/core/TextTools.h"
#include "tests/support/FoliomatTestAccess.h"
#include "tests/support/PdfTools.h"
#include "tests/support/RegisterDocument.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::Foliomat;
using foliomat::FoliomatTestAccess;

namespace {

struct Doc {
    testsupport::FakePlatform fake;
    Foliomat pdf{fake.services()};
    fs::path path = fake.root / "out.pdf";

    // The default creator names the compiler: a fixed one keeps the files the same on any.
    Doc() { pdf.SetDocProperty("", "", "", "Foliomat tests"); }

    /// Ends the document; it must pass qpdf --check unless `check` is false.
    std::string finish(bool check = true) {
        pdf.EndDoc();
        std::string report;
        if (check) {
            EXPECT_EQ(testsupport::qpdfCheck(path, &report), 0) << report;
        }
        return testsupport::readFile(path);
    }
};

// Pages that write numbers at every precision and scale through text, spaces, axes, line
// styles, colours and transparency, with texts that need every escape.
void drawFeaturePages(Foliomat& pdf) {
    const int precisions[] = {3, 0, 1, 6, 2, 5, 4};
    const int scales[] = {0, 1, 2, 3};
    float wobble = 0.1f;
    for (int page = 0; page < 7; ++page) {
        pdf.SetPrecision(precisions[page]);
        pdf.SetScale(scales[page % 4]);
        pdf.SetPageView(page % 4);
        pdf.BeginPage();
        pdf.SetFont(page % 2 ? "Arial" : "TimesNewRoman", 9.5f + static_cast<float>(page), page % 4, 0);
        pdf.SetColorText(page % 2 ? "#1F7A3C" : "Red");
        pdf.SetColorFill("@0.25 0.5 0.75");
        pdf.SetColorLine("%37");
        pdf.SetLineWidth(0.3333f * static_cast<float>(page + 1));
        pdf.SetDash(page % 2 ? "DashDot" : "1.5;0.25;3", 0.125f);
        pdf.SetLineStyle(page * 17, 1.4142f);
        pdf.SetAlpha(static_cast<int16_t>(10 + 12 * page));
        pdf.SetCharSpacing(0.05f * static_cast<float>(page));
        pdf.SetWordSpacing(-0.3f + 0.2f * static_cast<float>(page));
        pdf.SetTextHorizontalScaling(90.0f + 3.7f * static_cast<float>(page));
        for (int line = 0; line < 12; ++line) {
            const float x = 0.7f + wobble * static_cast<float>(line);
            const float y = 1.3f + 0.61803f * static_cast<float>(line);
            pdf.DrawText(x, y, "Riga " + std::to_string(line) + " (a\\b) \r\n\xE8\xE0\xF9 )(", 1 + line % 3);
            wobble = wobble * 1.37f + 0.001f;
            if (wobble > 3.0f) wobble -= 2.9f;
        }
        pdf.BeginSpace(1.25f, 2.5f, 0.75f, 1.5f, 33.3f * static_cast<float>(page));
        pdf.AxisRotation(-12.5f);
        pdf.AxisScaling(1.1f, 0.9f);
        pdf.AxisSkewing(5.0f, -7.5f);
        pdf.AxisTranslation(0.001f, 12345.678f);
        pdf.MoveTo(1e-4f, 98765.43f);
        pdf.SetXY(2.0f, 3.0f);
        pdf.WriteText("su", 1, 60.0f);
        pdf.WriteText("giu", 2, 70.0f);
        pdf.WriteTextLn("a capo (fine)");
        pdf.DrawTextCircular(5.0f, 6.0f, 2.5f, "CERCHIO", 15.0f, 4);
        pdf.EndSpace();
        std::string justified = "parole  da   giustificare  bene";
        FoliomatTestAccess::showTextLine(pdf, 1.0f, 8.0f, 12.0f, justified, 0.0f, 8, false);
        std::string fitted = "una riga da stringere (molto)";
        FoliomatTestAccess::showTextLine(pdf, 1.0f, 9.0f, 2.0f, fitted, 0.25f, 32, false);
        pdf.SetBlend(page);
        pdf.EndPage();
    }
}

struct Variant {
    const char* golden;
    int32_t text;
    int32_t image;
    int32_t file;
    int32_t protection;
};

}  // namespace

TEST(OutputStability, FeaturePagesAreByteIdenticalUnderEveryFilter) {
    const Variant variants[] = {
        {"pdf/core/stable/features-plain.pdf", 0, 0, 0, 0},
        {"pdf/core/stable/features-flate.pdf", 2 + 5 * 256, 0, 2 + 256, 0},
        {"pdf/core/stable/features-filters.pdf", 1 + 4 + 2 * 256, 0, 8, 0},
        {"pdf/core/stable/features-protected.pdf", 2 + 8 + 3 * 256, 0, 16, 4 + 4096},
    };
    for (const Variant& v : variants) {
        Doc d;
        d.pdf.SetCompression(v.text, v.image, v.file);
        if (v.protection) d.pdf.SetProtection(v.protection, "proprietario");
        d.pdf.BeginDoc(d.path.string());
        drawFeaturePages(d.pdf);
        EXPECT_TRUE(testsupport::matchesGolden(v.golden, d.finish())) << v.golden << " differs";
    }
}

TEST(OutputStability, RegisterDocumentsAreByteIdentical) {
    // Three pages are kept whole, so that a difference can be read; the documents of 200
    // pages (0.5 and 2 MB) by their length and MD5 digest.
    const struct {
        const char* golden;
        int pages;
        int32_t compression;
        bool digestOnly;
    } cases[] = {
        {"pdf/core/stable/register-3-flate.pdf", 3, 2 + 5 * 256, false},
        {"pdf/core/stable/register-3-plain.pdf", 3, 0, false},
        {"pdf/core/stable/register-200-flate.md5", 200, 2 + 5 * 256, true},
        {"pdf/core/stable/register-200-flate1.md5", 200, 2 + 1 * 256, true},
        {"pdf/core/stable/register-200-plain.md5", 200, 0, true},
    };
    for (const auto& c : cases) {
        Doc d;
        testsupport::writeRegisterDocument(d.pdf, d.path.string(), c.pages, c.compression);
        // The long documents repeat the pages of the short ones that qpdf checks.
        const std::string pdf = d.finish(!c.digestOnly);
        if (!c.digestOnly) {
            EXPECT_TRUE(testsupport::matchesGolden(c.golden, pdf)) << c.golden << " differs";
            continue;
        }
        const std::string digest =
            std::to_string(pdf.size()) + " " + foliomat::EncodeAsciiHex(foliomat::ComputeMd5(pdf)) + "\n";
        EXPECT_TRUE(testsupport::matchesGolden(c.golden, digest)) << c.golden << " differs: " << digest;
    }
}
