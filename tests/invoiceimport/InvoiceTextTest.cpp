/*
 * Tests the invoice text routines against tables of named cases. normaliseInvoice rewrites an
 * invoice as one element a line, each ended by CR LF, and stops early at the first body's end or
 * at an attachments section. invoiceToCodePage converts text to the Windows code page, choosing
 * its decoder from what declaredEncoding reads in the XML declaration. decodeReferences replaces
 * character references in a value. The layout test runs the conversion first and normalisation on
 * its result, and compares whole line vectors built by linesOf.
 */
#include <gtest/gtest.h>

#include "invoiceimport/InvoiceText.h"
#include "platform/TextLines.h"
#include "tests/invoiceimport/InvoiceBuilder.h"

using invoiceimport::declaredEncoding;
using invoiceimport::decodeReferences;
using invoiceimport::invoiceToCodePage;
using invoiceimport::normaliseInvoice;

namespace {

// Puts CR LF after every line, the last one included, so an empty vector gives an empty string.
// The same text serves as input and as the exact expected output.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Splits with platform::textLines and copies each view into an owned string, so the result stays
// valid after copy is gone.
std::vector<std::string> linesOf(const std::string& copy) {
    std::vector<std::string> out;
    for (std::string_view l : platform::textLines(copy)) out.emplace_back(l);
    return out;
}

}  // namespace

TEST(InvoiceText, NormalisesLineByLine) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> copy;
    };
    std::vector<std::string> forty;
    for (int i = 1; i < 40; ++i) forty.push_back("<Riga" + std::to_string(i) + ">x</Riga" + std::to_string(i) + ">");
    // The expected copy keeps the 39 lines and the Allegati tag with its blanks trimmed, and
    // nothing after it.
    std::vector<std::string> fortyCopy = forty;
    forty.push_back("   <Allegati>  ");
    forty.push_back("<NomeAttachment>a.pdf</NomeAttachment>");
    fortyCopy.push_back("<Allegati>");
    // The cases show that a cut falls only where a tag follows a tag directly, so a blank between
    // them keeps both on one line. Text before a tag is dropped, and so is any line with no tag at
    // all.
    const Case cases[] = {
        {"a section on one line gives four lines",
         "<DatiGenerali><TipoDocumento>TD01</TipoDocumento><Numero>12</Numero></DatiGenerali>\r\n",
         {"<DatiGenerali>", "<TipoDocumento>TD01</TipoDocumento>", "<Numero>12</Numero>", "</DatiGenerali>"}},
        {"blanks around an element go", "    <Numero>12</Numero>   \r\n", {"<Numero>12</Numero>"}},
        {"tabs before an element go", "\t\t<Numero>12</Numero>\r\n", {"<Numero>12</Numero>"}},
        {"text before a closing tag goes", "seconda parte del testo</Descrizione>\r\n", {"</Descrizione>"}},
        {"a line without a tag is dropped", "<A>\r\ntesto senza tag\r\n\r\n   \r\n</A>\r\n", {"<A>", "</A>"}},
        {"a blank between two tags is no cut", "<A> <B>x</B></A>\r\n", {"<A> <B>x</B>", "</A>"}},
        {"Allegati alone on line 40 ends the copy", crlf(forty), fortyCopy},
        {"Allegati inside a longer line is copied to the end",
         "<X><Allegati><NomeAttachment>a.pdf</NomeAttachment></Allegati></X>\r\n",
         {"<X>", "<Allegati>", "<NomeAttachment>a.pdf</NomeAttachment>", "</Allegati>", "</X>"}},
        {"the end of the first body ends the copy",
         "<B>\r\n</FatturaElettronicaBody>\r\n<B>\r\n",
         {"<B>", "</FatturaElettronicaBody>"}},
        {"an empty input gives an empty copy", "", {}},
        {"the XML declaration is copied unchanged",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A/>\r\n",
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<A/>"}},
        {"a carriage return alone ends a line", "<A>1</A>\r<B>2</B>", {"<A>1</A>", "<B>2</B>"}},
        {"a line feed alone ends a line", "<A>1</A>\n<B>2</B>\n", {"<A>1</A>", "<B>2</B>"}},
        {"character references stay as written",
         "<Denominazione>Rossi &amp; Figli</Denominazione>\r\n",
         {"<Denominazione>Rossi &amp; Figli</Denominazione>"}},
    };
    // Both checks are needed: matching lines alone would accept LF-only endings or a missing final
    // CR LF, which the byte comparison rejects.
    for (const Case& c : cases) {
        const std::string copy = normaliseInvoice(c.input);
        EXPECT_EQ(linesOf(copy), c.copy) << c.name;
        EXPECT_EQ(copy, crlf(c.copy)) << c.name << ": every line ends with CR LF";
    }
}

// Each element is eight bytes, so the input is one line of 1.6 million bytes with no line break
// anywhere.
TEST(InvoiceText, OneLongLineIsCutInLinearTime) {
    // Far beyond a 16-bit line length: 200,000 elements on a single line.
    std::string line;
    for (int i = 0; i < 200000; ++i) line += "<V>" + std::to_string(i % 10) + "</V>";
    const std::string copy = normaliseInvoice(line);
    const auto lines = linesOf(copy);
    // A count of exactly 200,000 shows that no element was lost or merged, even past 65,535 bytes.
    // The first element carries 0 % 10 and the last 199999 % 10, so they read 0 and 9.
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines.front(), "<V>0</V>");
    EXPECT_EQ(lines.back(), "<V>9</V>");
}

TEST(InvoiceText, EveryLayoutOfOneInvoiceGivesTheSameElementLines) {
    using namespace pellirontest;
    InvoiceXml invoice;
    const std::string crlfText = invoiceXml(invoice);
    // The CRLF layout from the builder is the baseline that the other layouts must reproduce.
    const std::vector<std::string> expected = linesOf(normaliseInvoice(crlfText));
    ASSERT_GE(expected.size(), 2u);
    ASSERT_EQ(expected.back(), "</FatturaElettronicaBody>");
    // The second line must be the root element, with the p prefix the builder uses by default.
    ASSERT_EQ(expected[1].rfind("<p:FatturaElettronica versione=", 0), 0u);

    InvoiceXml other = invoice;
    other.root = "ns3:FatturaElettronica";
    std::vector<std::string> otherExpected = expected;
    const std::vector<std::string> otherLines = linesOf(normaliseInvoice(invoiceXml(other)));
    ASSERT_EQ(otherLines.size(), expected.size());
    otherExpected[1] = otherLines[1];
    ASSERT_EQ(otherExpected[1].rfind("<ns3:FatturaElettronica versione=", 0), 0u);

    // One line has no line of its own for the body's end: the copy runs to the root's end.
    std::vector<std::string> oneLineExpected = expected;
    oneLineExpected.push_back("</p:FatturaElettronica>");

    // Only the first body is copied, so two bodies must give exactly the baseline.
    InvoiceXml twoBodies = invoice;
    twoBodies.bodies = 2;
    InvoiceXml attachments = invoice;
    attachments.afterBody =
        "  <Allegati>\r\n    <NomeAttachment>ordine.pdf</NomeAttachment>\r\n"
        "    <Attachment>JVBERi0xLjQKJcfsj6IKNSAwIG9iago8PC9MZW5ndGggNiAwIFI+PgpzdHJlYW0K</Attachment>\r\n"
        "  </Allegati>\r\n";
    // The baseline's last line, the body's end, becomes the Allegati tag. The copy stops there and
    // keeps none of the attachment lines.
    std::vector<std::string> attachmentsExpected = expected;
    attachmentsExpected.back() = "<Allegati>";

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> copy;
    };
    const Case cases[] = {
        {"CRLF, one element a line", crlfText, expected},
        {"LF only", withLf(crlfText), expected},
        {"tab-indented", withTabs(crlfText), expected},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + crlfText, expected},
        {"root with another prefix", invoiceXml(other), otherExpected},
        {"two bodies: the copy ends with the first", invoiceXml(twoBodies), expected},
        {"attachments: the copy ends at their opening tag", invoiceXml(attachments), attachmentsExpected},
        {"all on one line", onOneLine(crlfText), oneLineExpected},
    };
    // Every text is converted before it is normalised, so the byte-order-mark case also depends on
    // the conversion dropping the mark.
    for (const Case& c : cases) EXPECT_EQ(linesOf(normaliseInvoice(invoiceToCodePage(c.text))), c.copy) << c.name;
}

TEST(InvoiceText, DeclaredEncodingIsFoundAtTheStart) {
    struct Case {
        std::string text;
        std::string encoding;
    };
    // The declaration counts only at the very start, where a byte-order mark alone may precede it.
    // Either quote works, blanks may surround the equals sign, and the name comes back
    // upper-cased. Leading whitespace, an encoding attribute on an element, an unclosed
    // declaration and empty input all give an empty string.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "UTF-8"},
        {"<?xml version='1.0' encoding='iso-8859-1'?>\r\n<a/>", "ISO-8859-1"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding = \"windows-1252\" standalone=\"yes\"?>", "WINDOWS-1252"},
        {"  \r\n<?xml version=\"1.0\"?><a encoding=\"latin1\"/>", ""},
        {"<a encoding=\"ISO-8859-1\"/>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(declaredEncoding(c.text), c.encoding) << c.text;
}

TEST(InvoiceText, TextIsConvertedToTheWindowsCodePage) {
    const std::string utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    };
    // UTF-8 is the decoder for a UTF-8 declaration, for no declaration and for an unknown name.
    // Malformed bytes and characters missing from the code page become a question mark. ISO-8859-1
    // and windows-1252 bytes pass through unchanged, ISO-8859-15 bytes are remapped, and US-ASCII
    // turns high bytes into a question mark. The declaration text itself is never rewritten.
    const Case cases[] = {
        {"UTF-8 declared", utf8Decl + "<D>Caff\xC3\xA8 Societ\xC3\xA0 \xE2\x82\xAC 5</D>",
         utf8Decl + "<D>Caff\xE8 Societ\xE0 \x80 5</D>"},
        {"UTF-8 without a declaration", "<D>Citt\xC3\xA0</D>", "<D>Citt\xE0</D>"},
        {"a letter outside the code page",
         "<D>\xC5\x81\xC3\xB3"
         "d\xC5\xBA</D>",
         "<D>?\xF3"
         "d?</D>"},
        {"malformed UTF-8", "<D>Caff\xE8</D>", "<D>Caff?</D>"},
        {"byte-order mark dropped", "\xEF\xBB\xBF<D/>", "<D/>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><D>Caff\xE8 \xA4</D>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><D>Caff\xE8 \xA4</D>"},
        {"ISO-8859-15", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><D>\xA4 \xBD</D>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><D>\x80 \x9C</D>"},
        {"windows-1252 as it is", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><D>\x80\x92</D>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><D>\x80\x92</D>"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><D>a\xE8</D>",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><D>a?</D>"},
        {"an unknown encoding reads as UTF-8", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><D>\xC3\xA8</D>",
         "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><D>\xE8</D>"},
    };
    for (const Case& c : cases) EXPECT_EQ(invoiceToCodePage(c.input), c.output) << c.name;
}

TEST(InvoiceText, ValuesHaveTheirCharacterReferencesReplaced) {
    struct Case {
        const char* name;
        std::string value;
        std::string decoded;
    };
    // Only the five predefined names are decoded, matched by case, plus decimal and lowercase-x
    // hexadecimal numbers. A number must be an XML character, which rules out NUL, the other
    // controls below 0x20 except blank and line feed, surrogates and anything past 0x10FFFF.
    // Results are code-page bytes, a question mark when a character has none, and they are never
    // decoded a second time. Every other ampersand stays as written.
    const Case cases[] = {
        {"apostrophe", "SOCIETA&apos; ALPHA SRL", "SOCIETA' ALPHA SRL"},
        {"ampersand", "Rossi &amp; Figli", "Rossi & Figli"},
        {"angle brackets and quotes", "&lt;a&gt; &quot;b&quot;", "<a> \"b\""},
        {"decimal", "Caff&#233;", "Caff\xE9"},
        {"hexadecimal, either case of digit", "Caff&#xE9; Citt&#xe0;", "Caff\xE9 Citt\xE0"},
        {"leading zeros", "&#0065;&#x0042;", "AB"},
        {"a blank and a line feed", "a&#32;b&#10;c", "a b\nc"},
        {"euro sign, at 0x80 in the code page", "&#x20AC; 5", "\x80 5"},
        {"typographic apostrophe", "D&#8217;ANGELO",
         "D\x92"
         "ANGELO"},
        {"a character outside the code page", "&#x4E2D;&#128512;", "??"},
        {"the highest character", "&#x10FFFF;", "?"},
        {"the result is not decoded again", "&amp;lt; &amp;#65;", "&lt; &#65;"},
        {"a lone ampersand", "A & B &", "A & B &"},
        {"ampersands before a reference", "&&&amp;", "&&&"},
        // Malformed or unknown references stay as written.
        {"no semicolon", "SOCIETA&apos ALPHA", "SOCIETA&apos ALPHA"},
        {"no semicolon at the end", "SOCIETA&apos", "SOCIETA&apos"},
        {"not a hexadecimal digit", "&#xZZ;", "&#xZZ;"},
        {"no digits", "&#; &#x;", "&#; &#x;"},
        {"a capital X", "&#X41;", "&#X41;"},
        {"a decimal with a hexadecimal digit", "&#6A;", "&#6A;"},
        {"a name that is not predefined", "&nbsp;&euro;&eacute;", "&nbsp;&euro;&eacute;"},
        {"names are case-sensitive", "&AMP;&Apos;", "&AMP;&Apos;"},
        {"an empty name", "&;", "&;"},
        {"NUL is no XML character", "&#0;", "&#0;"},
        {"control characters are none either", "&#1;&#x1F;", "&#1;&#x1F;"},
        {"a surrogate", "&#xD800;", "&#xD800;"},
        {"beyond the last character", "&#x110000;&#1114112;", "&#x110000;&#1114112;"},
        {"far beyond", "&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"blanks inside", "&# 65;&amp ;", "&# 65;&amp ;"},
        {"nothing to decode", "IT01234567890", "IT01234567890"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeReferences(c.value), c.decoded) << c.name;
}

TEST(InvoiceText, ManyStrayAmpersandsDecodeInLinearTime) {
    // The input holds 200,000 stray ampersands, then one reference, then 200,000 hash signs with
    // no semicolon. Rejecting each stray ampersand must not scan ahead through the hash signs.
    const std::string value = std::string(200000, '&') + "&amp;" + std::string(200000, '#');
    const std::string decoded = decodeReferences(value);
    // That gives 200,000 ampersands, one decoded ampersand and 200,000 hash signs, 400,001 bytes
    // in all. Index 199,999 is the last stray ampersand, 200,000 is the decoded one and 200,001 is
    // the first hash sign.
    EXPECT_EQ(decoded.size(), 400001u);
    EXPECT_EQ(decoded.substr(199999, 3), "&&#");
}
