#pragma once
// What the customer importer reads on the sample installation: a source file of customers in
// the fixed-width layout, and the SQL that makes an empty SQLite destination for it.
#include <string>

namespace samples {

/// The customers of company 1, one a line in the fixed-width layout, Windows-1252, lines
/// ended by CR LF; their codes are their accounts in the company's chart.
std::string customerSource();

/// SQL that creates the customer table CLI_ANAGRAFICA, empty, with the columns the importer
/// writes and looks up.
std::string customerTableSql();

}  // namespace samples
