// Text strings of bookmarks, notes, form fields, attachments and layers: qpdf's decoder
// reads them back as the characters the caller gave, plain and protected with RC4, whether
// they were written in PDFDocEncoding or in UTF-16.
#include <gtest/gtest.h>

#include "pdf/core/Foliomat.h"
#include "platform/CodePage.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;

namespace {

struct TextCase {
    const char* name;
    std::string text;  // code page 1252
    bool protect;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextStrings : public testing::TestWithParam<TextCase> {};

// The first object whose dictionary has `key` equal to `value`.
Json firstObjectWith(const Json& json, const std::string& key, const std::string& value) {
    for (const auto& [name, object] : json.at("qpdf").at(1).items()) {
        const Json& v = object.contains("value") ? object.at("value") : object.at("stream").at("dict");
        if (v.is_object() && v.contains(key) && v.at(key) == value) return v;
    }
    return Json();
}

TEST_P(TextStrings, ReadBackAsTheCallerWroteThem) {
    const TextCase& c = GetParam();
    PageFixture d;
    testsupport::writeFile(d.fake.drive('c') / "allegato.txt", "dati\n");
    d.pdf.SetDocProperty(c.text, "", "Autore " + c.text);
    d.pdf.BeginDoc(d.path.string());
    if (c.protect) d.pdf.SetProtection(4, "proprietario", "");
    d.pdf.BeginPage();
    d.pdf.SetFont("Arial", 10);
    d.pdf.AddBookmark("Capitolo " + c.text, 1);
    d.pdf.DrawNote("Nota " + c.text, 10, 20, 100, 30);
    d.pdf.DrawPlaceHolder("Icona " + c.text, 1, 10, 60, 20, 20);
    d.pdf.DrawField("testo", 0, 10, 100, 100, 20, "Valore " + c.text, 0, "Aiuto " + c.text);
    d.pdf.DrawField("scelta", 3, 10, 130, 100, 20, "Prima " + c.text + "|seconda", 1);
    d.pdf.DrawField("bottone", 5, 10, 160, 60, 20, "Premi " + c.text, "");
    std::string attached = "allegato.txt";
    EXPECT_TRUE(d.pdf.AddAttach("c:\\allegato.txt", attached, "Descrizione " + c.text));
    d.pdf.BeginLayer("Livello " + c.text);
    d.pdf.EndLayer();
    EXPECT_EQ(d.pdf.ErrNumber(), 0) << d.pdf.ErrDescription();
    d.finish();

    const std::string t = platform::toUtf8(c.text);
    const Json json = qpdfJson(d.path);
    EXPECT_EQ(json.at("outlines").at(0).at("title"), t);
    EXPECT_EQ(json.at("outlines").at(0).at("kids").at(0).at("title"), "Capitolo " + t);

    const std::vector<Json> notes = annotations(json);
    const auto note =
        std::find_if(notes.begin(), notes.end(), [](const Json& a) { return a.at("/Subtype") == "/FreeText"; });
    ASSERT_NE(note, notes.end());
    EXPECT_EQ(note->at("/Contents"), "u:Nota " + t);
    EXPECT_EQ(note->at("/T"), "u:Autore " + t);
    const auto icon =
        std::find_if(notes.begin(), notes.end(), [](const Json& a) { return a.at("/Subtype") == "/Text"; });
    ASSERT_NE(icon, notes.end());
    EXPECT_EQ(icon->at("/Contents"), "u:Icona " + t);

    std::map<std::string, Json> fields;
    for (const Json& f : json.at("acroform").at("fields")) fields[f.at("fullname")] = f;
    EXPECT_EQ(fields.at("testo").at("value"), "u:Valore " + t);
    EXPECT_EQ(fields.at("testo").at("alternativename"), "Aiuto " + t);
    EXPECT_EQ(fields.at("scelta").at("value"), "u:Prima " + t);
    EXPECT_EQ(fields.at("scelta").at("choices").at(0), "Prima " + t);
    EXPECT_EQ(objectValue(json, fields.at("bottone").at("object")).at("/MK").at("/CA"), "u:Premi " + t);

    EXPECT_FALSE(firstObjectWith(json, "/Desc", "u:Descrizione " + t).is_null());
    EXPECT_FALSE(firstObjectWith(json, "/Name", "u:Livello " + t).is_null());
    EXPECT_EQ(catalog(json).at("/OCProperties").at("/D").at("/Order").at(0), "u:" + t);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextStrings,
    testing::Values(
        // Characters PDFDocEncoding has at other codes than Windows-1252. (qpdf shows a text
        // of more than one character in five outside ASCII as bytes: the texts are longer.)
        TextCase{"PdfDocEncoding", "Prezzi in \x80 al netto, \x93offerta\x94 \x96 ultima \x85", false},
        TextCase{"PdfDocEncodingProtected", "Prezzi in \x80 al netto, \x93offerta\x94 \x96 ultima \x85", true},
        // A soft hyphen and an undefined byte it has not: the whole text in UTF-16.
        TextCase{"Utf16", "sil\xADlaba \x81 \x80", false}, TextCase{"Utf16Protected", "sil\xADlaba \x81 \x80", true},
        // "þÿ" first (the outline's top item and the layer order carry the title as given):
        // in PDFDocEncoding its bytes would read as a byte-order mark.
        TextCase{"ByteOrderMarkLookalike", std::string("\xFE\xFF") + "Registro IVA acquisti", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
