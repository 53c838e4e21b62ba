// Text strings (document information, titles, notes, field values): the bytes written, and
// what poppler and qpdf read back from documents, plain, protected and in PDF/A form.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextString.h"
#include "platform/CodePage.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::EncodeTextString;
using foliomat::Foliomat;
using testsupport::FakePlatform;

namespace {

// Windows-1252 texts whose PDFDocEncoding bytes are a byte-order mark: "þÿ" and "ï»¿".
const std::string kThornY = "\xFE\xFF";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

std::string utf16(std::u16string_view units) {
    std::string out = "\xFE\xFF";
    for (const char16_t u : units) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

TEST(EncodeTextString, PdfDocEncodingWhereItHasEveryCharacterElseUtf16) {
    struct Case {
        const char* name;
        std::string text;
        int codePage;
        std::string bytes;
    };
    const Case cases[] = {
        {"Empty", "", 1252, ""},
        {"Ascii", "Registro IVA (2024)", 1252, "Registro IVA (2024)"},
        {"LatinOneLetters", "citt\xE0 \xE8 n\xB0 \xFF", 1252, "citt\xE0 \xE8 n\xB0 \xFF"},
        {"TabAndLineEnds", "a\tb\r\nc", 1252, "a\tb\r\nc"},
        {"EuroSign", "\x80 5", 1252, "\xA0 5"},
        {"TypographicQuotes", "\x93x\x94 \x91y\x92 \x84z", 1252, "\x8Dx\x8E \x8Fy\x90 \x8Cz"},
        {"DashesBulletEllipsis", "\x96\x97\x95\x85", 1252, "\x85\x84\x80\x83"},
        {"DaggersPerMilleTrademark", "\x86\x87\x89\x99", 1252, "\x81\x82\x8B\x92"},
        {"LettersOfTheUpperRow", "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F", 1252, "\x86\x97\x96\x99\x9D\x9C\x9E\x98"},
        {"GuillemetsSingle", "\x8B\x9B", 1252, "\x88\x89"},
        {"CircumflexAndTilde", "\x88\x98", 1252, "\x1A\x1F"},
        {"CentralEuropeanLetters", "\xA3\xB3\xA2", 1250, "\x95\x9B\x18"},
        // PDFDocEncoding has no soft hyphen, no C1 controls and no other control characters.
        {"SoftHyphen", "a\xAD", 1252, utf16(u"a\u00AD")},
        {"NoBreakSpace", "a\xA0", 1252, utf16(u"a\u00A0")},
        {"UndefinedByte", "x\x81", 1252, utf16(u"x\u0081")},
        {"ControlCharacter", std::string("a\x01\x00", 3), 1252, utf16(std::u16string(u"a\u0001") + u'\0')},
        {"Delete", "\x7F", 1252, utf16(u"\u007F")},
        // PDFDocEncoding bytes that begin as a byte-order mark would read as UTF-16 ("þÿab"
        // as one character) or, in PDF 2.0, as UTF-8: such texts are written in UTF-16.
        {"ThornAndYDiaeresisFirst", kThornY + "ab", 1252, utf16(u"þÿab")},
        {"OnlyThornAndYDiaeresis", kThornY, 1252, utf16(u"þÿ")},
        {"Utf8ByteOrderMarkFirst", kUtf8Mark + "x", 1252, utf16(u"ï»¿x")},
        {"ThornAlone", "\xFE", 1252, "\xFE"},
        {"ThornAndYDiaeresisLater", "a" + kThornY, 1252, "a" + kThornY},
        {"TwoBytesOfTheUtf8Mark", kUtf8Mark.substr(0, 2) + "x", 1252, kUtf8Mark.substr(0, 2) + "x"},
        {"Greek", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", 1253, utf16(u"Καλημέρα")},
        {"CyrillicWithEuro", "\xCF\xF0\x88", 1251, utf16(u"Пр€")},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeTextString(c.text, c.codePage), c.bytes) << c.name;
}

// A document whose information and page label carry `title`, and whose page shows a text.
fs::path documentTitled(FakePlatform& fake, const std::string& title, const std::string& name, bool protect = false,
                        bool archival = false) {
    Foliomat pdf(fake.services());
    pdf.SetPDFa(archival);
    pdf.SetDocProperty(title, "Oggetto " + title, "Autore " + title, "Creatore " + title, "Produttore " + title,
                       "chiave " + title);
    const fs::path path = fake.root / name;
    pdf.BeginDoc(path.string());
    if (protect) pdf.SetProtection(4, "proprietario", "");
    pdf.SetLabel(1, title);
    pdf.BeginPage();
    pdf.SetFont("Arial", 12);
    pdf.DrawText(50, 50, "Prezzo \x80 5 \x93netto\x94 \x85");
    pdf.EndDoc();
    EXPECT_EQ(testsupport::qpdfCheck(path), 0) << name;
    return path;
}

// What pdfinfo shows of each information entry.
std::map<std::string, std::string> pdfinfoFields(const fs::path& path) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(testsupport::pdfinfo(path));
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return fields;
}

// Every printable character of code page 1252 in one title: once those PDFDocEncoding has
// (written in it), once all of them (written in UTF-16). Poppler reads every information
// entry back as the characters written, and the page text stays as it was.
TEST(TextStrings, EveryWesternCharacterReadsBackFromTheInformation) {
    std::string pdfDoc = "[", everything = "[";
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) continue;
        everything += static_cast<char>(b);
        // PDFDocEncoding lacks the bytes 1252 leaves undefined, no-break space and soft hyphen.
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D && b != 0xA0 && b != 0xAD)
            pdfDoc += static_cast<char>(b);
    }
    pdfDoc += "]";
    everything += "]";
    ASSERT_EQ(EncodeTextString(pdfDoc).size(), pdfDoc.size());
    ASSERT_EQ(EncodeTextString(everything).rfind("\xFE\xFF", 0), 0u);
    FakePlatform fake;
    for (const std::string& title : {pdfDoc, everything}) {
        const fs::path path = documentTitled(fake, title, "every.pdf");
        const std::string utf8 = platform::toUtf8(title);
        const std::map<std::string, std::string> info = pdfinfoFields(path);
        EXPECT_EQ(info.at("Title"), utf8);
        EXPECT_EQ(info.at("Author"), "Autore " + utf8);
        EXPECT_EQ(info.at("Subject"), "Oggetto " + utf8);
        EXPECT_EQ(info.at("Keywords"), "chiave " + utf8);
        EXPECT_EQ(info.at("Creator"), "Creatore " + utf8);
        EXPECT_EQ(info.at("Producer"), "Produttore " + utf8);
        // The page text is a content stream: code-page bytes in the font's encoding, as before.
        std::string text;
        testsupport::run({"pdftotext", "-raw", path.string(), "-"}, &text);
        EXPECT_NE(text.find(platform::toUtf8("Prezzo \x80 5 \x93netto\x94 \x85")), std::string::npos) << text;
        EXPECT_NE(testsupport::readFile(path).find("(Prezzo \x80 5 \x93netto\x94 \x85) Tj"), std::string::npos);
    }
}

// The page label's prefix and every information entry, through qpdf's own decoder: the
// characters PDFDocEncoding has, and those it lacks, plain and encrypted with RC4.
TEST(TextStrings, LabelsAndInformationDecryptToTheCharactersWritten) {
    for (const bool protect : {false, true}) {
        // PDFDocEncoding has the first, the second needs UTF-16; the others begin with
        // bytes that read as a byte-order mark in PDFDocEncoding.
        const std::string titles[] = {"Prezzi \x80 \x93netti\x94", "a\xAD b \x81", kThornY + "ab",
                                      kUtf8Mark + "Registro"};
        for (const std::string& title : titles) {
            SCOPED_TRACE(std::string(protect ? "protected " : "plain ") + title);
            FakePlatform fake;
            const fs::path path = documentTitled(fake, title, "labels.pdf", protect);
            std::string out, err;
            ASSERT_EQ(testsupport::run({"qpdf", "--json", "--json-key=qpdf", path.string()}, &out, &err), 0) << err;
            const nlohmann::json objects = nlohmann::json::parse(out).at("qpdf").at(1);
            const std::string info = objects.at("trailer").at("value").at("/Info");
            const std::string root = objects.at("trailer").at("value").at("/Root");
            const std::string utf8 = platform::toUtf8(title);
            EXPECT_EQ(objects.at("obj:" + info).at("value").at("/Title"), "u:" + utf8);
            EXPECT_EQ(objects.at("obj:" + info).at("value").at("/Keywords"), "u:chiave " + utf8);
            EXPECT_EQ(objects.at("obj:" + root).at("value").at("/PageLabels").at("/Nums").at(1).at("/P"), "u:" + utf8);
            if (protect) {
                EXPECT_EQ(testsupport::pdfinfoField(path, "Title"), utf8);
            }
        }
    }
}

// In PDF/A form the information dictionary and the metadata must say the same, also for a
// title whose PDFDocEncoding bytes would begin with a byte-order mark.
TEST(TextStrings, ArchivalInformationMatchesItsMetadata) {
    for (const std::string& title :
         {std::string("Fatture \x80 \x93") + "2024\x94 \x96 n\xB0", kThornY + "ab", kThornY}) {
        SCOPED_TRACE(title);
        FakePlatform fake;
        const fs::path path = documentTitled(fake, title, "archival.pdf", false, true);
        EXPECT_EQ(testsupport::pdfinfoField(path, "Title"), platform::toUtf8(title));
        std::string meta;
        testsupport::run({"pdfinfo", "-meta", path.string()}, &meta);
        EXPECT_NE(meta.find("<rdf:li xml:lang='x-default'>" + platform::toUtf8(title) + "</rdf:li>"), std::string::npos)
            << meta;
        EXPECT_NE(meta.find("<pdf:Producer>Produttore " + platform::toUtf8(title) + "</pdf:Producer>"),
                  std::string::npos);
    }
}

}  // namespace
