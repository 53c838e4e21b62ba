// Notes, stamps, attachment icons, document scripts and attached files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"

using namespace graphicstest;
namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Every byte value, twice: binary data that must come back unchanged.
std::string allBytes() {
    // The result is 512 bytes, each value from 0 to 255 twice, so a dropped zero byte or a changed
    // line ending shows as a mismatch when the data comes back.
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// Tests set options such as scale, compression, protection or PDF/A on pdf before calling start,
// which opens the document.
struct NoteDoc : PageFixture {
    void start() {
        open();
        // The /DA strings checked below name this font and size as "Arial 10 Tf".
        pdf.SetFont("Arial", 10);
    }
    std::string stream(const Json& reference) {
        // The reference is a JSON string holding an object number; stoi turns it into the number,
        // and qpdf then reads that object's stream data.
        return testsupport::qpdfStreamData(path, std::stoi(reference.get<std::string>()));
    }
    // The names that pdfdetach lists, one a line.
    std::string detachList() {
        std::string out;
        // A non-zero exit status fails the test without stopping it, and whatever output was
        // captured is still returned.
        EXPECT_EQ(testsupport::run({"pdfdetach", "-list", path.string()}, &out), 0);
        return out;
    }
};

}  // namespace

TEST(Notes, FreeTextNoteDefaults) {
    NoteDoc d;
    d.start();
    d.pdf.SetLineWidth(2);
    d.pdf.DrawNote("Da controllare", 10, 20, 100, 30);
    std::string pdf = d.finish();
    // The y values count down from the top of the page: y 20 and height 30 give 822 and 792, so
    // the page is 842 points high, and x 10 with width 100 gives 10 to 110. The line width of 2
    // becomes /W 2.
    EXPECT_TRUE(contains(pdf,
                         "<< /Type /Annot /Subtype /FreeText\r/Rect [10 822 110 792]\r /F 0\r/C [1 1 1]\r/BS << "
                         "/Type /Border /W 2/S /S>>\r /T (Tomberlo) /Contents (Da controllare) /DA (/" +
                             d.prefix() + "Arial 10 Tf 0 0 0 rg ) >>\n"));
    // Reading the file back through qpdf shows that the written annotation parses; qpdf marks text
    // strings with "u:".
    Json json = qpdfJson(d.path);
    const Json note = annotations(json).at(0);
    EXPECT_EQ(note.at("/Subtype"), "/FreeText");
    EXPECT_EQ(note.at("/Contents"), "u:Da controllare");
}

TEST(Notes, AlignmentBordersAndColours) {
    struct Case {
        int align, border;
        const char* expected;
    };
    // Align 2 gives /Q 2 and align 4 gives /Q 1. Border 1 is dashed, with the last two arguments,
    // 3 and 2, as the dash array; borders 2, 3 and 4 give styles /B, /I and /U; border 7 has no
    // style, so only /W remains.
    const Case cases[] = {
        {2, 0, " /F 0\r/Q 2\r"}, {4, 0, " /F 0\r/Q 1\r"}, {1, 1, "/W 1/S /D /D [3 2]>>"},
        {0, 2, "/W 1/S /B>>"},   {0, 3, "/W 1/S /I>>"},   {0, 4, "/W 1/S /U>>"},
        {0, 7, "/W 1>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh document for each case means an expected string cannot come from an earlier
        // case's note.
        NoteDoc d;
        d.start();
        d.pdf.SetLineWidth(1);
        d.pdf.DrawNote("n", 0, 0, 10, 10, c.align, c.border, 3, 2);
        EXPECT_TRUE(contains(d.finish(), c.expected));
    }

    NoteDoc d;
    d.start();
    // With an empty line colour, the /DA keeps only the font with no rg colour; the fill's fourth
    // value, 20, is written as 0.2 in /C.
    d.pdf.SetColorLine("");
    d.pdf.SetColorFill("@0;0;0;20");
    d.pdf.DrawNote("", 0, 0, 10, 10);
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "\r/C [0 0 0 0.2]\r"));
    EXPECT_TRUE(contains(pdf, "/DA (/" + d.prefix() + "Arial 10 Tf) >>"));  // no line colour
    EXPECT_FALSE(contains(pdf, " /Contents ("));                            // no text
}

TEST(Notes, StampsAndTextNotes) {
    NoteDoc d;
    // At scale 2, sizes are in millimetres: 100 × 72 / 25.4 gives the 283.465 points checked
    // below, and 50 gives 141.732.
    d.pdf.SetScale(2);  // millimetres
    d.start();
    d.pdf.SetColorFill("");
    // Code 258 gives a /Stamp named /Confidential, code 2 gives a /Text note named /Help whose
    // rect shrinks to a point, code 300 gives a note with no /Name, and code 269 gives /TopSecret.
    d.pdf.DrawPlaceHolder("Approvato", 258, 10, 20, 100, 50);
    d.pdf.DrawPlaceHolder("Aiuto", 2, 10, 20, 100, 50);
    d.pdf.DrawPlaceHolder("Senza icona", 300);
    d.pdf.DrawPlaceHolder("Ultimo timbro", 269);
    // Even after document properties set to empty texts, the notes' /T still holds the default
    // author value.
    d.pdf.SetDocProperty("", "", "");
    d.finish();
    Json json = qpdfJson(d.path);
    std::vector<Json> notes = annotations(json);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].at("/Subtype"), "/Stamp");
    EXPECT_EQ(notes[0].at("/Name"), "/Confidential");
    // /F 4 is the print flag of an annotation.
    EXPECT_EQ(notes[0].at("/F"), 4);
    const Json& r = notes[0].at("/Rect");
    EXPECT_NEAR(r.at(2).get<double>() - r.at(0).get<double>(), 283.465, 0.01);
    EXPECT_NEAR(r.at(1).get<double>() - r.at(3).get<double>(), 141.732, 0.01);
    EXPECT_EQ(notes[0].at("/T"), "u:Tomberlo");
    EXPECT_EQ(notes[1].at("/Subtype"), "/Text");
    EXPECT_EQ(notes[1].at("/Name"), "/Help");
    EXPECT_EQ(notes[1].at("/Rect").at(0), notes[1].at("/Rect").at(2));
    EXPECT_EQ(notes[1].at("/Rect").at(1), notes[1].at("/Rect").at(3));
    EXPECT_FALSE(notes[2].contains("/Name"));
    EXPECT_EQ(notes[3].at("/Name"), "/TopSecret");
}

TEST(Notes, AttachmentIconEmbedsTheFile) {
    NoteDoc d;
    const fs::path folder = d.fake.drive('c') / "dati";
    writeFile(folder / "listino.csv", allBytes());
    d.pdf.SetCompression(0, 0, 1);  // the file class is compressed
    d.start();
    // Text after "|" becomes the icon's /Contents. Code 514 adds /Paperclip, and code 600 gives an
    // icon with no /Name.
    d.pdf.DrawPlaceHolder("c:\\dati\\listino.csv|Listino prezzi", 514, 10, 10);
    d.pdf.DrawPlaceHolder((folder / "listino.csv").string(), 600, 10, 10);
    // No icon is drawn where the file cannot be found, so only the first two placeholders yield
    // annotations.
    d.pdf.DrawPlaceHolder("c:\\dati\\manca.csv|Non c'e'", 512, 10, 10);  // nothing at that path
    d.pdf.DrawPlaceHolder("z:\\manca.csv", 512, 10, 10);                 // no such drive
    d.finish();

    Json json = qpdfJson(d.path);
    std::vector<Json> icons = annotations(json);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].at("/Subtype"), "/FileAttachment");
    EXPECT_EQ(icons[0].at("/Name"), "/Paperclip");
    EXPECT_EQ(icons[0].at("/Contents"), "u:Listino prezzi");
    EXPECT_EQ(icons[0].at("/FS").at("/F"), "u:listino.csv");
    EXPECT_FALSE(icons[1].contains("/Name"));
    EXPECT_FALSE(icons[1].contains("/Contents"));
    EXPECT_EQ(icons[1].at("/FS").at("/F"), "u:listino.csv");  // the base name, never the folders

    const fs::path out = d.fake.root / "estratti";
    fs::create_directories(out);
    std::string err;
    // Extraction must give back all 512 bytes even though the file data was written compressed.
    ASSERT_EQ(testsupport::run({"pdfdetach", "-saveall", "-o", out.string(), d.path.string()}, nullptr, &err), 0)
        << err;
    EXPECT_EQ(readFile(out / "listino.csv"), allBytes());
}

TEST(Notes, AttachmentThatCannotBeReadWritesNothing) {
    NoteDoc d;
    // A folder is no file: as for a missing one, nothing is written and nothing reported. A
    // file larger than the writer embeds raises its error before anything is written.
    fs::create_directories(d.fake.drive('c') / "cartella");
    {
        // Seeking to 64 MiB before writing one byte makes a file of 64 MiB plus one byte without
        // writing the bytes in between.
        std::ofstream big(d.fake.drive('c') / "grande.bin", std::ios::binary);  // sparse
        big.seekp(64 * 1024 * 1024);
        big.put('x');
    }
    d.start();
    const int32_t before = Access::lastObject(d.pdf);
    // errorOf returns the number of a raised error, so 0 here means the folder was skipped without
    // raising.
    EXPECT_EQ(testsupport::errorOf([&] { d.pdf.DrawPlaceHolder("c:\\cartella", 512); }), 0);
    EXPECT_EQ(testsupport::errorOf([&] { d.pdf.DrawPlaceHolder("c:\\grande.bin|Troppo", 512); }), 7);
    // The error 7 was raised, but ErrNumber stays 0, so a raised error is not recorded there.
    EXPECT_EQ(d.pdf.ErrNumber(), 0);
    // An unchanged last object number shows that no PDF object was allocated for either attempt.
    EXPECT_EQ(Access::lastObject(d.pdf), before);
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "/Annots"));
}

TEST(Notes, DocumentScripts) {
    NoteDoc d;
    d.start();
    d.pdf.OnDocEvent(2, "app.alert('uno');");
    // Scripts for event 2 are joined in order into one /OpenAction script.
    d.pdf.OnDocEvent(2, "app.alert('due');");  // run right after the first
    // Document scripts do not raise the version level, and the file stays at PDF 1.4.
    EXPECT_EQ(Access::versionLevel(d.pdf), 0);
    d.pdf.OnDocEvent(3, "vecchio();");
    // Passing true replaces the earlier event 3 script instead of appending to it.
    d.pdf.OnDocEvent(3, "chiudi();", true);  // replaces
    d.pdf.OnDocEvent(4, "stampa();");
    d.pdf.OnDocEvent(5, "salva();");
    d.pdf.OnDocEvent(6, "stampato();");
    d.pdf.OnDocEvent(7, "salvato();");
    d.pdf.OnDocEvent(8, "function f() {}");
    // Event 9 is not written anywhere.
    d.pdf.OnDocEvent(9, "perso();");
    d.pdf.OnDocEvent(0, "apri_pagina();");
    d.pdf.OnDocEvent(1, "chiudi_pagina();");
    d.pdf.BeginPage();
    // Page events attach to the current page: after BeginPage, this script goes only to page 2,
    // which gets no /C from page 1.
    d.pdf.OnDocEvent(0, "seconda();");
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "perso();"));
    EXPECT_FALSE(contains(pdf, "vecchio();"));
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "PDF version"), "1.4");

    Json json = qpdfJson(d.path);
    const Json& root = catalog(json);
    EXPECT_EQ(d.stream(root.at("/OpenAction").at("/JS")), "app.alert('uno');app.alert('due');");
    const std::pair<const char*, const char*> events[] = {
        {"/WC", "chiudi();"}, {"/WP", "stampa();"}, {"/WS", "salva();"}, {"/DP", "stampato();"}, {"/DS", "salvato();"}};
    for (const auto& [key, script] : events) EXPECT_EQ(d.stream(root.at("/AA").at(key).at("/JS")), script) << key;
    const Json& names = objectValue(json, root.at("/Names"));
    // Event 8 goes into the /JavaScript name tree under the name globalscript.
    EXPECT_EQ(names.at("/JavaScript").at("/Names").at(0), "u:globalscript");
    EXPECT_EQ(d.stream(names.at("/JavaScript").at("/Names").at(1).at("/JS")), "function f() {}");

    const Json& page1 = objectValue(json, json.at("pages").at(0).at("object"));
    EXPECT_EQ(d.stream(page1.at("/AA").at("/O").at("/JS")), "apri_pagina();");
    EXPECT_EQ(d.stream(page1.at("/AA").at("/C").at("/JS")), "chiudi_pagina();");
    const Json& page2 = objectValue(json, json.at("pages").at(1).at("object"));
    EXPECT_EQ(d.stream(page2.at("/AA").at("/O").at("/JS")), "seconda();");
    EXPECT_FALSE(page2.at("/AA").contains("/C"));

    const std::string js = testsupport::pdfinfo(d.path, "-js");
    // pdfinfo -js must find the scripts too, so the file's script entries can be read by a
    // separate tool.
    for (const char* script : {"function f() {}", "chiudi();", "salvato();", "chiudi_pagina();", "seconda();"})
        EXPECT_TRUE(contains(js, script)) << script << "\n" << js;
}

TEST(Notes, AddAttachEmbedsFilesForPdfdetach) {
    NoteDoc d;
    writeFile(d.fake.drive('c') / "dati" / "fattura.xml", "<fattura/>\n");
    writeFile(d.fake.drive('c') / "dati" / "binario.dat", allBytes());
    d.start();
    std::string name;
    // Drive letter and folder names match without regard to case; with an empty name, the base
    // name of the path is put into name.
    EXPECT_TRUE(d.pdf.AddAttach("C:\\DATI\\fattura.xml", name, "La fattura"));
    EXPECT_EQ(name, "fattura.xml");  // derived, and handed back
    std::string chosen = "dati grezzi.bin";
    // Forward slashes work as path separators, and a name passed in is kept as the embedded file's
    // name.
    EXPECT_TRUE(d.pdf.AddAttach("c:/dati/binario.dat", chosen));
    EXPECT_EQ(chosen, "dati grezzi.bin");
    // Embedding a file raises the version level to 1.
    EXPECT_EQ(Access::versionLevel(d.pdf), 1);
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "/Desc (La fattura)"));

    // The name tree holds its names in order.
    EXPECT_TRUE(contains(pdf, "/Names <</EmbeddedFiles << /Names [ (dati grezzi.bin) "));
    const std::string list = d.detachList();
    EXPECT_TRUE(contains(list, "2 embedded files")) << list;
    EXPECT_TRUE(contains(list, "1: dati grezzi.bin")) << list;
    EXPECT_TRUE(contains(list, "2: fattura.xml")) << list;
    const fs::path out = d.fake.root / "estratti";
    fs::create_directories(out);
    ASSERT_EQ(testsupport::run({"pdfdetach", "-saveall", "-o", out.string(), d.path.string()}), 0);
    EXPECT_EQ(readFile(out / "fattura.xml"), "<fattura/>\n");
    EXPECT_EQ(readFile(out / "dati grezzi.bin"), allBytes());
}

TEST(Notes, AddAttachRecordsWhatFails) {
    struct Case {
        const char* path;
        int error;
    };
    NoteDoc d;
    fs::create_directories(d.fake.drive('c') / "cartella");
    {
        // Larger than the writer embeds; sparse, so it costs no disk space.
        std::ofstream big(d.fake.drive('c') / "grande.bin", std::ios::binary);
        big.seekp(64 * 1024 * 1024);
        big.put('x');
    }
    d.start();
    // A missing file and a missing drive both give 53, a folder gives 75, and a file too large to
    // embed gives 7. Unlike DrawPlaceHolder, AddAttach records each failure and returns false
    // instead of raising.
    const Case cases[] = {{"c:\\manca.txt", 53}, {"q:\\manca.txt", 53}, {"c:\\cartella", 75}, {"c:\\grande.bin", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string name;
        const int32_t before = Access::lastObject(d.pdf);
        EXPECT_FALSE(d.pdf.AddAttach(c.path, name));
        EXPECT_EQ(d.pdf.ErrNumber(), c.error);
        EXPECT_EQ(d.pdf.ErrSource(), "Foliomat.AddAttach");
        // The description ends with " - " and the path exactly as it was passed.
        EXPECT_TRUE(d.pdf.ErrDescription().ends_with(std::string(" - ") + c.path)) << d.pdf.ErrDescription();
        EXPECT_EQ(Access::lastObject(d.pdf), before);
    }
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "/EmbeddedFiles"));
}

TEST(Notes, AttachmentsAndTheDocumentScriptShareOneNamesDictionary) {
    NoteDoc d;
    // The owner password is set before start, so the whole document, names included, is encrypted.
    d.pdf.SetProtection(0, "padrone");
    writeFile(d.fake.drive('c') / "nota.txt", "testo riservato");
    d.start();
    d.pdf.OnDocEvent(8, "var globale = 1;");
    EXPECT_TRUE(d.pdf.AddAttach("c:\\nota.txt"));
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "nota.txt"));  // names are encrypted too

    Json json = qpdfJson(d.path);
    const Json& root = catalog(json);
    // One /Names dictionary holds both the /JavaScript tree and the /EmbeddedFiles tree.
    const Json& names = objectValue(json, root.at("/Names"));
    EXPECT_TRUE(names.contains("/JavaScript"));
    EXPECT_EQ(names.at("/EmbeddedFiles").at("/Names").at(0), "u:nota.txt");
    EXPECT_TRUE(contains(d.detachList(), "1: nota.txt"));
    EXPECT_TRUE(contains(testsupport::pdfinfo(d.path, "-js"), "var globale = 1;"));
}

TEST(Notes, PdfaEmbedsNoFileAndNoScript) {
    NoteDoc d;
    d.pdf.SetPDFa(true);
    writeFile(d.fake.drive('c') / "nota.txt", "testo");
    d.start();
    std::string name;
    // Under PDF/A, AddAttach returns false without recording an error, and scripts and attachment
    // icons are dropped without an error.
    EXPECT_FALSE(d.pdf.AddAttach("c:\\nota.txt", name));
    EXPECT_EQ(d.pdf.ErrNumber(), 0);
    d.pdf.OnDocEvent(2, "app.alert(1);");
    d.pdf.OnDocEvent(0, "app.alert(2);");
    d.pdf.DrawPlaceHolder("c:\\nota.txt", 512);
    d.pdf.DrawNote("Nota", 10, 10, 50, 20);  // notes are allowed
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "JavaScript"));
    EXPECT_FALSE(contains(pdf, "EmbeddedFile"));
    EXPECT_EQ(annotations(qpdfJson(d.path)).size(), 1u);
}
