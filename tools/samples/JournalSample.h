#pragma once
// A made-up general journal as the accounting package would export it into C:\qorn\giod.tmp:
// the header record, then one record per operation, each with balanced account lines.
#include <cstdint>
#include <string>

namespace samples {

struct JournalOptions {
    int operations = 200;
    uint64_t seed = 3;
    int lastPagePrinted = 41;
};

/// The whole export: header and operations, 1000 characters a record.
std::string journalExport(const JournalOptions& options);

/// The periodic VAT statement record of C:\qorn\mliq.tmp (600 characters); `fourPages` sets
/// the switch that prints the statement's pages 3 and 4.
std::string statementRecord(bool fourPages);

/// The column heading of the journal header (132 characters) that prints as `printed` (152).
std::string journalHeadingFor(const std::string& printed);

}  // namespace samples
