/*
 * Tests outlineInvoice, which sizes up an invoice text before it is read. It reports whether the
 * text is refused and with what remedy, how many bodies it holds, and how many summary rows the
 * first one has. The texts come from invoiceXml and are edited by plain string search: replaced
 * changes the first occurrence, and withoutLast drops the last. Both raise a failed expectation
 * when the piece is not there. utf16 re-encodes a one-byte text. The table-driven cases run under
 * SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "invoiceimport/InvoiceOutline.h"
#include "tests/invoiceimport/InvoiceBuilder.h"

using invoiceimport::outlineInvoice;
using pellirontest::InvoiceXml;
using pellirontest::invoiceXml;

namespace {

// A text that lacks from comes back unchanged, after a failed expectation that names from.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The text without the last occurrence of `part`.
std::string withoutLast(std::string text, const std::string& part) {
    // rfind is used so that, with several bodies, only the last end tag goes.
    const size_t at = text.rfind(part);
    EXPECT_NE(at, std::string::npos) << part;
    if (at != std::string::npos) text.erase(at, part.size());
    return text;
}

// A text of one-byte characters as UTF-16, in either byte order, with or without the mark.
std::string utf16(const std::string& text, bool bigEndian, bool mark) {
    // Each byte gains a zero byte beside it: "<" becomes "<" then zero in little-endian, and zero
    // then "<" in big-endian. The mark is FF FE for little-endian and FE FF for big-endian.
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

}  // namespace

// An invoice saved in UTF-16 is known by its byte-order mark, or by the zero byte beside the
// "<", the blank or the line end it starts with; it is refused as such, with what to do. An invoice in UTF-8 with its
// mark, and a one-byte text, are not taken for it.
TEST(InvoiceOutline, AnInvoiceSavedInUtf16IsRefusedAsSuch) {
    const std::string invoice = invoiceXml({});
    // The text from the root's start tag on, with no declaration before it, for the cases that
    // begin straight with an element.
    const std::string root = invoice.substr(invoice.find("<p:FatturaElettronica"));
    struct Case {
        const char* name;
        std::string text;
        bool utf16;
    };
    // The last three cases begin with bytes that resemble a mark, a blank or a line end, but have
    // no zero byte beside them, so they must not be refused.
    const Case cases[] = {
        {"little-endian with its mark", utf16(invoice, false, true), true},
        {"big-endian with its mark", utf16(invoice, true, true), true},
        {"little-endian without a mark", utf16(invoice, false, false), true},
        {"big-endian without a mark", utf16(invoice, true, false), true},
        {"without a declaration", utf16(root, false, false), true},
        {"little-endian without a mark, after a blank", utf16(" " + invoice, false, false), true},
        {"big-endian without a mark, after a blank", utf16(" " + invoice, true, false), true},
        {"little-endian without a mark, after a line end", utf16("\r\n" + invoice, false, false), true},
        {"big-endian without a mark, after a line end", utf16("\n" + invoice, true, false), true},
        {"little-endian without a mark, after a tab", utf16("\t" + root, false, false), true},
        {"only the mark", "\xFF\xFE", true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + invoice, false},
        {"a one-byte text that starts with a blank", " " + invoice, false},
        {"a one-byte text that starts with a line end", "\r\n" + invoice, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const invoiceimport::InvoiceOutline outline = outlineInvoice(c.text);
        if (c.utf16) {
            // Both the refusal and the remedy are compared whole, word for word.
            EXPECT_EQ(outline.refusal, "e' salvato in UTF-16, che il programma non legge");
            EXPECT_EQ(outline.remedy, "Salvare la fattura in UTF-8 e selezionarla di nuovo");
        } else {
            EXPECT_EQ(outline.refusal, "");
            EXPECT_EQ(outline.remedy, "");
        }
    }
}

// The outline looks at literal tags, as the reading does: what the reading cannot find (a
// prefixed header, an empty body) is missing; what no reader sees (comments, character data)
// does not count.
TEST(InvoiceOutline, TellsAnOrdinaryInvoiceFromAnythingElse) {
    InvoiceXml twoBodies;
    twoBodies.bodies = 2;
    const std::string invoice = invoiceXml({});
    // The root's start tag as invoiceXml writes it by default; it anchors the replacement that
    // strips the prefix.
    const std::string root = "<p:FatturaElettronica versione=\"FPR12\"";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // the start of it; empty for none
        int invoices, summaryRows;
    };
    // In "cut inside a tag", rfind finds the root's end tag and the five characters kept are
    // "</p:F", so the text stops inside it. In "an empty body", the bodies are removed and a
    // self-closing body is placed after the header; it counts as no invoice and no rows.
    const Case cases[] = {
        {"an ordinary invoice", invoice, "", 1, 2},
        {"a root without a prefix",
         replaced(replaced(invoice, root, "<FatturaElettronica versione=\"FPR12\""), "</p:FatturaElettronica>",
                  "</FatturaElettronica>"),
         "", 1, 2},
        {"two invoices", invoiceXml(twoBodies), "", 2, 2},
        {"a comment and character data hold no tags",
         replaced(invoice, "<DatiBeniServizi>",
                  "<!-- <FatturaElettronicaBody> --><DatiBeniServizi><![CDATA[<DatiRiepilogo>]]>"),
         "", 1, 2},
        {"cut inside a tag", invoice.substr(0, invoice.rfind("</p:Fattura") + 5), "e' incompleto", 1, 2},
        {"cut after a comment that names the end",
         replaced(invoice, "</p:FatturaElettronica>", "<!-- </p:FatturaElettronica> -->"), "e' incompleto", 1, 2},
        {"an empty body",
         replaced(invoice.substr(0, invoice.find("<FatturaElettronicaBody>")) + "</p:FatturaElettronica>",
                  "</FatturaElettronicaHeader>", "</FatturaElettronicaHeader><FatturaElettronicaBody/>"),
         "non e' una fattura elettronica completa: manca il corpo", 0, 0},
        {"a prefixed header",
         replaced(replaced(invoice, "<FatturaElettronicaHeader>", "<p:FatturaElettronicaHeader>"),
                  "</FatturaElettronicaHeader>", "</p:FatturaElettronicaHeader>"),
         "non e' una fattura elettronica completa: manca l'intestazione", 1, 2},
        {"a body without its end", replaced(invoice, "</FatturaElettronicaBody>", ""),
         "e' incompleto: manca la chiusura </FatturaElettronicaBody>", 1, 2},
        {"a second body without its end", withoutLast(invoiceXml(twoBodies), "</FatturaElettronicaBody>"),
         "e' incompleto: manca la chiusura </FatturaElettronicaBody>", 2, 2},
        {"a header without its end", replaced(invoice, "</FatturaElettronicaHeader>", ""),
         "non e' una fattura elettronica completa: manca l'intestazione", 1, 2},
        {"an element after the root's end",
         replaced(invoice, "</p:FatturaElettronica>", "</p:FatturaElettronica>\r\n<Altro/>"),
         "non e' una fattura elettronica valida: dopo </p:FatturaElettronica> segue l'elemento Altro", 1, 2},
        {"an element after the root's end, then the end again",
         replaced(invoice, "</p:FatturaElettronica>", "</p:FatturaElettronica><Altro>x</Altro></p:FatturaElettronica>"),
         "non e' una fattura elettronica valida: dopo </p:FatturaElettronica> segue l'elemento Altro", 1, 2},
        {"a comment after the root's end",
         replaced(invoice, "</p:FatturaElettronica>", "</p:FatturaElettronica>\r\n<!-- firmata -->\r\n"), "", 1, 2},
        {"an end tag first", "</FatturaElettronica>", "non e' un file XML", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const invoiceimport::InvoiceOutline outline = outlineInvoice(c.text);
        // Only the start of the refusal is checked. An empty expected start compares two empty
        // strings and always passes, so the next check is what makes an empty expectation demand
        // no refusal at all.
        EXPECT_EQ(outline.refusal.substr(0, c.refusal.size()), c.refusal);
        EXPECT_EQ(outline.refusal.empty(), c.refusal.empty()) << outline.refusal;
        // The counts are checked even for refused texts: a refusal still reports the bodies and
        // rows it found.
        EXPECT_EQ(outline.invoices, c.invoices);
        EXPECT_EQ(outline.summaryRows, c.summaryRows);
    }
}

TEST(InvoiceOutline, CountsTheSummaryRowsOfTheFirstInvoiceOnly) {
    InvoiceXml invoice;
    invoice.bodies = 3;
    // Five rows added to the two default ones give each of the three bodies 7 rows.
    for (int k = 0; k < 5; ++k) invoice.summaries.push_back({"10.00", "", "10.00", "1.00"});
    std::string text = invoiceXml(invoice);  // three bodies of 7 rows
    // The second invoice gets an eighth row: still 7 for the first.
    const size_t second = text.find("<FatturaElettronicaBody>", text.find("</FatturaElettronicaBody>"));
    // An eighth, empty row goes before the second body's first row; only the first body's count is
    // reported.
    text.insert(text.find("<DatiRiepilogo>", second), "<DatiRiepilogo></DatiRiepilogo>");
    const invoiceimport::InvoiceOutline outline = outlineInvoice(text);
    EXPECT_EQ(outline.refusal, "");
    EXPECT_EQ(outline.invoices, 3);
    EXPECT_EQ(outline.summaryRows, 7);
}
