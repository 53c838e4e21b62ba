#pragma once
// Small hand-written files in the forms other writers and transfers give (objects packed back
// to back in an object stream, content streams in filter chains, bytes around the file, an
// indirect /Kids, a reversed box, a negative rotation, /Info in the trailer or missing, tokens
// apart by other white space, table lines of 19 or 21 bytes, a hybrid file, a predictor on
// the content, kids without /Type, free lines that carry free-list links, the highest object
// number, wrong stream lengths), each a few hundred bytes with a visible drawing, for the
// reader's tests and the fuzzer's seeds.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PdfFixtures.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/core/TextTools.h"

namespace pdffixtures::variants {

/// What every variant draws: shapes and a word in Helvetica.
inline const std::string kDrawing =
    "0 0 1 rg 40 600 200 120 re f 1 0 0 RG 4 w 300 500 m 500 760 l S\n"
    "BT /F1 36 Tf 0.2 0.6 0.2 rg 60 420 Td (Marker) Tj ET\n";

/// Catalog 1, page tree 2 (its /Kids `kids`), page 3 with `pageEntries`, the font 4, the
/// objects given, a classic table and its trailer with `trailer`.
inline PdfWriter onePage(const std::string& pageEntries, const std::vector<std::pair<int, std::string>>& objects,
                         const std::string& trailer = "/Root 1 0 R /Info 9 0 R", const std::string& kids = "[3 0 R]") {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids " + kids + " /Count 1 >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> " + pageEntries + " >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (const auto& [n, body] : objects) w.object(n, body);
    w.xrefTable(trailer);
    return w;
}

/// The plain page: A4, one content stream, /Info as an object.
inline std::string plainPage() {
    return onePage("/MediaBox [0 0 595 842] /Contents 5 0 R",
                   {{5, streamBody("", kDrawing)}, {9, "<< /Title (Modello) /Producer (Mano) >>"}})
        .bytes();
}

/// Catalog, page tree, page and font in an object stream with nothing between the objects
/// (as a widely used word processor writes them), listed by a cross-reference stream.
inline std::string packedObjectStream() {
    // Objects 1 to 4 in the order they stand in the stream: the font first, so that it is
    // cut short if an object is taken one byte too short.
    const std::vector<std::pair<int, std::string>> objects = {
        {4, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"},
        {1, "<</Type/Catalog/Pages 2 0 R>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>"},
    };
    std::string header, body;
    std::vector<size_t> index(5);
    for (size_t i = 0; i < objects.size(); ++i) {
        header += std::to_string(objects[i].first) + " " + std::to_string(body.size()) + " ";
        body += objects[i].second;
        index[static_cast<size_t>(objects[i].first)] = i;
    }
    PdfWriter w("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    w.object(5, streamBody("/Filter /FlateDecode", zlibCompress(kDrawing)));
    w.object(6, streamBody("/Type /ObjStm /N 4 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                           zlibCompress(header + body)));
    std::string rows = be(0, 1) + be(0, 2) + be(0, 1);
    for (size_t n = 1; n <= 4; ++n) rows += be(2, 1) + be(6, 2) + be(index[n], 1);
    for (size_t offset : {w.offsetOf(5), w.offsetOf(6), w.size()}) rows += be(1, 1) + be(offset, 2) + be(0, 1);
    w.xrefStream(7, "[1 2 1]", "", rows, "/Size 8 /Root 1 0 R");
    return w.bytes();
}

/// One page drawn by three content streams, each in a chain of the writer's filters.
inline std::string filterChains() {
    const std::string a = "0 0 1 rg 40 600 200 120 re f 1 0 0 RG 4 w";
    const std::string b = "300 500 m 500 760 l S\nBT /F1 36 Tf 0.2 0.6 0.2 rg";
    const std::string c = "60 420 Td (Marker) Tj ET\n";
    using namespace foliomat;
    return onePage("/MediaBox [0 0 595 842] /Contents [5 0 R 6 0 R 7 0 R]",
                   {{5, streamBody("/Filter [/ASCII85Decode /FlateDecode]", EncodeAscii85(zlibCompress(a)))},
                    {6, streamBody("/Filter /LZWDecode", EncodeLzw(b, 3))},
                    {7, streamBody("/Filter [/ASCIIHexDecode /RunLengthDecode]", EncodeAsciiHex(EncodeRunLength(c)))},
                    {9, "<< /Title (Filtri) >>"}})
        .bytes();
}

/// Two content streams, the second in a filter the reader does not decode.
inline std::string undecodableFilter() {
    return onePage("/MediaBox [0 0 595 842] /Contents [5 0 R 6 0 R]",
                   {{5, streamBody("", kDrawing)},
                    {6, streamBody("/Filter /JBIG2Decode", "0 1 0 rg 300 100 100 100 re f")},
                    {9, "<< /Title (Immagine) >>"}})
        .bytes();
}

/// The plain page padded after %%EOF with NULs and line ends, as a transfer may leave it.
inline std::string paddedAfterEof() {
    return plainPage() + std::string(500, '\0') + std::string(200, '\n') + "\r\n\r\n";
}

/// The plain page behind a mail header left in front of %PDF.
inline std::string headerInFront() {
    return "Content-Type: application/pdf\r\nContent-Transfer-Encoding: binary\r\n\r\n" + plainPage();
}

/// A page tree whose /Kids is a reference to an array object.
inline std::string indirectKids() {
    return onePage("/MediaBox [0 0 595 842] /Contents 5 0 R",
                   {{5, streamBody("", kDrawing)}, {8, "[3 0 R]"}, {9, "<< /Title (Figli) >>"}},
                   "/Root 1 0 R /Info 9 0 R", "8 0 R")
        .bytes();
}

/// A media box given by its upper-left and lower-right corners.
inline std::string reversedMediaBox() {
    return onePage("/MediaBox [0 842 595 0] /Contents 5 0 R", {{5, streamBody("", kDrawing)}, {9, "<< >>"}}).bytes();
}

/// A landscape page turned by a negative /Rotate.
inline std::string negativeRotation() {
    return onePage("/MediaBox [0 0 842 595] /Rotate -90 /Contents 5 0 R",
                   {{5, streamBody("", "q 1 0 0 1 200 -300 cm " + kDrawing + "Q")}, {9, "<< /Title (Ruotata) >>"}})
        .bytes();
}

/// The information dictionary written in the trailer.
inline std::string infoInTrailer() {
    return onePage("/MediaBox [0 0 595 842] /Contents 5 0 R", {{5, streamBody("", kDrawing)}},
                   "/Root 1 0 R /Info << /Title (Nel trailer) /Author (Anna) >>")
        .bytes();
}

/// No information dictionary at all.
inline std::string noInfo() {
    return onePage("/MediaBox [0 0 595 842] /Contents 5 0 R", {{5, streamBody("", kDrawing)}}, "/Root 1 0 R").bytes();
}

/// The page dictionary and its content stream's dictionary with every token separated by
/// `separator` (a tab, a form feed or a NUL) in place of a blank; the page is 500 x 700.
inline std::string separatedBy(char separator) {
    auto spaced = [separator](std::string text) {
        std::replace(text.begin(), text.end(), ' ', separator);
        return text;
    };
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(3, spaced("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] /Resources << /Font << /F1 4 0 R >> "
                       ">> /Contents 5 0 R >>"));
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5,
             spaced("<< /Length " + std::to_string(kDrawing.size()) + " >>") + "\nstream\n" + kDrawing + "\nendstream");
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

/// The objects of the plain page (catalog 1, page tree 2, page 3, font 4, content 5), before
/// any cross-reference section.
inline PdfWriter plainPageObjects() {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
             "/Contents 5 0 R >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5, streamBody("", kDrawing));
    return w;
}

/// The plain page with a classic table whose lines end in `lineEnd` (" \n" makes the usual
/// 20-byte lines; "\n" makes 19 bytes, " \r\n" 21).
inline std::string tableLinesEndingIn(const std::string& lineEnd) {
    PdfWriter w = plainPageObjects();
    const size_t at = w.size();
    std::string table = "xref\n0 6\n0000000000 65535 f" + lineEnd;
    for (int n = 1; n <= 5; ++n) table += PdfWriter::entry(w.offsetOf(n)).substr(0, 18) + lineEnd;
    w.raw(table + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
    return w.bytes();
}

/// A hybrid file as a widely used word processor writes it: a classic table that lists the
/// page and its font as free, then an empty update whose trailer names an /XRefStm stream
/// that places them in an object stream.
inline std::string hybridXRefStm() {
    const std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>";
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    const std::string header = "3 0 4 " + std::to_string(page.size() + 1) + " ";
    PdfWriter w("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(5, streamBody("", "q 1 0 0 1 -30 -250 cm " + kDrawing + "Q"));
    w.object(6, streamBody("/Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                           zlibCompress(header + page + "\n" + font)));
    w.object(7, streamBody("/Type /XRef /W [1 2 1] /Index [3 2] /Size 8 /Filter /FlateDecode",
                           zlibCompress(be(2, 1) + be(6, 2) + be(0, 1) + be(2, 1) + be(6, 2) + be(1, 1))));
    const size_t table = w.size();
    // The free list runs 0, 3, 4: the free lines of 3 and 4 hold numbers that are no offsets.
    std::string xref = "xref\n0 8\n0000000003 65535 f \n";
    for (int n = 1; n <= 7; ++n) {
        if (n == 3)
            xref += "0000000004 65535 f \n";
        else if (n == 4)
            xref += "0000000000 65535 f \n";
        else
            xref += PdfWriter::entry(w.offsetOf(n));
    }
    w.raw(xref + "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
    const size_t update = w.size();
    w.raw("xref\n0 0\ntrailer\n<< /Size 8 /Root 1 0 R /Prev " + std::to_string(table) + " /XRefStm " +
          std::to_string(w.offsetOf(7)) + " >>\nstartxref\n" + std::to_string(update) + "\n%%EOF\n");
    return w.bytes();
}

/// The plain page whose one content stream is compressed behind the PNG Up predictor, its
/// /Filter and /DecodeParms written in place or, when `indirect`, as references to other
/// objects.
inline std::string predictorContent(bool indirect) {
    constexpr size_t kColumns = 8;
    std::string text = kDrawing;
    text.resize((text.size() + kColumns - 1) / kColumns * kColumns, ' ');
    std::string rows;
    std::string above(kColumns, '\0');
    for (size_t r = 0; r < text.size(); r += kColumns) {
        rows += '\x02';
        for (size_t i = 0; i < kColumns; ++i) rows += static_cast<char>(text[r + i] - above[i]);
        above = text.substr(r, kColumns);
    }
    const std::string parms = "<< /Predictor 12 /Columns " + std::to_string(kColumns) + " >>";
    std::vector<std::pair<int, std::string>> objects = {
        {5, streamBody(indirect ? "/Filter 7 0 R /DecodeParms 8 0 R" : "/Filter /FlateDecode /DecodeParms " + parms,
                       zlibCompress(rows))},
        {9, "<< /Title (Predittore) >>"}};
    if (indirect) objects.insert(objects.end(), {{7, "/FlateDecode"}, {8, parms}});
    return onePage("/MediaBox [0 0 595 842] /Contents 5 0 R", objects).bytes();
}

/// A page tree whose kids carry no /Type: a page (page 1, 300 x 400) and a node holding a
/// second page.
inline std::string untypedKids() {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
    w.object(3, "<< /Parent 2 0 R /MediaBox [0 0 300 400] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5, streamBody("", "BT /F1 36 Tf 0.2 0.6 0.2 rg 40 200 Td (Marker) Tj ET"));
    w.object(6, "<< /Parent 2 0 R /Kids [7 0 R] /Count 1 >>");
    w.object(7, "<< /Parent 6 0 R /Resources << /Font << /F1 4 0 R >> >> /Contents 8 0 R >>");
    w.object(8, streamBody("", "BT /F1 36 Tf 60 420 Td (Seconda) Tj ET"));
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

/// A table whose free lines carry their free-list links, 0 -> 7 -> 6 -> 9 -> 0, as writers
/// leave them after freeing objects. Read as offsets, the links land on the page (object 3
/// at byte 9) and just before it (byte 6): the page tree still lists the freed object 6 after
/// the page, and the page's resources name the freed object 7.
inline std::string freeListLinks() {
    PdfWriter w("%PDF-1.4\n");
    w.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> "
             "/ExtGState << /G 7 0 R >> >> /Contents 5 0 R >>");
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 1 >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5, streamBody("", kDrawing));
    w.object(8, "<< /Title (Liberi) >>");
    const size_t at = w.size();
    std::string table = "xref\n0 10\n0000000007 65535 f \n";
    for (int n = 1; n <= 5; ++n) table += PdfWriter::entry(w.offsetOf(n));
    table += "0000000009 00001 f \n0000000006 00001 f \n" + PdfWriter::entry(w.offsetOf(8)) + "0000000000 00001 f \n";
    w.raw(table + "trailer\n<< /Size 10 /Root 1 0 R /Info 8 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
    return w.bytes();
}

/// The plain page whose information dictionary is object `info` (above 6), listed by a classic
/// table or, when `inIndex`, by a cross-reference stream (object 6) whose /Index names objects
/// 1 to 6 and `info`. With `info` 8,388,607 the file names the highest object number there is.
inline std::string infoNumbered(int info, bool inIndex) {
    PdfWriter w = plainPageObjects();
    w.object(info, "<< /Title (Alto) >>");
    const std::string n = std::to_string(info);
    if (!inIndex) {
        w.xrefTable("/Root 1 0 R /Info " + n + " 0 R");
        return w.bytes();
    }
    std::string rows;
    for (int k = 1; k <= 5; ++k) rows += be(1, 1) + be(w.offsetOf(k), 2) + be(0, 1);
    rows += be(1, 1) + be(w.size(), 2) + be(0, 1);  // the stream itself, written next
    rows += be(1, 1) + be(w.offsetOf(info), 2) + be(0, 1);
    w.xrefStream(6, "[1 2 1]", "[1 6 " + n + " 1]", rows,
                 "/Size " + std::to_string(info + 1) + " /Root 1 0 R /Info " + n + " 0 R");
    return w.bytes();
}

/// The plain page with a form XObject per length given, objects 6, 7, ..., each drawing a blue
/// square and stored with that text as its /Length ("SELF" stands for a reference to the form
/// itself): lengths past the end of the file, fractional, negative or circular.
inline std::string formLengths(const std::vector<std::string>& lengths) {
    const std::string square = "0 0 1 rg 300 100 100 100 re f";
    std::string names, draws;
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    for (size_t i = 0; i < lengths.size(); ++i) {
        const std::string n = std::to_string(6 + i);
        names += "/X" + n + " " + n + " 0 R ";
        draws += "/X" + n + " Do ";
    }
    w.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> "
             "/XObject << " +
                 names + ">> >> /Contents 5 0 R >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    w.object(5, streamBody("", draws + "\n" + kDrawing));
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int n = static_cast<int>(6 + i);
        std::string length = lengths[i];
        if (const size_t at = length.find("SELF"); at != std::string::npos)
            length.replace(at, 4, std::to_string(n) + " 0 R");
        w.object(n, "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Length " + length + " >>\nstream\n" +
                        square + "\nendstream");
    }
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

/// Every variant by a file name.
inline std::vector<std::pair<std::string, std::string>> all() {
    return {
        {"plain.pdf", plainPage()},
        {"packed-objstm.pdf", packedObjectStream()},
        {"filter-chains.pdf", filterChains()},
        {"undecodable-filter.pdf", undecodableFilter()},
        {"padded-after-eof.pdf", paddedAfterEof()},
        {"header-in-front.pdf", headerInFront()},
        {"indirect-kids.pdf", indirectKids()},
        {"reversed-mediabox.pdf", reversedMediaBox()},
        {"negative-rotation.pdf", negativeRotation()},
        {"info-in-trailer.pdf", infoInTrailer()},
        {"no-info.pdf", noInfo()},
        {"tabs.pdf", separatedBy('\t')},
        {"form-feeds.pdf", separatedBy('\f')},
        {"nuls.pdf", separatedBy('\0')},
        {"xref-19.pdf", tableLinesEndingIn("\n")},
        {"xref-21.pdf", tableLinesEndingIn(" \r\n")},
        {"hybrid.pdf", hybridXRefStm()},
        {"predictor.pdf", predictorContent(false)},
        {"predictor-indirect.pdf", predictorContent(true)},
        {"untyped-kids.pdf", untypedKids()},
        {"free-list-links.pdf", freeListLinks()},
        {"highest-number-table.pdf", infoNumbered(8388607, false)},
        {"highest-number-index.pdf", infoNumbered(8388607, true)},
        {"wrong-lengths.pdf", formLengths({"99999", "12.5", "-5", "SELF", "29"})},
    };
}

}  // namespace pdffixtures::variants
