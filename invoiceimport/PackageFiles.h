#pragma once
// Where the importer finds the accounting package's files, and the list of transaction codes
// that the main window and the link table both offer.
#include <cstdint>
#include <string>

#include "invoiceimport/Archivi.h"

namespace invoiceimport {

/// The folder of the package's shared files on the data drive: `unita` & "\qorn\coge\".
std::string cartellacoge(const Archivi& archivi);
/// Company file dittg of company `number` for the accounting year.
std::string fileazienda(const Archivi& archivi, int number);
/// Chart of accounts sottg of the chosen company: with the year suffix unless
/// `tipopianoconti` is 1 (one chart for all years).
std::string filepianoconti(const Archivi& archivi, int16_t tipopianoconti);
/// Import queue imfe of the chosen company for the accounting year.
std::string filecoda(const Archivi& archivi);
/// The link table of document kinds.
std::string fileraccordo(const Archivi& archivi);

/// Lists the transaction codes of the package's table causa in voci, one line per record
/// (up to 99, as far as the file goes): the code right-aligned in 2 characters, two blanks,
/// the 13-character description. A missing table gives an empty list. Uses file number 6.
void elencocausali(Archivi& archivi);

}  // namespace invoiceimport
