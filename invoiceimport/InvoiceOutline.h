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
    /// What the user can do about a refused file, when it is more than choosing another one.
    std::string remedy;
    int invoices = 0;     ///< invoice bodies in the file
    int summaryRows = 0;  ///< VAT summary rows of the first invoice
};

/// The outline of an invoice file's bytes as they are on disk: the tags it looks at are ASCII
/// in every encoding an invoice comes in, and no character reference is expanded.
InvoiceOutline outlineInvoice(std::string_view bytes);

}  // namespace invoiceimport
