// Files written by other programs (Ghostscript at each compatibility level, cairo, MuPDF,
// poppler's tools, qpdf's rewrites, our own writer) and hand-written variants of the forms
// such files take, built at test time. For each: pdfinfo's page count and page-1 size as
// the table gives them, the reader's agreeing, and the outcome of importing page 1 (a file
// that qpdf finds clean and that looks like the original, or a refusal that writes nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ImportFixture.h"
#include "VariantFiles.h"
#include "pdf/core/Foliomat.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using importtest::count;
using importtest::ImportFixture;
using importtest::looksTheSame;
using importtest::PageImage;

enum class Outcome {
    Imports,           // the import looks like the original
    ImportsUnrotated,  // ... like the original without its /Rotate, which the import records only
    Fails,             // a content stream the reader cannot decode: error 321, nothing written
    Refused,           // an encrypted file: no pages, error 321
};

/// Writes the file `out`, using the folder `dir` for what it needs on the way.
using Maker = std::function<void(const fs::path& dir, const fs::path& out)>;

struct CorpusFile {
    std::string name;
    Maker make;
    int pages;             // pdfinfo's page count
    double width, height;  // pdfinfo's size of page 1, in points
    int rotate;            // pdfinfo's rotation of page 1
    Outcome outcome;
};

void mustRun(const std::vector<std::string>& argv) {
    std::string out, err;
    ASSERT_EQ(testsupport::run(argv, &out, &err), 0) << argv[0] << ": " << err;
}

// Two pages, A4 and Letter, with text, shapes and document information.
const char* const kPostScript =
    "%!PS\n[ /Title (Registro IVA) /Author (Mario Rossi) /DOCINFO pdfmark\n"
    "<< /PageSize [595 842] >> setpagedevice\n"
    "0 0 1 setrgbcolor 40 600 200 120 rectfill\n"
    "/Helvetica-Bold findfont 36 scalefont setfont 0.2 0.6 0.2 setrgbcolor 60 420 moveto (Marker) show\n"
    "1 0 0 setrgbcolor 4 setlinewidth 300 500 moveto 500 760 lineto stroke showpage\n"
    "<< /PageSize [612 792] >> setpagedevice\n"
    "1 0.5 0 setrgbcolor 100 100 300 200 rectfill\n"
    "/Times-Roman findfont 30 scalefont setfont 0 setgray 72 500 moveto (Seconda) show showpage\n";

// The PostScript document through Ghostscript at a compatibility level.
void ghostscript(const fs::path& dir, const fs::path& out, const std::string& level) {
    testsupport::writeFile(dir / "doc.ps", kPostScript);
    mustRun({"ps2pdf", "-dCompatibilityLevel=" + level, (dir / "doc.ps").string(), out.string()});
}

Maker gs(const std::string& level) {
    return [level](const fs::path& dir, const fs::path& out) { ghostscript(dir, out, level); };
}

Maker bytes(std::string (*variant)()) {
    return [variant](const fs::path&, const fs::path& out) { testsupport::writeFile(out, variant()); };
}

// A tool's rewrite of `source`: its arguments with "IN" and "OUT" standing for the files.
Maker rewrite(Maker source, std::vector<std::string> argv) {
    return [source, argv](const fs::path& dir, const fs::path& out) {
        const fs::path in = dir / "source.pdf";
        source(dir, in);
        std::vector<std::string> args = argv;
        for (std::string& a : args) {
            if (a == "IN") a = in.string();
            if (a == "OUT") a = out.string();
        }
        mustRun(args);
    };
}

// Our own writer, with every stream in LZW under ASCII85.
void ownWriter(const fs::path&, const fs::path& out) {
    testsupport::FakePlatform fake;
    foliomat::Foliomat pdf(fake.services());
    pdf.SetCompression(4 + 8, 4 + 8, 4 + 8);
    pdf.SetPaperSize(255, 595, 842);
    pdf.BeginDoc(out.string());
    pdf.SetFont("Arial", 28, 1);
    pdf.BeginPage();
    pdf.SetColorFill("#3366CC");
    foliomat::FoliomatTestAccess::appendContent(pdf, "40 40 200 120 re f");
    pdf.DrawText(60, 300, "Registro IVA");
    pdf.EndDoc();
}

std::vector<CorpusFile> files() {
    namespace v = pdffixtures::variants;
    const Maker gs14 = gs("1.4");
    using O = Outcome;
    return {
        {"Ghostscript_1_2", gs("1.2"), 2, 595, 842, 0, O::Imports},
        {"Ghostscript_1_3", gs("1.3"), 2, 595, 842, 0, O::Imports},
        {"Ghostscript_1_4", gs14, 2, 595, 842, 0, O::Imports},
        {"Ghostscript_1_5", gs("1.5"), 2, 595, 842, 0, O::Imports},
        {"Ghostscript_1_7", gs("1.7"), 2, 595, 842, 0, O::Imports},
        {"Ghostscript_2_0", gs("2.0"), 2, 595, 842, 0, O::Imports},
        {"Cairo", rewrite(gs14, {"pdftocairo", "-pdf", "IN", "OUT"}), 2, 595, 842, 0, O::Imports},
        {"PopplerUnite", rewrite(gs14, {"pdfunite", "IN", "IN", "OUT"}), 4, 595, 842, 0, O::Imports},
        {"PopplerSeparate", rewrite(gs14, {"pdfseparate", "-f", "2", "-l", "2", "IN", "OUT"}), 1, 612, 792, 0,
         O::Imports},
        {"MuPdfClean", rewrite(gs14, {"mutool", "clean", "-gg", "IN", "OUT"}), 2, 595, 842, 0, O::Imports},
        {"MuPdfHexAndFlate", rewrite(gs14, {"mutool", "clean", "-a", "-z", "IN", "OUT"}), 2, 595, 842, 0, O::Imports},
        {"MuPdfConvert", rewrite(gs14, {"mutool", "convert", "-o", "OUT", "IN"}), 2, 595, 842, 0, O::Imports},
        {"MuPdfHexAndFlateOnSplitContent",
         rewrite(bytes(v::filterChains), {"mutool", "clean", "-a", "-z", "IN", "OUT"}), 1, 595, 842, 0, O::Imports},
        {"QpdfObjectStreams", rewrite(gs14, {"qpdf", "--object-streams=generate", "IN", "OUT"}), 2, 595, 842, 0,
         O::Imports},
        {"QpdfLinearized", rewrite(gs14, {"qpdf", "--linearize", "IN", "OUT"}), 2, 595, 842, 0, O::Imports},
        {"QpdfQdf", rewrite(gs14, {"qpdf", "--qdf", "--object-streams=generate", "IN", "OUT"}), 2, 595, 842, 0,
         O::Imports},
        {"QpdfPagesCopied", rewrite(gs14, {"qpdf", "--empty", "--pages", "IN", "2,1", "--", "OUT"}), 2, 612, 792, 0,
         O::Imports},
        {"QpdfEncryptedWithoutUserPassword",
         rewrite(gs14, {"qpdf", "--encrypt", "", "proprietario", "256", "--", "IN", "OUT"}), 2, 595, 842, 0,
         O::Refused},
        {"OwnWriterLzwAscii85", ownWriter, 1, 595, 842, 0, O::Imports},
        {"PackedObjectStream", bytes(v::packedObjectStream), 1, 595, 842, 0, O::Imports},
        {"FilterChainsOnSplitContent", bytes(v::filterChains), 1, 595, 842, 0, O::Imports},
        {"UndecodableFilterOnSplitContent", bytes(v::undecodableFilter), 1, 595, 842, 0, O::Fails},
        {"PaddedAfterEof", bytes(v::paddedAfterEof), 1, 595, 842, 0, O::Imports},
        {"HeaderInFront", bytes(v::headerInFront), 1, 595, 842, 0, O::Imports},
        {"HeaderInFrontOfObjectStreams",
         [](const fs::path& dir, const fs::path& out) {
             rewrite(gs("1.4"), {"qpdf", "--object-streams=generate", "IN", "OUT"})(dir, dir / "objstm.pdf");
             testsupport::writeFile(out, "HTTP/1.1 200 OK\r\n\r\n" + testsupport::readFile(dir / "objstm.pdf"));
         },
         2, 595, 842, 0, O::Imports},
        {"IndirectKids", bytes(v::indirectKids), 1, 595, 842, 0, O::Imports},
        {"ReversedMediaBox", bytes(v::reversedMediaBox), 1, 595, 842, 0, O::Imports},
        {"NegativeRotation", bytes(v::negativeRotation), 1, 842, 595, 270, O::ImportsUnrotated},
        {"InfoInTrailer", bytes(v::infoInTrailer), 1, 595, 842, 0, O::Imports},
        {"NoInfo", bytes(v::noInfo), 1, 595, 842, 0, O::Imports},
    };
}

struct PdfinfoFirstPage {
    int pages = 0;
    double width = 0, height = 0;
    int rotate = -1;
};

PdfinfoFirstPage pdfinfo(const fs::path& file) {
    std::string out, err;
    EXPECT_EQ(testsupport::run({"pdfinfo", "-f", "1", "-l", "1", file.string()}, &out, &err), 0) << err;
    PdfinfoFirstPage info;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Page\s+1 size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.width = std::stod(m[1]);
        info.height = std::stod(m[2]);
    }
    if (std::regex_search(out, m, std::regex(R"(Page\s+1 rot:\s+(\d+))"))) info.rotate = std::stoi(m[1]);
    return info;
}

constexpr int kDpi = 50;

class CorpusTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusTest, ReadsAndImportsPageOneLikeTheOriginal) {
    const CorpusFile& c = GetParam();
    ImportFixture f;
    const fs::path dir = f.fake.root.path() / "corpus";
    fs::create_directories(dir);
    const fs::path file = dir / "in.pdf";
    ASSERT_NO_FATAL_FAILURE(c.make(dir, file));

    // The table holds what pdfinfo says.
    const PdfinfoFirstPage expected = pdfinfo(file);
    EXPECT_EQ(expected.pages, c.pages);
    EXPECT_NEAR(expected.width, c.width, 0.01);
    EXPECT_NEAR(expected.height, c.height, 0.01);
    EXPECT_EQ(expected.rotate, c.rotate);

    // The reader agrees: page count, size cut to one decimal, rotation, and no error.
    const std::string path = file.string();  // a path without a drive is a native one
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    const int16_t pages = f.pdf.GetInfo(path, title, subject, author, encrypted, pdfa);
    float width = 0, height = 0;
    int16_t rotate = -1;
    if (c.outcome == Outcome::Refused) {
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(f.pdf.ErrNumber(), 321);
        EXPECT_FALSE(f.pdf.GetInfoPage(path, 1, width, height, rotate));
        width = static_cast<float>(c.width);
        height = static_cast<float>(c.height);
    } else {
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
        ASSERT_TRUE(f.pdf.GetInfoPage(path, 1, width, height, rotate));
        EXPECT_FLOAT_EQ(width, static_cast<float>(std::floor(c.width * 10) / 10));
        EXPECT_FLOAT_EQ(height, static_cast<float>(std::floor(c.height * 10) / 10));
        EXPECT_EQ(rotate, c.rotate);
    }

    // Page 1 imported at its own size onto a page of that size.
    f.pdf.SetPaperSize(255, width, height);
    f.open();
    const int error = testsupport::errorOf([&] { f.pdf.ImportPage(path, 1, 0, 0, 0, 0); });
    const bool imports = c.outcome == Outcome::Imports || c.outcome == Outcome::ImportsUnrotated;
    EXPECT_EQ(error, c.outcome == Outcome::Fails ? 321 : 0);
    const std::string written = f.finish();  // qpdf finds it clean
    EXPECT_EQ(count(written, "/Subtype /Form"), imports ? 1 : 0);
    if (!imports) return;

    fs::path reference = file;
    if (c.outcome == Outcome::ImportsUnrotated) {
        reference = dir / "unrotated.pdf";
        mustRun({"qpdf", "--rotate=0:1", file.string(), reference.string()});
    }
    const PageImage original(reference, 1, kDpi);
    const PageImage imported(f.path, 1, kDpi);
    EXPECT_GT(original.inkedFraction(), 0.005);
    EXPECT_TRUE(looksTheSame(original, imported));
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusTest, ::testing::ValuesIn(files()),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) { return info.param.name; });

}  // namespace
