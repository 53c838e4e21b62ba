#include <gtest/gtest.h>

#include "invoiceimport/InvoiceOutline.h"
#include "tests/invoiceimport/InvoiceBuilder.h"

using invoiceimport::outlineInvoice;
using pellirontest::InvoiceXml;
using pellirontest::invoiceXml;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The text without the last occurrence of `part`.
std::string withoutLast(std::string text, const std::string& part) {
    const size_t at = text.rfind(part);
    EXPECT_NE(at, std::string::npos) << part;
    if (at != std::string::npos) text.erase(at, part.size());
    return text;
}

}  // namespace

// The outline looks at literal tags, as the reading does: what the reading cannot find (a
// prefixed header, an empty body) is missing; what no reader sees (comments, character data)
// does not count.
TEST(InvoiceOutline, TellsAnOrdinaryInvoiceFromAnythingElse) {
    InvoiceXml twoBodies;
    twoBodies.bodies = 2;
    const std::string invoice = invoiceXml({});
    const std::string root = "<p:FatturaElettronica versione=\"FPR12\"";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // the start of it; empty for none
        int invoices, summaryRows;
    };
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
        EXPECT_EQ(outline.refusal.substr(0, c.refusal.size()), c.refusal);
        EXPECT_EQ(outline.refusal.empty(), c.refusal.empty()) << outline.refusal;
        EXPECT_EQ(outline.invoices, c.invoices);
        EXPECT_EQ(outline.summaryRows, c.summaryRows);
    }
}

TEST(InvoiceOutline, CountsTheSummaryRowsOfTheFirstInvoiceOnly) {
    InvoiceXml invoice;
    invoice.bodies = 3;
    for (int k = 0; k < 5; ++k) invoice.summaries.push_back({"10.00", "", "10.00", "1.00"});
    std::string text = invoiceXml(invoice);  // three bodies of 7 rows
    // The second invoice gets an eighth row: still 7 for the first.
    const size_t second = text.find("<FatturaElettronicaBody>", text.find("</FatturaElettronicaBody>"));
    text.insert(text.find("<DatiRiepilogo>", second), "<DatiRiepilogo></DatiRiepilogo>");
    const invoiceimport::InvoiceOutline outline = outlineInvoice(text);
    EXPECT_EQ(outline.refusal, "");
    EXPECT_EQ(outline.invoices, 3);
    EXPECT_EQ(outline.summaryRows, 7);
}
