#pragma once
// The outline of an electronic invoice file, found before it is read: whether it is an
// ordinary FatturaPA invoice (its root element with its end, the header, a body), and what
// of it the window cannot carry (a second invoice in the same file, VAT summary rows past the
// fifth). Like the reading, this looks at literal tags; it is no XML parser.
#include <string>
#include <string_view>

namespace invoiceimport {

struct InvoiceOutline {
    /// Empty for an ordinary invoice; else what the file is not, in Italian, to follow
    /// "Il file <name> " in a message box.
    std::string refusal;
    int invoices = 0;     ///< invoice bodies in the file
    int summaryRows = 0;  ///< VAT summary rows of the first invoice
};

/// The outline of an invoice file's text (code-page text, as the reading gets it).
InvoiceOutline outlineInvoice(std::string_view text);

}  // namespace invoiceimport
