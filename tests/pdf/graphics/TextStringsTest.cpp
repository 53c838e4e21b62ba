// Text strings of bookmarks, notes, form fields, attachments and layers: qpdf's decoder
// reads them back as the characters the caller gave, plain and protected with RC4, whether
// they were written in PDFDocEncoding or in UTF-16. A note's text and a field's value,
// options and caption are read in the code page of the font they are drawn with; what has no
// font (bookmarks, document properties, names, tooltips, descriptions) in Windows-1252.
#include <gtest/gtest.h>

#include "pdf/core/Foliomat.h"
#include "platform/CodePage.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;

namespace {

struct TextCase {
    const char* name;
    std::string text;  // in the code page of `charset`
    bool protect;
    int charset = 0;  // of the font that notes and fields are drawn with
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextStrings : public testing::TestWithParam<TextCase> {};

// The characters of a string in qpdf's JSON: "u:" and UTF-8, or "b:" and hex bytes for a
// text that qpdf takes for bytes (more than one character in five outside ASCII), read here
// as PDFDocEncoding where it agrees with Latin-1.
std::string characters(const Json& value) {
    const std::string s = value.get<std::string>();
    if (s.starts_with("u:")) return s.substr(2);
    std::string bytes;
    for (size_t i = 2; s.starts_with("b:") && i + 1 < s.size(); i += 2)
        bytes += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x7F && static_cast<unsigned char>(c) <= 0xA0) return "?" + s;
    return s.starts_with("b:") ? platform::toUtf8(bytes) : "?" + s;
}

// The first object whose dictionary has `key` with the characters `text`.
Json firstObjectWith(const Json& json, const std::string& key, const std::string& text) {
    for (const auto& [name, object] : json.at("qpdf").at(1).items()) {
        const Json& v = object.contains("value") ? object.at("value") : object.at("stream").at("dict");
        if (v.is_object() && v.contains(key) && v.at(key).is_string() && characters(v.at(key)) == text) return v;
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
    d.pdf.SetFont("Arial", 10, 0, c.charset);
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

    // What has no font reads as Windows-1252; what is drawn, in the font's code page.
    const std::string t = platform::toUtf8(c.text);
    const std::string drawn = platform::toUtf8(c.text, platform::codePageOfCharset(c.charset));
    const Json json = qpdfJson(d.path);
    EXPECT_EQ(json.at("outlines").at(0).at("title"), t);
    EXPECT_EQ(json.at("outlines").at(0).at("kids").at(0).at("title"), "Capitolo " + t);

    const std::vector<Json> notes = annotations(json);
    const auto note =
        std::find_if(notes.begin(), notes.end(), [](const Json& a) { return a.at("/Subtype") == "/FreeText"; });
    ASSERT_NE(note, notes.end());
    EXPECT_EQ(characters(note->at("/Contents")), "Nota " + drawn);
    EXPECT_EQ(characters(note->at("/T")), "Autore " + t);
    const auto icon =
        std::find_if(notes.begin(), notes.end(), [](const Json& a) { return a.at("/Subtype") == "/Text"; });
    ASSERT_NE(icon, notes.end());
    EXPECT_EQ(characters(icon->at("/Contents")), "Icona " + t);

    std::map<std::string, Json> fields;
    for (const Json& f : json.at("acroform").at("fields")) fields[f.at("fullname")] = f;
    EXPECT_EQ(characters(fields.at("testo").at("value")), "Valore " + drawn);
    EXPECT_EQ(fields.at("testo").at("alternativename"), "Aiuto " + t);
    EXPECT_EQ(characters(fields.at("scelta").at("value")), "Prima " + drawn);
    EXPECT_EQ(fields.at("scelta").at("choices").at(0), "Prima " + drawn);
    EXPECT_EQ(characters(objectValue(json, fields.at("bottone").at("object")).at("/MK").at("/CA")), "Premi " + drawn);

    EXPECT_FALSE(firstObjectWith(json, "/Desc", "Descrizione " + t).is_null());
    EXPECT_FALSE(firstObjectWith(json, "/Name", "Livello " + t).is_null());
    EXPECT_EQ(characters(catalog(json).at("/OCProperties").at("/D").at("/Order").at(0)), t);
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Title"), t);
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
        TextCase{"ByteOrderMarkLookalike", std::string("\xFE\xFF") + "Registro IVA acquisti", false},
        // Greek and Cyrillic fonts: notes and fields in their code pages, the rest in 1252.
        TextCase{"GreekFont", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xC4\xD9", false, 161},
        TextCase{"CyrillicFontProtected", "\xCF\xF0\xE8\xE2\xE5\xF2", true, 204}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
