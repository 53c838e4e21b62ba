#pragma once
// The working text of an electronic invoice: the file's characters in the window's code page,
// then one element a line, so that the invoice readers can find every tag by scanning lines.
// This is a literal line scanner, not an XML parser: it reads no entity definition and fetches
// nothing; only the values cut from the lines have their character references replaced.
#include <string>
#include <string_view>

namespace invoiceimport {

/// The encoding named by the XML declaration at the start of `bytes` (after a byte-order
/// mark), upper-cased; empty when there is no declaration or it names none.
std::string declaredEncoding(std::string_view bytes);

/// The invoice's text in Windows-1252: decoded from the encoding its declaration names
/// (UTF-8 when it names none or one this reader does not know: ISO-8859-1, ISO-8859-15,
/// Windows-1252 and US-ASCII are known), a UTF-8 byte-order mark dropped, every character
/// outside the code page replaced by "?".
std::string invoiceToCodePage(std::string_view bytes);

/// The working copy of an invoice's text: lines end at a carriage return, a line feed or
/// both; each is stripped of blanks around it and of what stands before its first "<";
/// lines that then do not begin with "<" are dropped; the rest are cut after every ">"
/// directly followed by "<". A line that is exactly "<Allegati>" or
/// "</FatturaElettronicaBody>" is written and ends the copy. Every line written ends with
/// a carriage return and a line feed.
std::string normaliseInvoice(std::string_view codePageText);

/// A value cut from the working copy as the invoice means it: the predefined references
/// (&amp; &lt; &gt; &quot; &apos;) and the numeric ones (&#233; &#xE9;) replaced by their
/// characters in Windows-1252, "?" for a character the code page lacks. A reference that is
/// malformed, unknown or names no XML character stays as written; the result is not decoded
/// again, so "&amp;lt;" gives "&lt;".
std::string decodeReferences(std::string_view codePageText);

}  // namespace invoiceimport
