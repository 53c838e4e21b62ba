#pragma once
// The body lines of the VAT register: one document line with the document's data and its
// first VAT line, then one line for each further VAT line. Courier advances every character
// by the same width, so the columns are built by counting characters.
#include <array>
#include <string>
#include <string_view>

#include "reports/common/FieldCut.h"

namespace vatregister {

/// The 20-character document-type texts, indexed by the document's type code.
extern const std::array<std::string_view, 14> tipidocumento;

/// The type text of a type code's value; a code without a text prints as 20 blanks.
std::string documentTypeText(double typeValue);

/// VAT codes 100 to 300 print a text of their own in place of the VAT amount.
bool printsCodeText(double codeValue);

/// The 153-character document line from the detail fields (amounts already formatted), in
/// the layout of a code that prints its text when `codeText`.
std::string documentLine(const reports::FieldTable& campo, std::string_view typeText, bool codeText);

/// The 74-character line of the VAT line whose code is field `codeField` (its taxable and VAT
/// amounts, already formatted, follow it; the description is codeField + 5 and the text
/// codeField + 6), in the layout of a code that prints its text when `codeText`.
std::string vatLine(const reports::FieldTable& campo, int codeField, bool codeText);

}  // namespace vatregister
