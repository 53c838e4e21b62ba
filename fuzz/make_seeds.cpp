// Writes the reader fuzzer's seed files into the folder given: the tests' hand-written PDF
// files and variants, one made for the page import, and some zlib streams. fuzz/run.sh adds
// files of other writers and their rewrites by qpdf.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pdf/reader/PdfFixtures.h"
#include "tests/pdf/reader/VariantFiles.h"

namespace {

void put(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    using pdffixtures::be;
    using pdffixtures::PdfWriter;

    PdfWriter doc = pdffixtures::twoPageDocument();
    put(dir, "hand.pdf", doc.bytes());

    PdfWriter updated = doc;
    updated.object(8, "<< /Title <4E756F766F> /Author (A\\(B\\)) >>");
    updated.xrefTable("/Root 1 0 R /Info 8 0 R /Prev " + std::to_string(doc.bytes().rfind("\nxref\n") + 1), false);
    put(dir, "update.pdf", updated.bytes());

    // A catalog, a page tree and a page in a compressed object stream, listed by a
    // cross-reference stream with PNG Up rows.
    std::string header = "1 0 2 40 3 80 ";
    std::string body = "<< /Type /Catalog /Pages 2 0 R >>";
    body.resize(40, ' ');
    body += "<< /Type /Pages /Kids [3 0 R] >>";
    body.resize(80, ' ');
    body += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 >>";
    PdfWriter w;
    w.object(5, pdffixtures::streamBody(
                    "/Type /ObjStm /N 3 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                    pdffixtures::zlibCompress(header + body)));
    std::string rows = be(0, 1) + be(0, 2) + be(0, 1);
    for (int i = 0; i < 3; ++i) rows += be(2, 1) + be(5, 2) + be(static_cast<uint64_t>(i), 1);
    rows += be(0, 1) + be(0, 2) + be(0, 1) + be(1, 1) + be(w.offsetOf(5), 2) + be(0, 1);
    std::string up;
    std::string above(4, '\0');
    for (size_t r = 0; r < rows.size(); r += 4) {
        up += '\x02';
        for (size_t i = 0; i < 4; ++i) up += static_cast<char>(rows[r + i] - above[i]);
        above = rows.substr(r, 4);
    }
    w.xrefStream(6, "[ 1 2 1 ]", "", up, "/Size 7 /Root 1 0 R /DecodeParms << /Columns 4 /Predictor 12 >>");
    put(dir, "xrefstream.pdf", w.bytes());

    // For the page import: inherited resources whose objects refer to one another in a
    // cycle, strings to re-encrypt, and content split over a compressed and a plain stream.
    PdfWriter imp;
    imp.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    imp.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [10 20 300 400] /Resources 4 0 R >>");
    imp.object(3, "<< /Type /Page /Parent 2 0 R /Contents [6 0 R 7 0 R] /Rotate 90 >>");
    imp.object(4, "<< /Font << /F1 5 0 R >> /Properties << /P 3 0 R /S (a\\(b\\)) /H <41 42> >> >>");
    imp.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Back 4 0 R /Length 8 0 R >>");
    imp.object(6,
               pdffixtures::streamBody("/Filter /FlateDecode", pdffixtures::zlibCompress("q 1 0 0 rg 0 0 50 50 re")));
    imp.object(7, pdffixtures::streamBody("", "f Q BT /F1 12 Tf 20 30 Td (Marker) Tj ET"));
    imp.object(8, "0");
    imp.xrefTable("/Root 1 0 R");
    put(dir, "import.pdf", imp.bytes());

    for (const auto& [name, bytes] : pdffixtures::variants::all()) put(dir, name, bytes);

    std::string text;
    for (int i = 0; i < 200; ++i) text += "BT /F1 12 Tf 72 " + std::to_string(700 - i) + " Td (Riga) Tj ET\n";
    put(dir, "zlib-text.bin", pdffixtures::zlibCompress(text, 9));
    put(dir, "zlib-stored.bin", pdffixtures::zlibCompress(text.substr(0, 300), 0));
    return 0;
}
